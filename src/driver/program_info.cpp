#include "driver/program_info.h"

namespace velnor {

namespace {

constexpr const char* kUsage =
    "Usage: velnor2 [REPLY-FILE | /FIN | OTHER]\n"
    "\n"
    "The reply processor of the TerMail mail reader, started by it in the folder\n"
    "that holds the reply file and VELNOR.CFG.\n"
    "\n"
    "  (nothing) or the reply file's name   process the reply before the edit\n"
    "  /FIN                                 check and re-wrap the reply after the edit\n"
    "  anything else                        delete RE_EDIT and end\n"
    "\n"
    "  --check     show the settings VELNOR.CFG gives a run, and what in them\n"
    "              is worth a word (exit code 1 then); nothing is processed\n"
    "  --help      show this text and end\n"
    "  --version   show the version and end\n"
    "\n"
    "Hold Ctrl and right Shift at the start for the Special Message Handling\n"
    "dialog; hold Ctrl or right Shift while the reply is processed to start over.\n"
    "Without VELNOR.CFG a first run sets one up: start it where TM.EXE is.\n"
    "Exit codes: 0 done, 1 failure, 2 unsaved reply restored.\n"
    "\n"
    "For other mail and news readers and editors (see --filter --help):\n"
    "  --filter [OPTIONS] [FILE|-]   re-wrap a draft to standard output\n"
    "  --edit [OPTIONS] FILE         the editor wrapper: re-wrap, edit, check\n";

}  // namespace

std::optional<std::string> ProgramInfo(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == "--version") return std::string(kVersionText) + "\n";
  if (arguments[0] == "--help") return std::string(kVersionText) + "\n\n" + kUsage;
  return std::nullopt;
}

}  // namespace velnor
