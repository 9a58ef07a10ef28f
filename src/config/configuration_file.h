#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/run_context.h"

namespace velnor {

inline constexpr std::string_view kConfigFileName = "VELNOR.CFG";

/// Fills the settings and the reject list from "VELNOR.CFG" and closes every
/// open file; without the file, the first-run set-up supplies the settings.
/// A value means the run has ended (the first-run set-up can end it). A read
/// error is left in `ctx.files.failure()` for the caller.
std::optional<RunEnd> ReadConfiguration(RunContext& ctx);

/// What the reader met in "VELNOR.CFG" besides the settings, for the
/// settings check. Lines count from 1.
struct ConfigNotes {
  struct Line {
    int number = 0;
    std::string text;  ///< the line as written
    int value = 0;     ///< for a value not wholly a number: the number used
  };
  /// The keys that set something, as the reader matches them (in capitals,
  /// without the colon), with the line of their last occurrence.
  std::map<std::string, int> keys;
  std::vector<Line> unknown_keys;   ///< a first word that is no key
  std::vector<Line> ignored_lines;  ///< no blank after the key, or a blank first
  std::vector<Line> not_numbers;    ///< an integer key whose value is not wholly a number
  std::vector<Line> not_flags;      ///< a flag key whose value is neither Yes nor No
  std::vector<Line> twice;          ///< a key met again: the later line wins
  std::vector<Line> tab_after_key;  ///< a tab where the blank after the key belongs
  std::vector<Line> one_quote;      ///< a Reject value quoted at one end only
  /// A RejectSpace line after Reject lines, which it discards (value: how many).
  std::vector<Line> discarding_space;
  /// The line whose Reject value filled the list (0: it never filled), and
  /// how many Reject lines after it were dropped.
  int list_full_at = 0;
  int dropped_rejects = 0;
};

/// Reads "VELNOR.CFG" as ReadConfiguration does, but without a message box:
/// what a run would be told goes into `notes`. False when the file cannot be
/// opened; then nothing else happens (no first-run set-up).
bool ReadConfigurationFile(RunContext& ctx, ConfigNotes* notes);

/// The mapping of drive letters a run uses: VELNOR2_DOSDRIVES when it is
/// set, else the DosDrives setting.
std::string DosDrivesInForce(const RunContext& ctx);
/// Hands that mapping to the file services, so that every later name goes by
/// it; an entry that is not LETTER=FOLDER is left out.
void MapDosDrives(RunContext& ctx);

/// Why a "VELNOR.CFG" that is there cannot be opened (the system's reason;
/// empty when it opens now); nothing when there is none.
std::optional<std::string> UnreadableConfiguration(RunContext& ctx);

/// Applies one line of the file. `fill` is the index the next Reject value
/// goes to, negative once the list is full.
void ApplyConfigLine(RunContext& ctx, std::string_view line, int& fill,
                     ConfigNotes* notes = nullptr, int number = 0);

/// The lines `WriteConfiguration` writes, in their order.
std::vector<std::string> ConfigurationLines(const RunContext& ctx);

/// Writes "VELNOR.CFG" from the settings and the reject list. On failure no
/// partial file is left behind and `err` names the reason.
bool WriteConfiguration(RunContext& ctx, std::string* err);

}  // namespace velnor
