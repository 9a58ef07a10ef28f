#include "platform/terminal_kit.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/cp437.h"
#include "platform/ncurses_terminal.h"
#include "platform/screen_kit.h"

namespace velnor::platform {

namespace {

void ReportToStderr(std::string_view line) {
  std::string text = Cp437ToUtf8(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

std::unique_ptr<WindowKit> MakeWindowKit() {
  std::unique_ptr<Terminal> terminal;
  // Headless unless both ends are a terminal: a script or a pipe never waits.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) terminal = OpenNcursesTerminal();
  auto kit = std::make_unique<ScreenKit>(std::move(terminal), ReportToStderr, true);
  const char* help = std::getenv("HELP");
  if (help != nullptr && *help != '\0') kit->set_help_folder(help);
  return kit;
}

}  // namespace velnor::platform
