#include "engine/reply_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/clean_up.h"
#include "engine/engine_test_support.h"
#include "engine/header_line.h"
#include "engine/quote_prefix.h"
#include "text/display_width.h"
#include "text/transcode.h"
#include "text/utf8.h"

namespace velnor {
namespace {

using text::Charset;
using Lines = std::vector<std::string>;

/// A UTF-8 text in the bytes of an 8-bit set.
std::string In(Charset set, const std::string& utf8) {
  return text::EncodeText(utf8, set).bytes;
}

TEST(InitialsOf, TakeWholeCharactersInCapitalsOfTheReplysSet) {
  const struct {
    Charset set;
    const char* name;
    const char* initials;
  } cases[] = {
      {Charset::kUtf8, "J\xC3\xBCrgen M\xC3\xB6ller", "JM"},
      {Charset::kUtf8,
       " \xC3\xBC"
       "ber \xC3\xA4rger",
       "\xC3\x9C\xC3\x84"},  // über ärger: ÜÄ
      {Charset::kUtf8, "\xD1\x8E\xD1\x80\xD0\xB8\xD0\xB9 \xD0\xBC\xD0\xB8\xD1\x85",  // юрий мих
       "\xD0\xAE\xD0\x9C"},                                                          // ЮМ
      {Charset::kUtf8,
       "\xC3\x9C"
       "ber",
       "\xC3\x9C"
       "b"},  // a single word: two characters
      {Charset::kUtf8, "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99", "\xE6\x9D\x8E\xE5\xB0\x8F"},
      // A letter with a combining accent is one character, its accent kept.
      {Charset::kUtf8,
       "e\xCC\x81va kov\xC3\xA1"
       "cs",
       "E\xCC\x81K"},
      {Charset::kUtf8, "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBDO"},
      // Code page 437 as it always was: a to z only.
      {Charset::kCp437,
       "j\x81rgen \x81"
       "ber",
       "J\x81"},
      {Charset::kCp437,
       "\x81"
       "ber",
       "\x81"
       "b"},
  };
  for (const auto& c : cases) EXPECT_EQ(InitialsOf(c.name, ReplyText(c.set)), c.initials) << c.name;
  // The 8-bit Cyrillic sets give Cyrillic initials in their own bytes.
  const std::string name = "\xD1\x8E\xD1\x80\xD0\xB8\xD0\xB9 \xD0\xBC\xD0\xB8\xD1\x85";
  for (Charset set : {Charset::kCp866, Charset::kKoi8R})
    EXPECT_EQ(InitialsOf(In(set, name), ReplyText(set)), In(set, "\xD0\xAE\xD0\x9C"));
  EXPECT_EQ(InitialsOf(In(Charset::kLatin1, "\xC3\xA9mile zola"), ReplyText(Charset::kLatin1)),
            In(Charset::kLatin1, "\xC3\x89Z"));
}

TEST(ReCapitaliseLine, TakesEveryScriptOfTheSet) {
  const struct {
    Charset set;
    std::string in, out;
  } cases[] = {
      {Charset::kUtf8,
       "\xC3\x9C"
       "BER ALLES. \xC3\x89T\xC3\x89 ICI",
       "\xC3\x9C"
       "ber alles. \xC3\x89t\xC3\xA9 ici"},
      // ПРИВЕТ. КАК ДЕЛА? -> Привет. Как дела?
      {Charset::kUtf8, "\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2. \xD0\x9A\xD0\x90\xD0\x9A",
       "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82. \xD0\x9A\xD0\xB0\xD0\xBA"},
      // A broken byte and a character without case stay as they are.
      {Charset::kUtf8,
       "\xFF"
       "ABC \xE6\x9D\x8E. xyz",
       "\xFF"
       "abc \xE6\x9D\x8E. Xyz"},
      {Charset::kCp437,
       "\x8E"
       "BER. \x84",
       "\x8E"
       "ber. \x84"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReCapitaliseLine(c.in, ReplyText(c.set)), c.out) << c.in;
  for (Charset set : {Charset::kCp866, Charset::kKoi8R}) {
    const std::string in = In(set, cases[1].in), out = In(set, cases[1].out);
    EXPECT_EQ(ReCapitaliseLine(in, ReplyText(set)), out);
  }
}

TEST(AnalyseQuotePrefix, OnlyCodePage437HasAHardBlank) {
  for (const bool hard_blank : {true, false}) {
    std::string line =
        "AB> \xFF"
        "two";  // in KOI8-R "Ъtwo"
    std::string prefix;
    int indent = 0;
    const std::string text(AnalyseQuotePrefix(line, 5, prefix, indent, hard_blank));
    EXPECT_EQ(text, hard_blank ? "two" : "\xFFtwo");
  }
  EXPECT_TRUE(ReplyText(Charset::kCp437).HasHardBlank());
  for (Charset set :
       {Charset::kUtf8, Charset::kCp850, Charset::kCp866, Charset::kKoi8R, Charset::kLatin1})
    EXPECT_FALSE(ReplyText(set).HasHardBlank());
}

/// Letters of a few bytes each, one column wide: Cyrillic, Latin with a
/// combining accent, Greek.
const char* const kNarrow[] = {"\xD0\xB6", "e\xCC\x81", "\xCE\xBB", "\xC3\xA4"};

/// The text with each ASCII letter made one of `kNarrow`.
std::string Widened(const std::string& ascii) {
  std::string out;
  for (char c : ascii) out += c >= 'a' && c <= 'z' ? kNarrow[(c - 'a') % 4] : std::string(1, c);
  return out;
}

struct Utf8Wrap : ::testing::Test {
  Utf8Wrap() { run.charset = Charset::kUtf8; }
  Lines Flush(std::string text, int margin, const std::string& prefix, int indent) {
    run.Writer().Flush(text, margin, prefix, false, indent);
    return run.Complete();
  }
  testing::EngineRun run;
};

// Characters of several bytes that take one column wrap where the same text
// of ASCII letters does, however the line and the margin fall.
TEST_F(Utf8Wrap, NarrowCharactersWrapAsASCIIDoes) {
  const std::string words =
      "the quick brown fox jumps over the lazy dog and an extraordinarilylongwordthatgoeson "
      "a b c  two  blanks kept";
  const std::string prefix = Widened("jm") + ">";
  for (int margin : {9, 12, 20, 33, 72}) {
    testing::EngineRun ascii;
    std::string plain = words;
    ascii.Writer().Flush(plain, margin, "jm>", false, 1);
    Lines expected;
    for (const std::string& line : ascii.Complete()) expected.push_back(Widened(line));
    testing::EngineRun utf8;
    utf8.charset = Charset::kUtf8;
    std::string text = Widened(words);
    utf8.Writer().Flush(text, margin, prefix, false, 1);
    EXPECT_EQ(utf8.Complete(), expected) << margin;
  }
}

// Wide characters take two columns: no line is wider than the margin, and
// none ends while the next word would still have fitted.
TEST_F(Utf8Wrap, WideCharactersCountTwoColumnsAndNoLineEndsEarly) {
  const std::string han = "\xE6\x9D\x8E";                       // 李
  const std::string emoji = "\xF0\x9F\x98\x80";                 // 😀
  const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";  // 🇩🇪
  std::string text;
  for (int i = 0; i < 30; ++i)
    text += (i % 3 == 0 ? han + han : i % 3 == 1 ? emoji : flag + "x") + " ";
  const int margin = 21;
  const Lines lines = Flush(text, margin, "", 0);
  ASSERT_GT(lines.size(), 3u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(text::TextWidth(lines[i]), static_cast<size_t>(margin)) << lines[i];
    EXPECT_TRUE(text::IsValidUtf8(lines[i])) << lines[i];
    if (i + 1 < lines.size()) {
      const std::string next_word = lines[i + 1].substr(0, lines[i + 1].find(' '));
      EXPECT_GT(text::TextWidth(lines[i]) + 1 + text::TextWidth(next_word),
                static_cast<size_t>(margin))
          << lines[i];
    }
  }
}

// A word longer than the line is split, or chomped, between whole characters
// only: an accent stays with its letter, an emoji sequence whole.
TEST_F(Utf8Wrap, LongWordsAreCutBetweenCharacters) {
  const std::string a_umlaut = "a\xCC\x88";  // a + combining diaeresis
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9";  // 👨‍👩
  std::string word;
  for (int i = 0; i < 40; ++i) word += i % 5 == 4 ? family : a_umlaut;
  for (const bool chomp : {false, true}) {
    testing::EngineRun r;
    r.charset = Charset::kUtf8;
    r.ctx.settings.ChompLong = chomp;
    std::string text = word + " tail";
    r.Writer().Flush(text, 12, "", false, 0);
    const Lines lines = r.Complete();
    ASSERT_FALSE(lines.empty());
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(text::TextWidth(line), 12u) << line;
      EXPECT_TRUE(line.empty() || !line.starts_with("\xCC\x88")) << line;
      EXPECT_TRUE(text::IsValidUtf8(line)) << line;
      for (char c : line)
        if (c != ' ') joined.push_back(c);
    }
    // Split, nothing is lost; chomped, the rest of the word only.
    if (!chomp) {
      EXPECT_EQ(joined, word + "tail");
    } else {
      EXPECT_EQ(lines.back(), "tail");
    }
    // Eleven columns to a piece: four letters, the sequence (two), four letters,
    // and the next sequence, which would make twelve, goes on whole.
    EXPECT_EQ(lines.front(), a_umlaut + a_umlaut + a_umlaut + a_umlaut + family + a_umlaut +
                                 a_umlaut + a_umlaut + a_umlaut);
  }
  // A character wider than the whole line still goes out, one to a line.
  EXPECT_EQ(Flush("\xE6\x9D\x8E\xE6\x9D\x8E", 2, "", 0), (Lines{"\xE6\x9D\x8E", "\xE6\x9D\x8E"}));
}

// Quoted text re-wrapped into full lines fills them by columns, not bytes:
// a Cyrillic paragraph is not flushed at half the margin.
TEST(Utf8Engine, ReWrapFillsLinesByColumns) {
  testing::EngineRun run;
  run.charset = Charset::kUtf8;
  run.ctx.options.ReWrap = true;
  run.Quoting("\xD0\x98\xD0\x9C");                                      // ИМ
  const std::string word = "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xBE";  // слово, 5 columns
  for (int i = 0; i < 8; ++i) run.Line(word + " " + word + " " + word);
  run.End();
  const Lines lines = run.Main();
  ASSERT_EQ(lines.size(), 3u);
  // "ИМ> " and 11 words of 5 columns: 4 + 11 * 6 - 1 = 69 columns of 72.
  EXPECT_EQ(text::TextWidth(lines[0]), 69u) << lines[0];
  EXPECT_EQ(text::TextWidth(lines[1]), 69u) << lines[1];
}

}  // namespace
}  // namespace velnor
