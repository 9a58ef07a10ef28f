#pragma once

#include <string>
#include <string_view>

namespace velnor::platform {

/// A text taken in capitals: only a to z change; every other byte, the code
/// page's own letters included, stays.
inline char ToCapital(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// The whole text in capitals, as `ToCapital` takes each byte.
inline std::string Capitals(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToCapital(c);
  return out;
}

inline char ToSmall(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// The Unicode character a CP437 byte shows as. Control bytes show as the PC's
/// glyphs (so text never reaches a terminal as control codes); 0 shows as a blank.
char32_t Cp437ToUnicode(unsigned char byte);
/// The CP437 byte for a typed character, or -1 when the code page lacks it.
int UnicodeToCp437(char32_t ch);
/// Appends the UTF-8 form of a character.
void AppendUtf8(std::string& out, char32_t ch);
/// A CP437 text as UTF-8, every byte by `Cp437ToUnicode`.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace velnor::platform
