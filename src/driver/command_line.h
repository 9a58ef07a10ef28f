#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine_options.h"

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

enum class OptionId { kCheck, kOptions, kHelp, kVersion, kFilter, kEdit };

/// An option of the command line: every one the program knows is in
/// `kKnownOptions`, which the parser and the usage text both read.
struct KnownOption {
  OptionId id;
  std::string_view name;   ///< "--check"
  std::string_view alias;  ///< "-h", or empty
  std::string_view value;  ///< the name of its value in the usage text; empty: none
  std::string_view help;   ///< its lines in the usage text
};

inline constexpr KnownOption kKnownOptions[] = {
    {OptionId::kCheck, "--check", "", "",
     "show the settings VELNOR.CFG gives a run, and what in them\n"
     "is worth a word (exit code 1 then); nothing is processed"},
    {OptionId::kOptions, "--options", "", "LIST",
     "switch on options of the Special Message Handling\n"
     "dialog for this run: rewrap, respace, recapital,\n"
     "forceleft, shortdetc, fceemptbuf, apart by commas\n"
     "(VELNOR2_OPTIONS does the same)"},
    {OptionId::kFilter, "--filter", "", "",
     "re-wrap a mail or news draft from a file or standard\n"
     "input to standard output, for other readers and editors;\n"
     "the words after it are its own (velnor2 --filter --help)"},
    {OptionId::kEdit, "--edit", "", "",
     "the editor wrapper for other readers: re-wrap a file,\n"
     "edit it, check the quoted share, re-wrap what was saved"},
    {OptionId::kHelp, "--help", "-h", "", "show this text and end"},
    {OptionId::kVersion, "--version", "-V", "", "show the version and end"},
};

/// The variable that switches dialog options on for every run it is set for.
inline constexpr const char* kOptionsVariable = "VELNOR2_OPTIONS";

/// What the arguments ask for. `error` is not empty when they cannot be
/// understood: the run then touches nothing and ends with exit code 64.
struct ParsedArguments {
  bool check = false;
  bool help = false;
  bool version = false;
  /// The lists of --options, in order.
  std::vector<std::string> options;
  /// Everything else (the reply's name, "/FIN", any other word), in order.
  std::vector<std::string> words;
  /// --filter or --edit, first on the command line, and the arguments after
  /// it, which are its own.
  std::optional<OptionId> stream;
  std::vector<std::string> stream_args;
  std::string error;
};

/// Takes apart the arguments after the program name. An argument that begins
/// with "-" is an option and must be a known one; "--" ends the options, so
/// that a word after it may begin with "-".
ParsedArguments ParseArguments(const std::vector<std::string>& arguments);

/// The dialog options a list switches on ("rewrap,shortdetc", in any case,
/// blanks around the names left out); `from` names the list in the error,
/// which is set for a name that is no option.
StartOptions ParseOptionList(std::string_view list, std::string_view from, StartOptions options,
                             std::string* error);

}  // namespace velnor
