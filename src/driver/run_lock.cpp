#include "driver/run_lock.h"

#include <optional>
#include <string>
#include <vector>

#include "config/configuration_file.h"
#include "core/common_operations.h"
#include "postedit/run_files.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

constexpr const char* kWaitNote = "Another run of Velnor 2 is working on the reply: waiting...";

/// The settings file's folder, and with `reply` the folders of every file
/// the run works on.
std::vector<std::string> RunFolderNames(const Settings& s, bool reply) {
  if (!reply) return {std::string(kConfigFileName)};
  std::vector<std::string> names;
  for (const RunFile& file : RunFiles(s)) names.push_back(file.name);
  return names;
}

}  // namespace

std::optional<RunEnd> HoldRunFolders(RunContext& ctx, bool reply) {
  auto& kit = ctx.kit();
  bool noted = false;
  std::optional<Window> note;  // shown while the run waits
  const platform::FolderLockResult result =
      ctx.fs().LockFoldersOf(RunFolderNames(ctx.settings, reply), [&] {
        if (!noted && kit.Headless())
          kit.ReportLine(kWaitNote);
        else if (!noted)
          note.emplace(OpenCaptionWindow(ctx, 12, 40, kWaitNote, ctx.colours.WindowColour));
        noted = true;
        // Nothing else brings the note to the terminal while the run waits.
        kit.Pause(0);
      });
  note.reset();
  if (result.held) return std::nullopt;
  ShowMessage(ctx,
              {"Another run of Velnor 2 is working on the reply in " + result.busy_folder, "",
               "Nothing was changed. Start this run again once that one has ended."},
              10, 40, ctx.colours.WarningColour);
  return ExitProgram(ctx, kExitFailure);
}

}  // namespace velnor
