#include "text/transliteration.h"

#include <gtest/gtest.h>

namespace velnor::text {
namespace {

TEST(TransliterationTest, StandInsForWhatASetLacks) {
  struct Case {
    // Printed when a case fails, since the raw bytes alone would hardly tell which row it was.
    const char* what;
    std::string cluster;
    // Must be a set with a code page, because the loop dereferences the page pointer without a
    // check.
    Charset set;
    std::optional<std::string> stand_in;
  } cases[] = {
      {"decomposed letter the set has", "e\xCC\x81", Charset::kCp437, "\x82"},
      {"accent dropped", "\xC3\xA9", Charset::kKoi8R, "e"},
      {"decomposed accent dropped", "e\xCC\x81", Charset::kCp866, "e"},
      {"circumflex", "\xC5\x9C", Charset::kCp437, "S"},
      {"quotes", "\xE2\x80\x9C", Charset::kCp437, "\""},
      {"low quote", "\xE2\x80\x9E", Charset::kLatin1, "\""},
      {"apostrophe", "\xE2\x80\x99", Charset::kCp850, "'"},
      {"guillemet", "\xC2\xAB", Charset::kCp866, "\""},
      {"en dash", "\xE2\x80\x93", Charset::kCp437, "-"},
      {"em dash", "\xE2\x80\x94", Charset::kKoi8R, "-"},
      {"ellipsis", "\xE2\x80\xA6", Charset::kCp437, "..."},
      {"sharp s", "\xC3\x9F", Charset::kCp866, "ss"},
      {"sharp s the set has", "\xC3\x9F", Charset::kCp437, "\xE1"},
      {"euro", "\xE2\x82\xAC", Charset::kLatin1, "EUR"},
      {"half", "\xC2\xBD", Charset::kCp866, "1/2"},
      {"ligature", "\xEF\xAC\x81", Charset::kCp437, "fi"},
      {"trade mark", "\xE2\x84\xA2", Charset::kCp437, "TM"},
      {"full-width letter", "\xEF\xBC\xA1", Charset::kCp850, "A"},
      {"thin space", "\xE2\x80\x89", Charset::kCp437, " "},
      {"zero width space", "\xE2\x80\x8B", Charset::kCp437, ""},
      {"keycap", "1\xEF\xB8\x8F\xE2\x83\xA3", Charset::kCp437, "1"},
      {"slashed o", "\xC3\x98", Charset::kCp866, "O"},
      {"slashed o the set has", "\xC3\x98", Charset::kCp850, "\x9D"},
      {"Cyrillic in a Latin set", "\xD0\x96", Charset::kCp437, std::nullopt},
      {"Ukrainian in KOI8-R", "\xD1\x97", Charset::kKoi8R, std::nullopt},
      {"Chinese", "\xE4\xB8\xAD", Charset::kLatin1, std::nullopt},
      {"emoji", "\xF0\x9F\x98\x80", Charset::kCp866, std::nullopt},
      {"a broken byte", "\x80", Charset::kCp437, std::nullopt},
      {"a cut sequence", "\xC3", Charset::kLatin1, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Transliterate(c.cluster, *CodePageOf(c.set)), c.stand_in) << c.what;
}

}  // namespace
}  // namespace velnor::text
