#pragma once

#include <optional>
#include <string_view>

#include "text/charset.h"

namespace velnor::text {

/// What a FidoNet CHRS kludge line says: the name of the message's set as
/// written, and the set when it is one of ours.
struct ChrsKludge {
  std::string_view name;
  std::optional<Charset> charset;
};

/// Reads a line as a CHRS kludge: "CHRS: <name> <level>" (or the older
/// "CHARSET: <name>"), after character 1 or "@" (blanks before it allowed)
/// or neither, the keyword in any case, blanks after the colon optional, the
/// level (and anything after it) ignored, a trailing CR too. Nothing for a
/// line of any other kind; a kludge without a name or with one
/// `CharsetByName` does not know gives no set.
std::optional<ChrsKludge> ReadChrsKludge(std::string_view line);

/// The set a reply is written in: the setting's own or, with AUTO, the set
/// the answered message's CHRS kludge names (`kludge`, its first), else
/// code page 437: also for a kludge naming a set we do not write.
Charset ReplyCharset(const CharsetSetting& setting, const std::optional<ChrsKludge>& kludge);

}  // namespace velnor::text
