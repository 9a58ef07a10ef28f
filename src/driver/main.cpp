#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "config/settings_check.h"
#include "core/run_context.h"
#include "driver/colours.h"
#include "driver/command_line.h"
#include "driver/program.h"
#include "driver/program_info.h"
#include "driver/stream_modes.h"
#include "platform/archive_record.h"
#include "platform/child_process.h"
#include "platform/cp437.h"
#include "platform/screen_kit.h"
#include "platform/signal_guard.h"
#include "platform/stream_files.h"
#include "platform/system_services.h"
#include "platform/terminal_kit.h"
#include "postedit/quote_check.h"
#include "postedit/run_files.h"
#include "templates/run_context_file.h"

namespace {

/// `velnor2 --check`: the settings as a run reads them, on the real files
/// and with no screen; 1 when something is worth a word.
int CheckSettingsMode() {
  velnor::platform::SystemServices services;
  velnor::platform::ScreenKit kit(
      nullptr, [](std::string_view) {}, false);
  velnor::platform::Platform platform = services.With(kit);
  velnor::RunContext ctx(platform);
  velnor::SettingsCheck check =
      velnor::CheckSettings(ctx, [](velnor::RunContext& c, std::vector<std::string>& words) {
        if (auto problem = velnor::FindSharedFiles(c))
          words.push_back(problem->label + " " + problem->why +
                          ": a run refuses it and leaves the reply as it was");
        if (std::string why = velnor::UntrustedRunContext(c); !why.empty())
          words.push_back(std::string("The run-context file ") + velnor::kRunContextFile + " " +
                          why + ": the run after the edit takes nothing from it");
      });
  std::string text;
  for (const std::string& line : check.lines) text += velnor::platform::Cp437ToUtf8(line) + "\n";
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) != 0) return velnor::kExitFailure;
  return check.worth_a_word ? velnor::kExitFailure : velnor::kExitOk;
}

/// The settings of VELNOR.CFG for the stream modes, read with no screen.
velnor::StreamConfig StreamConfigHere(velnor::platform::SystemServices& services) {
  velnor::platform::ScreenKit kit(
      nullptr, [](std::string_view) {}, false);
  velnor::platform::Platform platform = services.With(kit);
  velnor::RunContext ctx(platform);
  return velnor::ReadStreamConfig(ctx);
}

/// The real editor, save mark and question for `--edit`.
velnor::EditServices RealEditServices(velnor::platform::SystemServices& services) {
  velnor::EditServices edit;
  edit.run_editor = [](const std::string& command, const std::string& file, std::string& err) {
    // The command is the user's own, for the shell; the file goes as an
    // argument, so nothing in its name is read as shell text or an option.
    const std::string name = file.starts_with("-") ? "./" + file : file;
    return velnor::platform::RunChild("/bin/sh", {"sh", "-c", command + " \"$@\"", "sh", name}, {},
                                      &err);
  };
  edit.mark = [](const std::string& file, std::string& err) {
    return velnor::platform::RecordArchiveClear(file, velnor::platform::ArchiveStore::kAuto, &err);
  };
  edit.saved = [](const std::string& file) {
    return velnor::platform::ArchiveBitSet(file, velnor::platform::ArchiveStore::kAuto);
  };
  edit.unmark = [](const std::string& file) {
    velnor::platform::DropArchiveRecord(file, velnor::platform::ArchiveStore::kAuto, nullptr);
  };
  edit.ask = [&services](std::int64_t tenths, int max_quote) {
    std::unique_ptr<velnor::platform::WindowKit> kit = velnor::platform::MakeWindowKit();
    velnor::platform::Platform platform = services.With(*kit);
    velnor::RunContext ctx(platform);
    ctx.settings.MaxQuote = max_quote;
    velnor::InitColours(ctx);
    int answer = velnor::AskAboutQuoteShare(ctx, tenths);
    // Headless nothing can be asked: a new edit would come back unchanged.
    if (kit->Headless() && answer == 1) answer = 2;
    kit->Shutdown();
    return answer;
  };
  for (const char* name : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      edit.environment_editor = value;
      break;
    }
  }
  return edit;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Answered before any screen set-up, so nothing on disk or screen changes.
  if (auto info = velnor::ProgramInfo(arguments)) {
    std::fputs(info->c_str(), stdout);
    return std::fflush(stdout) == 0 ? velnor::kExitOk : velnor::kExitFailure;
  }
  if (arguments.size() == 1 && arguments[0] == "--check") return CheckSettingsMode();
  // The filter and the editor wrapper of other readers: no TerMail run.
  if (!arguments.empty() && arguments[0] == "--filter") {
    velnor::platform::SystemServices services;
    velnor::platform::PosixStreamFiles io;
    std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    return velnor::RunFilterMode(rest, StreamConfigHere(services), io);
  }
  if (!arguments.empty() && arguments[0] == "--edit") {
    velnor::platform::SystemServices services;
    velnor::platform::PosixStreamFiles io;
    std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
    return velnor::RunEditMode(rest, StreamConfigHere(services), io, RealEditServices(services));
  }

  // Before anything is created: an interrupted run removes its work files.
  velnor::platform::InstallSignalGuard();
  velnor::platform::SystemServices services;
  std::unique_ptr<velnor::platform::WindowKit> kit = velnor::platform::MakeWindowKit();
  velnor::platform::Platform platform = services.With(*kit);
  int code = velnor::kExitFailure;
  try {
    velnor::RunContext ctx(platform);
    ctx.command_line = velnor::CommandLineFromArguments(arguments);
    ctx.start_dir = services.fs.CurrentDir();
    code = velnor::RunProgram(ctx).code;
  } catch (const std::exception& e) {
    // Nothing is meant to throw; should memory run out, the terminal still
    // comes back and the reply, replaced only at the very end, is intact.
    services.fs.RemoveWorkFiles();
    kit->Shutdown();
    std::fprintf(stderr, "velnor2: %s\n", e.what());
    return velnor::kExitFailure;
  }
  kit->Shutdown();
  return code;
}
