#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velnor {

enum class RunMode {
  kCleanUp,   ///< delete "RE_EDIT" and end
  kPostEdit,  ///< the "/FIN" run after the edit
  kPreEdit,   ///< process the reply before the edit
};

/// Chooses the mode from the command line (the text after the program name)
/// and the reply file's name, which is held in capitals.
RunMode ClassifyCommandLine(std::string_view command_line, std::string_view reply_file);

/// The command line as the mail reader gave it: the arguments joined by blanks.
std::string CommandLineFromArguments(const std::vector<std::string>& arguments);

}  // namespace velnor
