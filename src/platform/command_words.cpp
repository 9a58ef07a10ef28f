/*
 * Cuts a command line into words at blanks and tabs, then takes a closing redirect to the null
 * device off the word list and reports it as a flag.
 */
#include "platform/command_words.h"

#include "platform/host_path.h"

namespace velnor::platform {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

bool EndsWithNulRedirect(std::string_view word) {
  constexpr std::string_view kRedirect = ">NUL";
  return word.size() >= kRedirect.size() &&
         SameIgnoringCase(word.substr(word.size() - kRedirect.size()), kRedirect);
}

}  // namespace

CommandWords SplitCommandLine(std::string_view line) {
  CommandWords result;
  auto& words = result.words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  // The spaced form takes two words: "DIR > NUL" gives three and keeps one.
  if (words.size() >= 2 && IsNullDevice(words.back()) && words[words.size() - 2] == ">") {
    words.resize(words.size() - 2);
    result.output_to_null = true;
  } else if (!words.empty() && EndsWithNulRedirect(words.back())) {
    std::string& last = words.back();
    // Four is the length of ">NUL": "b>NUL" keeps "b", while a bare ">NUL" becomes empty and is
    // dropped.
    last.resize(last.size() - 4);
    if (last.empty()) words.pop_back();
    result.output_to_null = true;
  }
  return result;
}

}  // namespace velnor::platform
