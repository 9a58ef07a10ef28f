#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace velnor::text {

/// The character sets a reply can be written in. Code page 437 is the
/// default: the set of the mail reader and of FidoNet's older traffic.
enum class Charset : unsigned char { kCp437, kUtf8, kCp850, kCp866, kKoi8R, kLatin1 };

inline constexpr std::array<Charset, 6> kCharsets = {Charset::kCp437, Charset::kUtf8,
                                                     Charset::kCp850, Charset::kCp866,
                                                     Charset::kKoi8R, Charset::kLatin1};

/// Every set but UTF-8 has one character for each of its 256 bytes.
constexpr bool IsEightBit(Charset set) {
  return set != Charset::kUtf8;
}

/// The set's own name, as the `Charset` setting and `--check` spell it:
/// "CP437", "UTF-8", "CP850", "CP866", "KOI8-R", "LATIN-1".
std::string_view CharsetName(Charset set);

/// The set a name stands for, in any case and with or without "-" and "_":
/// the set's own name, the names FidoNet software writes in the CHRS kludge
/// ("IBMPC" for CP437, "+7_FIDO" for CP866, "UTF-8", "LATIN-1") and the usual
/// other names ("IBM437", "437", "ASCII" and "US-ASCII" for CP437, "IBM850",
/// "IBM866", "ISO-8859-1" and "ISO8859-1" for LATIN-1, "UTF8"); nothing for
/// any other name.
std::optional<Charset> CharsetByName(std::string_view name);

/// The value of a `Charset` setting: one set, or AUTO (the set the answered
/// message's CHRS kludge names, else CP437).
struct CharsetSetting {
  bool automatic = false;
  Charset charset = Charset::kCp437;  ///< the set when not automatic
  bool operator==(const CharsetSetting&) const = default;
};

/// A setting's value: "AUTO" or a name `CharsetByName` knows, blanks around
/// it ignored; nothing for any other value.
std::optional<CharsetSetting> ParseCharsetSetting(std::string_view value);

}  // namespace velnor::text
