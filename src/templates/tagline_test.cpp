#include "templates/tagline.h"

#include <algorithm>

#include "core/text.h"
#include "templates/template_test_fixture.h"

namespace velnor {
namespace {

using Lines = std::vector<std::string>;

class TaglineTest : public TemplateTest {
 protected:
  std::string Names(const std::string& text) { return ExpandNameCodes(processor, text); }
  bool Opened(const std::string& call) {
    return std::find(fp.kit.calls.begin(), fp.kit.calls.end(), call) != fp.kit.calls.end();
  }
};

TEST_F(TaglineTest, NameCodes) {
  processor.state.MacroValues[4] = "Jane Q Doe";
  struct Case {
    const char* in;
    const char* out;
  } with_name[] = {
      {"Bye @F!@NL(from @TO)", "Bye Jane!@NL(from Jane Q Doe)"},
      {"@L, @f @l", "Q Doe, Jane Q Doe"},
      {"@Fred @to", "Janered Jane Q Doe"},
      {"a@b @ @nl x@", "a@b @ @nl x@"},
      {"no codes", "no codes"},
  };
  for (const auto& c : with_name) EXPECT_EQ(Names(c.in), c.out) << c.in;
  processor.state.MacroValues[4] = "Sysop";
  EXPECT_EQ(Names("@F|@L|@TO"), "Sysop||Sysop");
  processor.state.MacroValues[4] = "";
  EXPECT_EQ(Names("Bye @F!@NL(from @TO)"), "Bye NO_NAME_PASSED!@NL(from )");
}

TEST_F(TaglineTest, ChosenTaglineIsWrittenWithTheTagId) {
  fp.fs.Put("VELNOR2/TAGLINES", "My taglines\r\nBye @F!@NL(from @TO)@NL\r\n");
  processor.state.MacroValues[4] = "Jane Q Doe";
  fp.clock.seconds = 1234.56;
  Feed({"Regards", "#TAGLINE", "after"});
  EXPECT_EQ(Output(), (Lines{"Regards", "VN2 Bye Jane!", "VN2 (from Jane Q Doe)", "after"}));
  EXPECT_EQ(SplitLines(fp.fs.Get("TM.NRJ")), Output());
  EXPECT_EQ(fp.random.seeds, (std::vector<double>{1234.56}));
  EXPECT_TRUE(Opened("open 5 2 14 36"));  // ten rows, title and rule, frame
  EXPECT_NE(fp.kit.Row(6).find("Pick a tagline"), std::string::npos);
}

TEST_F(TaglineTest, TabDrawsTenOthers) {
  // Bytes 0-5 "head", 6-9 "T1", 10-13 "T2", 14-17 "T3": a position falls into
  // a line and the line after it is the candidate.
  fp.fs.Put("VELNOR2/FUNNY.TAG", "head\r\nT1\r\nT2\r\nT3\r\n");
  std::vector<double> r(10, 0.0);
  r.insert(r.end(), 10, 7.5 / 18);
  fp.random.values = r;
  fp.kit.keys = {9, 13};
  Feed({"#TAGLINE FUNNY.TAG"});
  EXPECT_EQ(Output(), (Lines{"VN2 T2"}));
  EXPECT_EQ(fp.random.next, 20u);
}

TEST_F(TaglineTest, PositionsWrapAndSkipEmptyLines) {
  // T.TAG: 0-5 "head", 6-9 "T1", 10-11 "", 12-15 "T2", 16-19 "T3".
  // S.TAG: 0-5 "head", 6-7 "", 8-11 "T1", 12-13 "", 14-17 "T2". From the start
  // only its empty lines are taken, so a draw from a tagline would come to the
  // end again and again: it takes the next tagline after its position.
  const std::pair<const char*, std::string> files[] = {{"T.TAG", "head\r\nT1\r\n\r\nT2\r\nT3\r\n"},
                                                       {"S.TAG", "head\r\n\r\nT1\r\n\r\nT2\r\n"}};
  for (const auto& [name, text] : files) fp.fs.Put(name, text);
  struct Case {
    int file;
    double position;
    const char* chosen;
  } cases[] = {
      // After "T1" comes "", so "T2" is skipped too; the last line wraps to
      // the start, whose first line is never taken.
      {0, 0, "T1"},  {0, 5, "T1"}, {0, 6, "T3"}, {0, 10, "T2"}, {0, 11, "T2"}, {0, 13, "T3"},
      {0, 17, "T1"}, {1, 0, "T1"}, {1, 6, "T1"}, {1, 9, "T2"},  {1, 12, "T2"}, {1, 15, "T1"},
  };
  for (const auto& c : cases) {
    const auto& [name, text] = files[c.file];
    ASSERT_TRUE(ctx.files.OpenRead(7, name));
    const TaglineFile file{7, static_cast<std::int64_t>(text.size())};
    fp.random.values = {c.position / static_cast<double>(text.size())};
    fp.random.next = 0;
    TaglineCandidates out;
    ASSERT_TRUE(PickRandomTaglines(processor, file, out)) << name << " " << c.position;
    EXPECT_EQ(out.full[1], c.chosen) << name << " " << c.position;
    EXPECT_EQ(out.full[10], c.chosen) << name << " " << c.position;
    ctx.files.Close(7);
  }
}

TEST_F(TaglineTest, LongTaglineIsShortInTheMenuAndWrappedInTheReply) {
  std::string words;
  while (words.size() < 100) words += "word" + std::to_string(words.size()) + " ";
  words = words.substr(0, 100);
  fp.fs.Put("VELNOR2/TAGLINES", "head\r\n" + words + "\r\n");
  Feed({"#TAGLINE"});
  EXPECT_NE(fp.kit.Row(8).find(words.substr(0, 70)), std::string::npos);
  EXPECT_EQ(fp.kit.Row(8).find(words.substr(0, 71)), std::string::npos);
  Lines out = Output();
  ASSERT_EQ(out.size(), 2u);
  std::string joined;
  for (const auto& l : out) {
    EXPECT_EQ(l.substr(0, 4), "VN2 ");
    EXPECT_LE(l.size(), 72u);
    joined += l.substr(4) + " ";
  }
  EXPECT_EQ(joined, std::string(TrimRightView(words)) + " ");
}

TEST_F(TaglineTest, FilesWithoutAUsableTaglineAreReported) {
  fp.fs.Put("VELNOR2/EMPTY.TAG", "");
  fp.fs.Put("VELNOR2/ONE.TAG", "only a heading\r\n");
  fp.fs.Put("VELNOR2/GAPS.TAG", "head\r\n\r\n\r\n");
  const char* files[] = {"MISSING.TAG", "EMPTY.TAG", "ONE.TAG", "GAPS.TAG"};
  for (const char* f : files) {
    fp.kit.reported.clear();
    fp.random.values = {0.0};  // into "head": the empty line, then past the end twice
    fp.random.next = 0;
    Feed({"#TAGLINE " + std::string(f), "after"});
    ASSERT_EQ(fp.kit.reported.size(), 6u) << f;
    EXPECT_EQ(fp.kit.reported[1], f);
  }
  EXPECT_EQ(Output(), (Lines{"after", "after", "after", "after"}));
}

TEST_F(TaglineTest, BlanksAfterTheDirectiveMeanTheDefaultFile) {
  fp.fs.Put("VELNOR2/TAGLINES", "head\r\nDefault tagline\r\n");
  Feed({"#TAGLINE   "});
  EXPECT_EQ(Output(), (Lines{"VN2 Default tagline"}));
}

}  // namespace
}  // namespace velnor
