#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "text/charset.h"

namespace velnor {

/// How the engine reads the characters of a reply in its own set. In an
/// 8-bit set every byte is one character one column wide, so the text is
/// measured and cut by bytes, with no conversion: a line the engine leaves
/// alone keeps every byte. In UTF-8 it goes by grapheme clusters and display
/// widths. Code page 437 keeps its own rules for letter case (a to z only)
/// and its hard blank (255), so that its replies come out as they always did.
class ReplyText {
 public:
  explicit ReplyText(text::Charset set = text::Charset::kCp437);

  text::Charset set() const { return set_; }
  /// Character 255 stands for a blank.
  bool HasHardBlank() const { return set_ == text::Charset::kCp437; }

  /// The columns a text takes.
  std::size_t Width(std::string_view s) const { return utf8_ ? Utf8Width(s) : s.size(); }
  /// The bytes of the longest start of `s` that fits in `columns`, in whole
  /// characters.
  std::size_t Fit(std::string_view s, std::size_t columns) const;
  /// `Fit` for `columns` - 2, `columns` - 1 and `columns`, in one look.
  std::array<std::size_t, 3> FitUpTo(std::string_view s, std::size_t columns) const {
    if (utf8_) return Utf8FitUpTo(s, columns);
    auto below = [columns](std::size_t n) { return columns < n ? 0 : columns - n; };
    return {std::min(s.size(), below(2)), std::min(s.size(), below(1)),
            std::min(s.size(), columns)};
  }
  /// The same and, fourth, `Fit` for `also`.
  std::array<std::size_t, 4> FitUpTo(std::string_view s, std::size_t columns,
                                     std::size_t also) const;
  /// Whether `s` is wider than `columns`; it looks no further than that.
  bool Wider(std::string_view s, std::size_t columns) const { return Fit(s, columns) < s.size(); }
  /// The end of the first character of a text that is not empty.
  std::size_t FirstEnd(std::string_view s) const;

  /// The character (code point, or byte of an 8-bit set) that begins at `at`,
  /// and the bytes it takes.
  struct Char {
    char32_t ch;
    std::size_t length;
  };
  Char At(std::string_view s, std::size_t at) const;
  /// A character of `At` in capitals or small letters, as far as the set can
  /// hold it.
  char32_t Capital(char32_t ch) const;
  char32_t Small(char32_t ch) const;
  /// Appends a character of `At` in the reply's bytes.
  void Append(std::string& out, char32_t ch) const;

 private:
  // The measures of UTF-8, out of line: an 8-bit set's are its bytes.
  std::size_t Utf8Width(std::string_view s) const;
  std::array<std::size_t, 3> Utf8FitUpTo(std::string_view s, std::size_t columns) const;

  text::Charset set_;
  bool utf8_;
  /// The case of each byte of an 8-bit set.
  std::array<unsigned char, 256> capital_{};
  std::array<unsigned char, 256> small_{};
};

}  // namespace velnor
