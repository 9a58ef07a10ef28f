/*
 * Checks case changes in both directions, first without a set, then limited to what a reply's set
 * can encode.
 */
#include "text/letter_case.h"

#include <gtest/gtest.h>

#include "text/utf8.h"

namespace velnor::text {
namespace {

TEST(LetterCaseTest, EveryScriptWithCases) {
  struct Case {
    char32_t small, capital;
  } cases[] = {
      {U'a', U'A'}, {U'z', U'Z'}, {U'ä', U'Ä'}, {U'é', U'É'}, {U'ø', U'Ø'},
      {U'ł', U'Ł'}, {U'ж', U'Ж'}, {U'ё', U'Ё'}, {U'я', U'Я'}, {U'ї', U'Ї'},  // Cyrillic
      {U'α', U'Α'}, {U'ω', U'Ω'}, {U'ά', U'Ά'},                              // Greek
      {U'ա', U'Ա'},                                                          // Armenian
  };
  // Each pair is checked both ways, so a mapping that works in one direction only fails here.
  for (const Case& c : cases) {
    EXPECT_EQ(ToUpper(c.small), c.capital) << CharLabel(c.small);
    EXPECT_EQ(ToLower(c.capital), c.small) << CharLabel(c.capital);
  }
  // No case, or none of its own.
  for (char32_t ch :
       std::initializer_list<char32_t>{U'1', U' ', U'中', U'\x01', 0x1F600, kEscapeBase + 0xE9}) {
    // The last code point is an escaped byte, which comes back before utf8proc is asked; the
    // others have no mapping there.
    EXPECT_EQ(ToUpper(ch), ch) << CharLabel(ch);
    EXPECT_EQ(ToLower(ch), ch) << CharLabel(ch);
  }
}

TEST(LetterCaseTest, KeptToTheSetOfTheReply) {
  EXPECT_EQ(ToUpperIn(U'ä', Charset::kCp437), U'Ä');
  EXPECT_EQ(ToUpperIn(U'ÿ', Charset::kCp437), U'ÿ');  // no Ÿ in code page 437
  EXPECT_EQ(ToUpperIn(U'ÿ', Charset::kUtf8), U'Ÿ');
  EXPECT_EQ(ToUpperIn(U'â', Charset::kCp437), U'â');  // no Â
  // The same letter as the line above: only the page differs, so the page decides.
  EXPECT_EQ(ToUpperIn(U'â', Charset::kCp850), U'Â');
  EXPECT_EQ(ToUpperIn(U'µ', Charset::kLatin1), U'µ');  // its capital is the Greek Μ
  EXPECT_EQ(ToUpperIn(U'ж', Charset::kKoi8R), U'Ж');
  EXPECT_EQ(ToLowerIn(U'Ё', Charset::kCp866), U'ё');
  // Lower case is limited in the same way: this page has both sigmas but only the capital gamma.
  EXPECT_EQ(ToLowerIn(U'Σ', Charset::kCp437), U'σ');
  EXPECT_EQ(ToLowerIn(U'Γ', Charset::kCp437), U'Γ');  // no small γ
  // The capital "ẞ" is a single code point outside Latin-1, so the letter changes for UTF-8 and
  // stays below.
  EXPECT_EQ(ToUpperIn(U'ß', Charset::kUtf8), U'ẞ');
  EXPECT_EQ(ToUpperIn(U'ß', Charset::kLatin1), U'ß');
}

}  // namespace
}  // namespace velnor::text
