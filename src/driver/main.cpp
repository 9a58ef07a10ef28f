#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "core/run_context.h"
#include "driver/command_line.h"
#include "driver/program.h"
#include "driver/program_info.h"
#include "platform/system_services.h"
#include "platform/terminal_kit.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // Answered before any screen set-up, so nothing on disk or screen changes.
  if (auto info = velnor::ProgramInfo(arguments)) {
    std::fputs(info->c_str(), stdout);
    return std::fflush(stdout) == 0 ? velnor::kExitOk : velnor::kExitFailure;
  }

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
    kit->Shutdown();
    std::fprintf(stderr, "velnor2: %s\n", e.what());
    return velnor::kExitFailure;
  }
  kit->Shutdown();
  return code;
}
