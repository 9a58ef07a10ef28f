#include "platform/terminal_kit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/host_path.h"
#include "platform/ncurses_terminal.h"
#include "platform/screen_kit.h"

namespace velnor::platform {

namespace {

/// Named, so that a script tells the program's words from its editor's.
void ReportToStderr(std::string_view line) {
  std::string text = "velnor2: " + Cp437ToUtf8(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

/// The help folder: the HELP variable, else "HELP" in the current folder,
/// else the one installed with the program (beside it in a build, in
/// share/velnor2 of its prefix when installed).
std::string HelpFolder() {
  const char* help = std::getenv("HELP");
  if (help != nullptr && *help != '\0') return help;
  if (IsFolder(HostPath("HELP"))) return "HELP\\";
  std::string exe(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (n > 0) {
    exe.resize(static_cast<std::size_t>(n));
    const std::string dir = DirectoryOf(exe);
    for (const std::string& folder : {dir + "/HELP", dir + "/../share/velnor2/HELP"})
      if (IsFolder(folder)) return folder + "/";
  }
  return "HELP\\";
}

}  // namespace

std::unique_ptr<WindowKit> MakeWindowKit() {
  std::unique_ptr<Terminal> terminal;
  // Headless unless both ends are a terminal: a script or a pipe never waits.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) terminal = OpenNcursesTerminal();
  const bool headless = !terminal;
  auto kit = std::make_unique<ScreenKit>(std::move(terminal), ReportToStderr, true);
  // Help is opened by a key, and a run without a terminal reads none: it is
  // spared the search for the folder.
  if (!headless) kit->set_help_folder(HelpFolder());
  return kit;
}

}  // namespace velnor::platform
