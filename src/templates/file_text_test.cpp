#include "templates/file_text.h"

#include "templates/template_test_fixture.h"

namespace velnor {
namespace {

using Lines = std::vector<std::string>;
using text::Charset;

const std::string kGruesse =
    "Gr\xC3\xBC\xC3\x9F"
    "e";                                                         // Grüße
const std::string kEuro = "\xE2\x82\xAC";                        // €
const std::string kHan = "\xE4\xB8\xAD";                         // 中
const std::string kPrivet = "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2";  // прив

class FileTextTest : public TemplateTest {
 protected:
  Lines Insert(Charset reply, const std::string& file) {
    ctx.charset = reply;
    fp.fs.Put("VELNOR2/IN.TXT", file);
    Feed({"#INCLUDE IN.TXT"});
    return Output();
  }
};

// A file says its set by a byte-order mark or by being UTF-8 beyond ASCII;
// otherwise it is in the reply's set and goes in byte for byte.
TEST_F(FileTextTest, InsertedFilesComeInTheReplysSet) {
  const struct {
    Charset reply;
    std::string file;
    Lines out;
  } cases[] = {
      {Charset::kCp437,
       kGruesse + " 5 " + kEuro + "\r\n",
       {"Gr\x81\xE1"
        "e 5 EUR"}},
      {Charset::kCp437,
       "\xEF\xBB\xBF"
       "plain\r\n",
       {"plain"}},
      {Charset::kCp437,
       "Gr\x81\xE1"
       "e \xFE\r\n",
       {"Gr\x81\xE1"
        "e \xFE"}},
      {Charset::kCp866, kPrivet + "\r\n", {"\xAF\xE0\xA8\xA2"}},
      {Charset::kKoi8R, kPrivet + "\r\n", {"\xD0\xD2\xC9\xD7"}},
      {Charset::kKoi8R, "\xD0\xD2\xC9\xD7\r\n", {"\xD0\xD2\xC9\xD7"}},
      {Charset::kUtf8, kGruesse + " " + kHan + "\r\n", {kGruesse + " " + kHan}},
      // Not UTF-8: code page 437, FidoNet's usual set, converted.
      {Charset::kUtf8,
       "Gr\x81\xE1"
       "e\r\n",
       {kGruesse}},
      {Charset::kUtf8, "\xEF\xBB\xBF" + kGruesse + "\r\n", {kGruesse}},
  };
  for (const auto& c : cases) {
    fp.kit.reported.clear();
    ResetEngine();
    ctx.files.CloseAll();
    ctx.files.OpenWrite(kWorkFile, kWorkFileName);
    ctx.files.OpenWrite(kCompleteFile, ctx.settings.NoRejectFile);
    EXPECT_EQ(Insert(c.reply, c.file), c.out) << c.file;
    EXPECT_TRUE(fp.kit.reported.empty()) << c.file;
  }
}

// What the reply's set has no character and no stand-in for becomes "?",
// and one box names the file, the line and the first such character.
TEST_F(FileTextTest, ACharacterTheSetLacksIsReportedOnce) {
  const Lines out =
      Insert(Charset::kCp437, "ok\r\nsee " + kHan + kHan + "\r\nand " + kHan + "\r\n");
  EXPECT_EQ(out, (Lines{"ok", "see ??", "and ?"}));
  EXPECT_EQ(fp.kit.reported, (Lines{"Sorry!  CP437 has no character for some of the text of",
                                    "IN.TXT", "", "The first is on line 2, column 5: U+4E2D.",
                                    "Each such character is written as \"?\"."}));
}

TEST_F(FileTextTest, AUtf8TaglineGoesIntoACodePage437Reply) {
  fp.fs.Put("VELNOR2/TAGLINES", "head\r\n" + kGruesse + " aus K\xC3\xB6ln " + kHan + "\r\n");
  Feed({"#TAGLINE"});
  EXPECT_EQ(Output(), (Lines{"VN2 Gr\x81\xE1"
                             "e aus K\x94ln ?"}));
  // The menu showed it in the screen's code page.
  EXPECT_NE(fp.kit.Row(8).find("Gr\x81\xE1"
                               "e aus K\x94ln"),
            std::string::npos)
      << fp.kit.Row(8);
  ASSERT_EQ(fp.kit.reported.size(), 5u);
  EXPECT_EQ(fp.kit.reported[1], "TAGLINES");
  EXPECT_EQ(fp.kit.reported[3], "The first is on line 2, column 16: U+4E2D.");
}

}  // namespace
}  // namespace velnor
