#include "driver/command_line.h"

#include "core/text.h"

namespace velnor {

RunMode ClassifyCommandLine(std::string_view command_line, std::string_view reply_file) {
  std::string c = InCapitals(TrimLeftView(command_line));

  // A configuration without a reply name must not turn every word into a
  // processing run: an empty name is never "named".
  bool names_reply = !reply_file.empty() && c.find(reply_file) != std::string::npos;
  // Only the whole line "/FIN", or "/FIN" beside the reply's name, means the
  // post-edit run: "OTHER /FIN" is a clean-up.
  if (!c.empty() && !names_reply && c != "/FIN") return RunMode::kCleanUp;
  if (c.find("/FIN") != std::string::npos) return RunMode::kPostEdit;
  return RunMode::kPreEdit;
}

std::string CommandLineFromArguments(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line.push_back(' ');
    line += arguments[i];
  }
  return line;
}

}  // namespace velnor
