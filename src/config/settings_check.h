#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/run_context.h"

namespace velnor {

/// What `velnor2 --check` prints: the settings as a run reads them from
/// "VELNOR.CFG", and what in them is worth a word.
struct SettingsCheck {
  std::vector<std::string> lines;
  /// Something the user should know: a key missing or not understood, a
  /// value that drops or leaves text, a folder that is not there.
  bool worth_a_word = false;
};

/// Adds what the layers above find worth a word in the settings just read.
using MoreSettingsNotes = std::function<void(RunContext&, std::vector<std::string>&)>;

/// Nothing when the file a run reads under this DOS name is there and can be
/// read; otherwise what is wrong with it ("is not there (there is
/// VELNOR2\TAGLINES)", naming a file of the same folder whose name differs
/// in a letter or two, "is a folder", "cannot be read: ...").
std::optional<std::string> MissingFileWord(RunContext& ctx, const std::string& name);

/// Reads "VELNOR.CFG" with the run's own reader and reports on it. Reads
/// nothing else but the folders and files it names, and writes nothing;
/// without the file it tells what a run would do instead.
SettingsCheck CheckSettings(RunContext& ctx, const MoreSettingsNotes& more = {});

}  // namespace velnor
