/*
 * Turns the program's arguments into what a run needs to know: which options were given, which
 * words are left over and which run mode those words mean. ParseArguments sorts the arguments,
 * ParseOptionList reads the lists it collected, and ClassifyCommandLine works on the single line
 * that CommandLineFromArguments makes of the words. Nothing is kept between calls, and errors come
 * back as text, not as exceptions.
 */
#include "driver/command_line.h"

#include "core/text.h"

namespace velnor {

namespace {

struct Switch {
  std::string_view name;
  bool StartOptions::*flag;
};

// The names must stand in capitals, since ParseOptionList turns a name into capitals before it
// compares.
constexpr Switch kSwitches[] = {
    {"REWRAP", &StartOptions::ReWrap},       {"RESPACE", &StartOptions::ReSpace},
    {"RECAPITAL", &StartOptions::ReCapital}, {"FORCELEFT", &StartOptions::ForceLeft},
    {"SHORTDETC", &StartOptions::ShortDetc}, {"FCEEMPTBUF", &StartOptions::FceEmptBuf},
};

// Compares exactly, so "--HELP" is not found. The result points into the constant table and stays
// valid; null means no such option.
const KnownOption* FindOption(std::string_view argument) {
  for (const KnownOption& o : kKnownOptions)
    if (argument == o.name || (!o.alias.empty() && argument == o.alias)) return &o;
  return nullptr;
}

std::string UnknownOption(std::string_view argument) {
  return "velnor2: unknown option " + std::string(argument) +
         "\nSee velnor2 --help for the options.";
}

}  // namespace

RunMode ClassifyCommandLine(std::string_view command_line, std::string_view reply_file) {
  std::string c = InCapitals(TrimLeftView(command_line));

  // A configuration without a reply name must not turn every word into a
  // processing run: an empty name is never "named".
  bool names_reply = !reply_file.empty() && c.find(reply_file) != std::string::npos;
  // Only the whole line "/FIN", or "/FIN" beside the reply's name, means the
  // post-edit run: "OTHER /FIN" is a clean-up.
  if (!c.empty() && !names_reply && c != "/FIN") return RunMode::kCleanUp;
  // Here the line is empty, names the reply or is exactly "/FIN", so finding "/FIN" in it is
  // enough: "TM.MSG /FIN" is the post-edit run.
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

ParsedArguments ParseArguments(const std::vector<std::string>& arguments) {
  ParsedArguments parsed;
  bool options_ended = false;
  // A break inside the switch leaves only the switch, so the test of the error here is what ends
  // the loop after one.
  for (size_t i = 0; i < arguments.size() && parsed.error.empty(); ++i) {
    const std::string& a = arguments[i];
    if (options_ended || a.empty() || a[0] != '-') {
      parsed.words.push_back(a);
      continue;
    }
    if (a == "--") {
      options_ended = true;
      continue;
    }
    // "--options=LIST" as well as "--options LIST".
    const size_t equals = a.starts_with("--") ? a.find('=') : std::string::npos;
    // Without "=" the count is npos and the whole argument is looked up; for "--options=rewrap" it
    // is 9, which leaves "--options".
    const KnownOption* option = FindOption(std::string_view(a).substr(0, equals));
    if (!option || (equals != std::string::npos && option->value.empty())) {
      parsed.error = UnknownOption(a);
      break;
    }
    if (!option->value.empty()) {
      if (equals == std::string::npos && i + 1 == arguments.size()) {
        parsed.error = "velnor2: " + std::string(option->name) + " needs a " +
                       std::string(option->value) + "\nSee velnor2 --help for the options.";
        break;
      }
      // The pre-increment steps over the value, so the loop does not read it again as an argument,
      // even if it begins with "-".
      parsed.options.push_back(equals != std::string::npos ? a.substr(equals + 1) : arguments[++i]);
      continue;
    }
    switch (option->id) {
      case OptionId::kFilter:
      case OptionId::kEdit:
        if (i != 0) {
          parsed.error = "velnor2: " + std::string(option->name) +
                         " comes first, the words after it are its own\n"
                         "See velnor2 --help for the options.";
          break;
        }
        parsed.stream = option->id;
        // The index is 0 here, so this copies everything after the option, unparsed; the early
        // return also skips the --check test below.
        parsed.stream_args.assign(arguments.begin() + 1, arguments.end());
        return parsed;
      case OptionId::kCheck:
        parsed.check = true;
        break;
      case OptionId::kHelp:
        parsed.help = true;
        break;
      case OptionId::kVersion:
        parsed.version = true;
        break;
      case OptionId::kOptions:
        break;
    }
  }
  // Tested after the loop because words may stand before or after --check.
  if (parsed.error.empty() && parsed.check && !parsed.words.empty())
    parsed.error = "velnor2: --check takes no reply name nor other word: " + parsed.words[0] +
                   "\nSee velnor2 --help for the options.";
  return parsed;
}

// Adds to `options` and never switches a flag off, so lists can be chained. An unknown name ends
// the reading, with the flags named before it already set in the result; with a null `error` it is
// skipped instead. `error` is not cleared here.
StartOptions ParseOptionList(std::string_view list, std::string_view from, StartOptions options,
                             std::string* error) {
  while (true) {
    const size_t comma = list.find(',');
    const std::string name = InCapitals(TrimView(list.substr(0, comma)));
    bool known = name.empty();  // "rewrap," and an empty list switch nothing more
    for (const Switch& s : kSwitches)
      if (name == s.name) {
        options.*s.flag = true;
        known = true;
      }
    if (!known && error) {
      *error = "velnor2: " + std::string(from) + ": no such option " +
               std::string(TrimView(list.substr(0, comma))) +
               "\nThe options are rewrap, respace, recapital, forceleft, shortdetc and "
               "fceemptbuf; see velnor2 --help.";
      return options;
    }
    if (comma == std::string_view::npos) return options;
    list.remove_prefix(comma + 1);
  }
}

}  // namespace velnor
