#pragma once

#include <string>
#include <vector>

#include "config/defaults.h"
#include "core/run_context.h"
#include "platform/fakes/fake_platform.h"
#include "postedit/post_edit_run.h"

namespace velnor::testing {

/// The folder as a processing run leaves it for the editor: the processed
/// reply with its archive attribute clear, the unprocessed one as the
/// backup, the complete output and the run context, TerMail 3 settings and
/// a shell whose ATTRIB acts on the in-memory files.
struct AfterProcessing {
  static constexpr const char* kUnprocessed = "the reply as the mail reader wrote it\r\n";
  static constexpr const char* kProcessed = "the reply as the processing run left it\r\n";
  static constexpr const char* kComplete = "the complete output\r\n";
  /// MacroValues 1 to 10, the language file and the postscript file.
  std::vector<std::string> state = {"5-Jan-96",  "09:05:07",      "Re: Lunch", "John Q Public",
                                    "Ann Other", "4-Jan-96",      "12:00:00",  "Lunch",
                                    "Ann Other", "John Q Public", "",          ""};

  AfterProcessing() {
    ApplyFirstRunDefaults(settings, kTerMail3);
    LoadDefaultRejects(rejects);
    settings.MaxQuote = 90;
    fp.fs.Put("TM.BAK", kUnprocessed);
    fp.fs.Put("TM.MSG", kProcessed);
    fp.fs.SetArchive("TM.MSG", false, nullptr);
    fp.fs.Put("TM.NRJ", kComplete);
    fp.shell.on_run = [this](const std::string& cmd, const auto*, std::string* err) {
      if (cmd.rfind("ATTRIB ", 0) != 0) return 1;
      std::string name = cmd.substr(7, cmd.find(' ', 7) - 7);
      return fp.fs.SetArchive(name, false, err) ? 0 : 1;
    };
  }

  /// Saves the reply in the editor: its archive attribute is set.
  void Edit(const std::string& text) { fp.fs.Put("TM.MSG", text); }

  /// One "/FIN" run in a fresh context, as a new start of the program is.
  int PostEdit() {
    std::string lines;
    for (const std::string& value : state) lines += value + "\r\n";
    if (!fp.fs.Exists("VSIG.STT")) fp.fs.Put("VSIG.STT", lines);
    RunContext ctx(fp.platform);
    ctx.settings = settings;
    ctx.rejects = rejects;
    ctx.colours = kColourDisplay;
    int code = PostEditRun(ctx).code;
    files_open = false;
    for (int n = 1; n <= 9; ++n) files_open = files_open || ctx.files.IsOpen(n);
    return code;
  }

  platform::FakePlatform fp;
  Settings settings;
  RejectList rejects;
  bool files_open = false;
};

}  // namespace velnor::testing
