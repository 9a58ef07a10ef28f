/*
 * Builds what --help and --version print. The option list is laid out from kKnownOptions and set
 * between a fixed head and tail, so a new table entry appears in the usage without a change here.
 */
#include "driver/program_info.h"

#include <algorithm>

namespace velnor {

namespace {

constexpr const char* kUsageHead =
    "Usage: velnor2 [OPTION]... [REPLY-FILE | /FIN | OTHER]\n"
    "\n"
    "The reply processor of the TerMail mail reader, started by it in the folder\n"
    "that holds the reply file and VELNOR.CFG.\n"
    "\n"
    "  (nothing) or the reply file's name   process the reply before the edit\n"
    "  /FIN                                 check and re-wrap the edited reply\n"
    "  any other word                       delete RE_EDIT and end\n"
    "\n";

constexpr const char* kUsageTail =
    "  --              what follows is no option, even when it begins with \"-\"\n"
    "\n"
    "The Special Message Handling dialog opens when Ctrl and right Shift are held\n"
    "at the start, or when Ctrl+O is typed ahead (waiting in the terminal's input\n"
    "as the program starts). Hold Ctrl or right Shift while the reply is processed\n"
    "to start over. Without VELNOR.CFG a first run sets one up: start it where\n"
    "TM.EXE is. VELNOR2_DOSDRIVES (\"C=~/.dosemu/drive_c\") maps DOS drive letters.\n"
    "Exit codes: 0 done, 1 failure, 2 unsaved reply restored, 64 wrong usage.\n";

constexpr size_t kHelpColumn = 18;

/// "  --options LIST" and its help, the help's later lines under its first.
std::string OptionLines(const KnownOption& o) {
  std::string head = "  " + std::string(o.name);
  if (!o.alias.empty()) head += ", " + std::string(o.alias);
  if (!o.value.empty()) head += " " + std::string(o.value);
  std::string text;
  std::string_view help = o.help;
  bool first = true;
  // An option whose help is empty gets no line at all, and a newline at the very end of a help
  // text adds no blank line.
  while (!help.empty()) {
    const size_t end = help.find('\n');
    std::string line = first ? head : "";
    // Pads to the help column but keeps at least one space: a head of 8 characters grows to 18,
    // one of 20 to 21, which pushes its help to the right. Later lines start empty and so get 18
    // spaces.
    line.resize(std::max(line.size() + 1, kHelpColumn), ' ');
    text += line + std::string(help.substr(0, end)) + "\n";
    help = end == std::string_view::npos ? std::string_view() : help.substr(end + 1);
    first = false;
  }
  return text;
}

}  // namespace

std::string UsageText() {
  std::string text = kUsageHead;
  for (const KnownOption& o : kKnownOptions) text += OptionLines(o);
  return text + kUsageTail;
}

std::optional<std::string> ProgramInfo(const ParsedArguments& arguments, bool utf8) {
  const std::string version = utf8 ? kVersionText : kAsciiVersionText;
  // Help is tested first, so it wins when both are asked for; it shows the version line as well.
  if (arguments.help) return version + "\n\n" + UsageText();
  if (arguments.version) return version + "\n";
  return std::nullopt;
}

}  // namespace velnor
