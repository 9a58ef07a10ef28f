#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/run_context.h"
#include "engine/engine.h"
#include "platform/fakes/fake_platform.h"
#include "postedit/pass_output.h"
#include "templates/template_processor.h"

namespace velnor::testing {

/// A processing run about to finish in /mail: the reply "old reply" read as
/// file 1, "new reply" written to "temp2" and the complete output, the status
/// box open, and a shell whose ATTRIB acts on the in-memory files.
struct FinishingRun {
  platform::FakePlatform fp;
  RunContext ctx{fp.platform};

  FinishingRun() {
    auto& s = ctx.settings;
    s.TerMailFile = "TM.MSG";
    s.OldFile = "TM.BAK";
    s.NoRejectFile = "TM.NRJ";
    s.TmNiceFile = "TMAIL.MSG";
    s.TmNiceLocation = "\\TMNICE";
    s.TerMailLocation = "C:\\MAIL";
    ctx.colours.WarningColour = 12;
    fp.fs.MakeDir("/mail");
    fp.fs.MakeDir("/tmnice");
    fp.fs.ChangeDir("/mail", nullptr);
    ctx.start_dir = "/mail";
    fp.fs.Put("TM.MSG", "old reply\r\n");
    ctx.files.OpenRead(1, "TM.MSG");
    ctx.files.OpenWork(2, "temp2");
    ctx.files.OpenStaged(3, "TM.NRJ");
    ctx.files.WriteLine(2, "new reply");
    ctx.files.WriteLine(3, "new reply");
    fp.kit.StatusBox(platform::kStatusOpen, "Processing file...", 9, 0);
    fp.fs.log.clear();
    fp.shell.on_run = [this](const std::string& cmd, const auto*, std::string* err) {
      fp.fs.log.push_back("run " + cmd);
      if (cmd.rfind("ATTRIB ", 0) == 0) {
        std::string name = cmd.substr(7, cmd.find(' ', 7) - 7);
        return fp.fs.SetArchive(name, false, err) ? 0 : 1;
      }
      return tmnice ? tmnice(cmd, err) : 0;
    };
  }

  /// Stands in for TmNice when set.
  std::function<int(const std::string&, std::string*)> tmnice;

  /// The pass's engine, built at its first use from the settings then.
  Engine& engine() {
    if (!engine_)
      engine_.emplace(EngineSettingsOf(ctx.settings, ctx.rejects), ctx.options, false, output,
                      output);
    return *engine_;
  }
  PassOutput output{ctx};
  TemplateProcessor templates{ctx};

 private:
  std::optional<Engine> engine_;
};

}  // namespace velnor::testing
