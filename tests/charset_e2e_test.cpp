// Whole runs of the real program on replies in other character sets: a UTF-8
// reply quoted and wrapped by display columns, a CP866 reply whose set comes
// from its CHRS kludge, and a UTF-8 tagline file going into a code page 437
// reply.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "platform/fakes/host_files.h"
#include "platform/fakes/scratch_dir.h"
#include "text/display_width.h"
#include "text/grapheme.h"
#include "text/transcode.h"
#include "text/utf8.h"

namespace velnor {
namespace {

namespace fs = std::filesystem;
using platform::ScratchDir;
using text::TextWidth;

constexpr std::size_t kMargin = 72;
const std::string kQuote = std::string(71, '-') + "QUOTE-";

/// A folder with the usual settings (and `extra` among them) and the reply;
/// the run is headless, as a script starts it.
struct RealRun {
  explicit RealRun(const std::string& extra) {
    std::string cfg = platform::ReadHostFile(platform::SourceDir() /
                                             "tests/fixtures/finish/org_style2/VELNOR.CFG");
    cfg.insert(cfg.find("' Below"), extra);
    ScratchDir::Put("VELNOR.CFG", cfg);
    fs::create_directory("TMNICE");
    fs::create_directory("VELNOR2");
  }
  int Go(const std::string& reply) {
    ScratchDir::Put("TM.MSG", reply);
    const std::string bin = BuildDir() + "/velnor2";
    return std::system(("'" + bin + "' < /dev/null > out 2> err").c_str());
  }
  std::vector<std::string> Reply() const { return CrLfLines(ScratchDir::Get("TM.MSG")); }
  ScratchDir dir;
};

std::string Header(const std::string& author) {
  return "~CD 3-Mar-97 ~CT 20:15:00 ~SU Re: Test ~MT Ann Other ~FR Ann Other ~OD 2-Mar-97 "
         "~OM 11:02:45 ~OS Test ~OT Ann Other ~IR\r\n~ORG " +
         author + "\r\n";
}

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string FirstWord(std::string_view text) {
  return std::string(text.substr(0, text.find(' ')));
}

TEST(CharsetEndToEnd, AUtf8ReplyIsQuotedAndWrappedByWhatTheEyeSees) {
  RealRun run("Charset: UTF-8\r\n");
  const std::string german = Repeat("Grüße aus Köln, schöne Äpfel für Jürgen. ", 5);
  const std::string russian = Repeat("Привет из Москвы, как дела у тебя? ", 5);
  const std::string chinese = Repeat("我们今天去北京看长城和故宫", 8);  // one long word
  const std::string emoji = Repeat("Party 🎉 time 👍🏽 with 🇩🇪 flags ", 5);
  const std::string decomposed = Repeat("e\xCC\x81te\xCC\x81 ", 20);  // été, accents apart
  const std::vector<std::string> paragraphs = {german, russian, chinese, emoji, decomposed};
  std::string reply = Header("Jürgen Möller") + "Hallo#OFROM,\r\n\r\n" + kQuote + "\r\n";
  for (const std::string& p : paragraphs) reply += p + "\r\n\r\n";
  reply += kQuote + "\r\n\r\nDanke schön.\r\n";
  ASSERT_EQ(run.Go(reply), 0) << ScratchDir::Get("err");
  EXPECT_EQ(ScratchDir::Get("err"), "");

  const std::string out = ScratchDir::Get("TM.MSG");
  EXPECT_TRUE(text::IsValidUtf8(out));
  const std::vector<std::string> lines = CrLfLines(out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Hallo Jürgen Möller,");
  EXPECT_EQ(lines.back(), "Danke schön.");
  // The quoted paragraphs, in order, each line "JM> " and its text.
  std::vector<std::vector<std::string>> quoted(1);
  for (const std::string& line : lines) {
    if (line.starts_with("JM> ")) {
      quoted.back().push_back(line.substr(4));
    } else if (!quoted.back().empty()) {
      quoted.emplace_back();
    }
    EXPECT_LE(TextWidth(line), kMargin) << line;
  }
  if (quoted.back().empty()) quoted.pop_back();
  ASSERT_EQ(quoted.size(), paragraphs.size()) << out;
  for (std::size_t p = 0; p < paragraphs.size(); ++p) {
    const std::vector<std::string>& got = quoted[p];
    std::string joined;
    for (std::size_t i = 0; i < got.size(); ++i) {
      joined += got[i];
      if (i + 1 == got.size()) break;
      const bool split = got[i].find(' ') == std::string::npos;
      if (split) {
        // A piece of a long word stops only where the next character would
        // pass the line's width less one.
        const std::string next(got[i + 1].substr(0, text::ClusterEnd(got[i + 1], 0)));
        EXPECT_GT(4 + TextWidth(got[i]) + TextWidth(next), kMargin - 1) << got[i];
      } else {
        // No line ends while the next word would still have fitted.
        joined += ' ';
        EXPECT_GT(4 + TextWidth(got[i]) + 1 + TextWidth(FirstWord(got[i + 1])), kMargin) << got[i];
      }
    }
    std::string expected = paragraphs[p];
    while (expected.ends_with(' ')) expected.pop_back();
    EXPECT_EQ(joined, expected) << p;
  }
}

TEST(CharsetEndToEnd, ACp866ReplyTakesItsSetFromItsKludge) {
  RealRun run("Charset: AUTO\r\n");
  auto cp866 = [](const std::string& utf8) {
    return text::EncodeText(utf8, text::Charset::kCp866).bytes;
  };
  // The user's own line has a no-break space, byte 255 of CP866.
  const std::string own = cp866("Спасибо,") + "\xFF" + cp866("Юрий! Всё ясно.");
  const std::string reply = Header(cp866("Юрий Михайлов")) + "\r\n" + kQuote +
                            "\r\n@CHRS: CP866 2\r\n" + cp866(Repeat("Привет из Москвы. ", 8)) +
                            "\r\n" + kQuote + "\r\n\r\n" + own + "\r\n";
  ASSERT_EQ(run.Go(reply), 0) << ScratchDir::Get("err");
  const std::vector<std::string> lines = run.Reply();
  ASSERT_GE(lines.size(), 4u);
  const std::string initials = cp866("ЮМ> ");
  EXPECT_TRUE(lines[1].starts_with(initials)) << lines[1];
  EXPECT_TRUE(lines[2].starts_with(initials)) << lines[2];
  for (const std::string& line : lines) EXPECT_LE(line.size(), kMargin) << line;
  EXPECT_EQ(lines.back(), own);  // unchanged, byte for byte
  // The run after the edit is told the set.
  EXPECT_TRUE(ScratchDir::Get("VSIG.STT").ends_with("\r\nCP866\r\n"));
}

TEST(CharsetEndToEnd, AUtf8TaglineGoesIntoACodePage437Reply) {
  RealRun run("");
  ScratchDir::Put("VELNOR2/TAGLINES", "Taglines\r\nGrüße aus Köln – 5 €\r\n");
  ASSERT_EQ(run.Go(Header("Ann Other") + "Hello.\r\n#TAGLINE\r\n"), 0) << ScratchDir::Get("err");
  EXPECT_EQ(ScratchDir::Get("err").find("Sorry"), std::string::npos) << ScratchDir::Get("err");
  const std::vector<std::string> lines = run.Reply();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "VN2 Gr\x81\xE1"
            "e aus K\x94ln - 5 EUR");
}

}  // namespace
}  // namespace velnor
