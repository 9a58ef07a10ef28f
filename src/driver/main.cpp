#include <cstdio>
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
#include "platform/dos_drives.h"
#include "platform/environment.h"
#include "platform/screen_kit.h"
#include "platform/signal_guard.h"
#include "platform/stream_files.h"
#include "platform/system_services.h"
#include "platform/terminal_kit.h"
#include "platform/terminal_locale.h"
#include "postedit/quote_check.h"
#include "postedit/run_files.h"
#include "templates/run_context_file.h"

namespace {

/// What the environment tells every run, before anything else is done.
void TakeEnvironment(velnor::RunContext& ctx, const velnor::StartOptions& options) {
  ctx.dos_drives_variable =
      velnor::platform::EnvironmentValue(velnor::platform::kDosDrivesVariable);
  ctx.start_options = options;
}

/// `velnor2 --check`: the settings as a run reads them, on the real files
/// and with no screen; 1 when something is worth a word.
int CheckSettingsMode(const velnor::StartOptions& options) {
  velnor::platform::SystemServices services;
  velnor::platform::ScreenKit kit(
      nullptr, [](std::string_view) {}, false);
  velnor::platform::Platform platform = services.With(kit);
  velnor::RunContext ctx(platform);
  TakeEnvironment(ctx, options);
  velnor::SettingsCheck check =
      velnor::CheckSettings(ctx, [](velnor::RunContext& c, std::vector<std::string>& words) {
        if (auto problem = velnor::FindSharedFiles(c))
          words.push_back(problem->label + " " + problem->why +
                          ": a run refuses it and leaves the reply as it was");
        if (std::string why = velnor::UntrustedRunContext(c); !why.empty())
          words.push_back(std::string("The run-context file ") + velnor::kRunContextFile + " " +
                          why + ": the run after the edit takes nothing from it");
        else
          velnor::NoteCarriedFiles(c, words);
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
  edit.stopped = [] { return velnor::platform::WaitingStopSignal() != 0; };
  for (const char* name : {"VISUAL", "EDITOR"}) {
    edit.environment_editor = velnor::platform::EnvironmentValue(name);
    if (!edit.environment_editor.empty()) break;
  }
  return edit;
}

/// A command line or VELNOR2_OPTIONS the program does not understand: said
/// before anything is touched.
int UsageError(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return velnor::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  const velnor::ParsedArguments arguments =
      velnor::ParseArguments(std::vector<std::string>(argv + 1, argv + argc));
  if (!arguments.error.empty()) return UsageError(arguments.error);
  // The filter and the editor wrapper of other readers: no TerMail run.
  if (arguments.stream) {
    velnor::platform::SystemServices services;
    velnor::platform::PosixStreamFiles io;
    const velnor::StreamConfig config = StreamConfigHere(services);
    if (*arguments.stream == velnor::OptionId::kFilter)
      return velnor::RunFilterMode(arguments.stream_args, config, io);
    // The editor shares the terminal and gets its signals too: the wrapper
    // holds them from the start, waits for the editor, leaves the file put
    // back or as saved, and only then ends by the signal.
    velnor::platform::InstallSignalGuard();
    velnor::platform::HoldEndingSignals(true);
    const int code =
        velnor::RunEditMode(arguments.stream_args, config, io, RealEditServices(services));
    velnor::platform::HoldEndingSignals(false);
    return code;
  }
  // Answered before any screen set-up, so nothing on disk or screen changes.
  // Only these texts need the locale before the screen's own set-up: a run
  // without a terminal is spared reading it.
  if (auto info = arguments.help || arguments.version
                      ? velnor::ProgramInfo(arguments, velnor::platform::UseTerminalLocale())
                      : std::nullopt) {
    std::fputs(info->c_str(), stdout);
    return std::fflush(stdout) == 0 ? velnor::kExitOk : velnor::kExitFailure;
  }
  std::string error;
  velnor::StartOptions options =
      velnor::ParseOptionList(velnor::platform::EnvironmentValue(velnor::kOptionsVariable),
                              velnor::kOptionsVariable, {}, &error);
  for (const std::string& list : arguments.options)
    if (error.empty()) options = velnor::ParseOptionList(list, "--options", options, &error);
  if (!error.empty()) return UsageError(error);
  if (arguments.check) return CheckSettingsMode(options);
  // Before anything is created: an interrupted run removes its work files.
  velnor::platform::InstallSignalGuard();
  velnor::platform::SystemServices services;
  std::unique_ptr<velnor::platform::WindowKit> kit = velnor::platform::MakeWindowKit();
  velnor::platform::Platform platform = services.With(*kit);
  int code = velnor::kExitFailure;
  try {
    velnor::RunContext ctx(platform);
    TakeEnvironment(ctx, options);
    ctx.command_line = velnor::CommandLineFromArguments(arguments.words);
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
