#include "attach/shell_to_dos.h"

#include "ui/dialogs.h"

namespace velnor {

void ShellToDos(RunContext& ctx, const std::string& command) {
  auto& kit = ctx.kit();
  const Colours& c = ctx.colours;
  Window window(kit, {4, 3, 3, 70},
                {c.WindowColour, platform::kSingleFrame, platform::kShadowRight, 20, 80});
  PrintCentred(ctx, 5, 40, command.empty() ? "Use EXIT to return to Velnor 2!" : command,
               c.HeadingColour);
  kit.ExplodeClear(9, 1, 25, 80, 0, 20);
  kit.DosOutputWindow(true, 9, 1, 24, 80, c.WindowColour);
  std::string err;
  int status;
  if (command.empty()) {
    // The shell gets the terminal itself, its output kept to the rows above.
    kit.SuspendTerminal();
    status = ctx.platform.shell.Run("", nullptr, &err);
    kit.ResumeTerminal();
  } else {
    platform::CommandInterpreter::OutputSink sink = [&kit](std::string_view line) {
      kit.DosOutputLine(line);
    };
    status = ctx.platform.shell.Run(command, &sink, &err);
    // Its complaint stays in view until the user has read it.
    if (status > 0) kit.AlertLine(command + " ended with status " + std::to_string(status));
  }
  kit.DosOutputWindow(false, 9, 1, 24, 80, c.WindowColour);
  // A program that could not be started would otherwise go by unnoticed.
  if (status < 0)
    ShowMessage(ctx,
                {command.empty() ? "Unable to start a shell" : "Unable to run " + command, err}, 12,
                40, c.WarningColour);
  window.Close();
  DrawTitleScreen(ctx);
}

}  // namespace velnor
