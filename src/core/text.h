#pragma once

#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace velnor {

/// Blank means character 32 only; tabs and other control bytes are text.
inline constexpr char kBlank = ' ';

inline std::string_view TrimLeftView(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && s[i] == kBlank) ++i;
  return s.substr(i);
}

inline std::string_view TrimRightView(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && s[n - 1] == kBlank) --n;
  return s.substr(0, n);
}

inline std::string_view TrimView(std::string_view s) {
  return TrimRightView(TrimLeftView(s));
}

/// The text without leading and trailing blanks.
inline std::string Trim(std::string_view s) {
  return std::string(TrimView(s));
}

// The capitals rule lives with the code page, so that the platform's file
// names follow it too.
using platform::ToCapital;
using platform::ToSmall;

/// The text with a to z turned into A to Z and nothing else changed.
inline std::string InCapitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToCapital(c);
  return out;
}

/// Whether `text` starts with `pattern` when both are taken in capitals.
inline bool StartsWithInCapitals(std::string_view text, std::string_view pattern) {
  if (pattern.size() > text.size()) return false;
  for (size_t i = 0; i < pattern.size(); ++i)
    if (ToCapital(text[i]) != ToCapital(pattern[i])) return false;
  return true;
}

/// Decimal digits with a leading minus for negative values, no blanks.
inline std::string NumberText(int value) {
  return std::to_string(value);
}

/// "Yes" or "No", as the configuration file holds a flag.
inline std::string YesNoText(bool flag) {
  return flag ? "Yes" : "No";
}

/// "Yes" or "No " (three characters either way), for a toggle column.
inline std::string YesNoCell(bool flag) {
  return flag ? "Yes" : "No ";
}

}  // namespace velnor
