/*
 * Checks the name lookup, the setting parser, the kludge reader and the choice of the reply's set.
 * Tables of cases go through the real functions, with std::nullopt where no set or setting may
 * come back. Near misses stand beside good spellings, so a looser match would fail. The reply test
 * builds its kludges by hand and so does not depend on the reader.
 */
#include "text/charset.h"

#include <gtest/gtest.h>

#include "text/chrs_kludge.h"

namespace velnor::text {
namespace {

TEST(CharsetTest, NamesAndTheirUsualSpellings) {
  // Each name CharsetName writes has to be found again, so a set added to kCharsets also needs its
  // folded name in the lookup table.
  for (Charset set : kCharsets) EXPECT_EQ(CharsetByName(CharsetName(set)), set);
  struct Case {
    const char* name;
    std::optional<Charset> set;
  } cases[] = {
      {"IBMPC", Charset::kCp437},
      {"ibm437", Charset::kCp437},
      {"ASCII", Charset::kCp437},
      {"+7_FIDO", Charset::kCp866},
      {"+7FIDO", Charset::kCp866},
      {"cp-866", Charset::kCp866},
      {"koi8-r", Charset::kKoi8R},
      {"KOI8R", Charset::kKoi8R},
      {"LATIN1", Charset::kLatin1},
      {"ISO-8859-1", Charset::kLatin1},
      {"ISO_8859-1", Charset::kLatin1},
      {"utf8", Charset::kUtf8},
      {"IBM850", Charset::kCp850},
      // Sets we do not write, near misses of ours among them.
      {"CP1251", std::nullopt},
      {"KOI8-U", std::nullopt},
      {"LATIN-9", std::nullopt},
      {"ISO-8859-15", std::nullopt},
      {"UTF-16", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(CharsetByName(c.name), c.set) << c.name;
}

// "CP 437" is refused because only outer blanks are trimmed, "AUTOMATIC" because the folded value
// must equal AUTO entirely.
TEST(CharsetTest, SettingValues) {
  struct Case {
    const char* value;
    std::optional<CharsetSetting> setting;
  } cases[] = {
      {"CP437", CharsetSetting{false, Charset::kCp437}},
      {"AUTO", CharsetSetting{true, Charset::kCp437}},
      {" auto ", CharsetSetting{true, Charset::kCp437}},
      {"UTF-8", CharsetSetting{false, Charset::kUtf8}},
      {"KOI8-R\t", CharsetSetting{false, Charset::kKoi8R}},
      {"LATIN-1", CharsetSetting{false, Charset::kLatin1}},
      {"", std::nullopt},
      {"CP 437", std::nullopt},
      {"AUTOMATIC", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCharsetSetting(c.value), c.setting) << c.value;
}

TEST(ChrsKludgeTest, ReadsTheKludgeAsFidoNetSoftwareWritesIt) {
  struct Case {
    // The mark \x01 stands in a literal of its own because a hex escape takes in every hex digit
    // after it, and the C of CHRS is one.
    std::string line;
    // False for " CHRS:" and "@ CHRS:" alike: blanks are passed over only to find a mark, and one
    // left before the keyword stops the match.
    bool kludge;
    std::string_view name;
    std::optional<Charset> set;
  } cases[] = {
      {"\x01"
       "CHRS: CP866 2",
       true, "CP866", Charset::kCp866},
      {"@CHRS: UTF-8 4", true, "UTF-8", Charset::kUtf8},
      {"CHRS: IBMPC 2", true, "IBMPC", Charset::kCp437},
      {"\x01"
       "CHRS: +7_FIDO 2",
       true, "+7_FIDO", Charset::kCp866},
      {"\x01"
       "CHRS:KOI8-R 2",
       true, "KOI8-R", Charset::kKoi8R},
      {"\x01"
       "chrs: latin-1 2\r",
       true, "latin-1", Charset::kLatin1},
      {"\x01"
       "CHRS: LATIN-1",
       true, "LATIN-1", Charset::kLatin1},  // no level
      {"\x01"
       "CHRS:  CP850\t2 ",
       true, "CP850", Charset::kCp850},
      {"\x01"
       "CHARSET: LATIN-1",
       true, "LATIN-1", Charset::kLatin1},
      {"\x01"
       "CHRS: CP1251 2",
       true, "CP1251", std::nullopt},
      {"\x01"
       "CHRS:",
       true, "", std::nullopt},
      {"\x01"
       "CODEPAGE: 866",
       false, "", std::nullopt},
      {"\x01"
       "MSGID: 2:5020/1 1234abcd",
       false, "", std::nullopt},
      {"JQP> CHRS: UTF-8 4", false, "", std::nullopt},
      {" CHRS: UTF-8 4", false, "", std::nullopt},
      {"  @CHRS: UTF-8 4", true, "UTF-8", Charset::kUtf8},
      {"\t\x01"
       "CHRS: IBMPC 2",
       true, "IBMPC", Charset::kCp437},
      {"@ CHRS: UTF-8 4", false, "", std::nullopt},
      {"CHRSX: UTF-8", false, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<ChrsKludge> kludge = ReadChrsKludge(c.line);
    // A mismatch here ends the whole test, not just this case; the next line skips lines that are
    // rightly no kludge.
    ASSERT_EQ(kludge.has_value(), c.kludge);
    if (!kludge) continue;
    // The name is a view into c.line, which outlives the check, and it keeps its spelling:
    // "latin-1" stays in small letters.
    EXPECT_EQ(kludge->name, c.name);
    EXPECT_EQ(kludge->charset, c.set);
  }
}

TEST(ChrsKludgeTest, TheReplysSetFromTheSettingAndTheKludge) {
  const CharsetSetting automatic{true, Charset::kCp437};
  const CharsetSetting koi8{false, Charset::kKoi8R};
  const ChrsKludge cp866{"+7_FIDO", Charset::kCp866};
  // Present, but naming no set we write: AUTO has to treat it like a missing kludge and give
  // CP437.
  const ChrsKludge unknown{"CP1251", std::nullopt};
  struct Case {
    CharsetSetting setting;
    std::optional<ChrsKludge> kludge;
    Charset set;
  } cases[] = {
      {automatic, cp866, Charset::kCp866},        {automatic, unknown, Charset::kCp437},
      {automatic, std::nullopt, Charset::kCp437}, {koi8, cp866, Charset::kKoi8R},
      {koi8, std::nullopt, Charset::kKoi8R},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReplyCharset(c.setting, c.kludge), c.set)
        << (c.kludge ? c.kludge->name : "no kludge") << (c.setting.automatic ? " AUTO" : "");
}

}  // namespace
}  // namespace velnor::text
