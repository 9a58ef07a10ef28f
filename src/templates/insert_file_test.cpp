#include "templates/insert_file.h"

#include "engine/header_line.h"
#include "templates/template_test_fixture.h"

namespace velnor {
namespace {

using Lines = std::vector<std::string>;

class InsertFileTest : public TemplateTest {
 protected:
  Lines SkippedBox(const std::string& name) {
    return {"Sorry!  I cannot access the file",    name, "",
            "(Searched in VELNOR2\\" + name + ")", "",   "This file will be skipped.."};
  }
};

TEST_F(InsertFileTest, InsertsNamedFilesTrimmed) {
  fp.fs.Put("velnor2/sig.txt", "-- \r\nJoe");
  Feed({"a", "#INCLUDE  SIG.TXT ", "b", "#INSERTSIG.TXT", "c"});
  EXPECT_EQ(Output(), (Lines{"a", "--", "Joe", "b", "--", "Joe", "c"}));
  EXPECT_TRUE(fp.kit.reported.empty());
}

TEST_F(InsertFileTest, NestedInsertionsContinueInTheOuterFile) {
  fp.fs.Put("VELNOR2/OUTER.TXT", "outer 1\r\n#INCLUDE INNER.TXT\r\nouter 2\r\n");
  fp.fs.Put("VELNOR2/INNER.TXT", "inner #FROM\r\n");
  processor.state.MacroValues[5] = "Joe";
  Feed({"start", "#INCLUDE OUTER.TXT", "end"});
  EXPECT_EQ(Output(), (Lines{"start", "outer 1", "inner Joe", "outer 2", "end"}));
  EXPECT_EQ(processor.state.CurrentInput, 1);
}

TEST_F(InsertFileTest, SelfInclusionStopsAtTheDepthLimit) {
  fp.fs.Put("VELNOR2/LOOP.TXT", "x\r\n#INCLUDE LOOP.TXT\r\n");
  Feed({"#INCLUDE LOOP.TXT", "after"});
  Lines expect(kMaxInsertDepth, "x");
  expect.push_back("after");
  EXPECT_EQ(Output(), expect);
  EXPECT_EQ(fp.kit.reported, SkippedBox("LOOP.TXT"));
  EXPECT_EQ(processor.state.InsertDepth, 0);
}

TEST_F(InsertFileTest, RepeatedSelfInclusionEndsAfterABoundedNumberOfFiles) {
  // Three inclusions a level, sixteen levels deep: 3^16 files unbounded.
  fp.fs.Put("VELNOR2/BOMB.TXT",
            "x\r\n#INCLUDE BOMB.TXT\r\n#INCLUDE BOMB.TXT\r\n#INCLUDE BOMB.TXT\r\n");
  Feed({"#INCLUDE BOMB.TXT", "between", "#INCLUDE BOMB.TXT", "after"});
  Lines expect(kMaxInsertedFiles, "x");
  expect.push_back("between");
  expect.insert(expect.end(), kMaxInsertedFiles, "x");  // each directive has its own allowance
  expect.push_back("after");
  EXPECT_EQ(Output(), expect);
  Lines boxes = SkippedBox("BOMB.TXT"), one = boxes;
  boxes.insert(boxes.end(), one.begin(), one.end());
  EXPECT_EQ(fp.kit.reported, boxes);  // one for each directive, not one for each dead end
  EXPECT_EQ(processor.state.InsertDepth, 0);
}

TEST_F(InsertFileTest, MissingFilesAreReportedAndSkipped) {
  struct Case {
    const char* line;
    const char* name;
  } cases[] = {{"#INCLUDE NONE.TXT", "NONE.TXT"},
               {"#INSERT _RANDOM", "_RANDOM"},
               {"#INCLUDE", ""},
               {"#INCLUDE SUB", "SUB"},
               {"#INSERT_NOSUCHMODE", ""}};
  fp.fs.MakeDir("VELNOR2/SUB");
  for (const auto& c : cases) {
    fp.kit.reported.clear();
    Feed({c.line, "ENDINSERT"});
    EXPECT_EQ(fp.kit.reported, SkippedBox(c.name)) << c.line;
  }
  // Only the list with a blank before "_" left its end line as text.
  EXPECT_EQ(Output(), (Lines{"ENDINSERT", "ENDINSERT", "ENDINSERT", "ENDINSERT"}));
}

TEST_F(InsertFileTest, FilesTheRunWritesAreNeverInserted) {
  // Each would grow by what is read from it and never end.
  ASSERT_TRUE(ctx.files.OpenStaged(kCompleteFile, ctx.settings.NoRejectFile));
  for (const char* name : {"..\\TEMP2", "..\\.velnor2-new-TM.NRJ"}) {
    fp.kit.reported.clear();
    Feed({"text", "", "#INCLUDE " + std::string(name), "after"});
    EXPECT_EQ(fp.kit.reported, SkippedBox(name)) << name;
  }
  EXPECT_EQ(Output(), (Lines{"text", "", "after", "text", "", "after"}));
}

TEST_F(InsertFileTest, RandomListsNeverPickCaretEntries) {
  fp.fs.Put("VELNOR2/A.TXT", "file A\r\n");
  fp.fs.Put("VELNOR2/B.TXT", "file B\r\n");
  fp.random.values = {0.1, 0.2, 0.7};  // entry 1, entry 1, then entry 2
  Feed({"#INSERT_RANDOM", "^A.TXT", "B.TXT", "#ENDINSERT", "next"});
  EXPECT_EQ(Output(), (Lines{"file B", "next"}));
  EXPECT_EQ(fp.random.next, 3u);
}

TEST_F(InsertFileTest, SwitchListsFollowManualChoice) {
  fp.fs.Put("VELNOR2/A.TXT", "file A\r\n");
  fp.fs.Put("VELNOR2/B.TXT", "file B\r\n");
  Lines list = {"#INSERT_SWITCH", "^A.TXT", "B.TXT", "ENDINSERT"};
  fp.random.values = {0.0, 0.9};
  Feed(list);
  EXPECT_EQ(Output(), (Lines{"file B"}));

  processor.state.ManualChoice = true;
  fp.kit.keys = {13};  // Enter on the first entry
  Feed(list);
  EXPECT_EQ(Output(), (Lines{"file B", "file A"}));
  EXPECT_NE(std::find(fp.kit.calls.begin(), fp.kit.calls.end(), "open 7 30 6 23"),
            fp.kit.calls.end());
  EXPECT_NE(fp.kit.Row(8).find("Pick File to insert"), std::string::npos);
  EXPECT_NE(fp.kit.Row(10).find("^A.TXT"), std::string::npos);  // carets are shown
}

TEST_F(InsertFileTest, ManualListsAnswerTheArrows) {
  fp.fs.Put("VELNOR2/A.TXT", "file A\r\n");
  fp.fs.Put("VELNOR2/C.TXT", "file C\r\n");
  for (const char* mode : {"#INCLUDE_MANUAL", "#INCLUDE_MANUEL"}) {
    fp.kit.keys = {-80, -80, 13};
    Feed({mode, "A.TXT", "B.TXT", "^C.TXT", "#ENDINSERT"});
  }
  EXPECT_EQ(Output(), (Lines{"file C", "file C"}));
}

TEST_F(InsertFileTest, ListsThatCannotBeUsed) {
  fp.fs.Put("VELNOR2/A.TXT", "file A\r\n");
  Lines too_long = {"#INSERT_RANDOM"};
  for (int i = 0; i <= kMaxListEntries; ++i) too_long.push_back("A.TXT");
  too_long.push_back("#ENDINSERT");
  too_long.push_back("after");
  const Lines cases[] = {
      {"#INSERT_RANDOM", "#ENDINSERT", "after"},
      {"#INSERT_RANDOM", "^A.TXT", "^B.TXT", "#ENDINSERT", "after"},
      too_long,
  };
  for (const auto& c : cases) {
    fp.kit.reported.clear();
    Feed(c);
    EXPECT_EQ(fp.kit.reported, SkippedBox("")) << c.size();
  }
  EXPECT_EQ(Output(), (Lines{"after", "after", "after"}));

  // A random source stuck on a caret entry gives up instead of hanging.
  fp.kit.reported.clear();
  fp.random.values = {0.0};
  Feed({"#INSERT_RANDOM", "^A.TXT", "A.TXT", "#ENDINSERT"});
  EXPECT_EQ(fp.kit.reported, SkippedBox(""));

  // Without an end line (here a misspelt one) nothing is inserted and the
  // lines stay in the reply, also in an inserted file.
  fp.fs.Put("VELNOR2/PICK.TXT", "#INSERT_RANDOM\r\nA.TXT\r\ntail\r\n");
  const Lines box = {"Sorry!  This list of files to insert has no end line",
                     "(#ENDINSERT or ENDINSERT).", "",
                     "Its lines are kept as text; no file is inserted."};
  for (const Lines& c : {Lines{"#INSERT_RANDOM", "A.TXT", "#endinsert", "after"},
                         Lines{"#INCLUDE PICK.TXT", "after"}}) {
    fp.kit.reported.clear();
    Feed(c);
    EXPECT_EQ(fp.kit.reported, box) << c[0];
  }
  EXPECT_EQ(Output(), (Lines{"after", "after", "after", "A.TXT", "#endinsert", "after", "A.TXT",
                             "tail", "after"}));

  // Nor does a list run into the quoted block up to a later list's end line:
  // the answered message and the text after it stay, and none of its lines
  // names a file to insert.
  const std::string header(kQuoteHeaderLine);
  fp.fs.Put("VELNOR2/SECRET.TXT", "secret\r\n");
  fp.kit.reported.clear();
  State().QuoteInitials = "AO";
  Feed({"#INSERT_RANDOM", "^A.TXT", "#ENDINSERT ", header, "SECRET.TXT", header, "own",
        "#INSERT_RANDOM", "A.TXT", "#ENDINSERT"});
  EXPECT_EQ(fp.kit.reported, box);
  const Lines out = Output();
  EXPECT_EQ(Lines(out.end() - 5, out.end()),
            (Lines{"^A.TXT", "#ENDINSERT", "AO> SECRET.TXT", "own", "file A"}));
}

TEST_F(InsertFileTest, ListInsideAnInsertedFileReadsFromThatFile) {
  fp.fs.Put("VELNOR2/PICK.TXT", "#INSERT_RANDOM\r\nB.TXT\r\n#ENDINSERT\r\ntail\r\n");
  fp.fs.Put("VELNOR2/B.TXT", "file B\r\n");
  Feed({"#INCLUDE PICK.TXT", "B.TXT", "#ENDINSERT"});
  EXPECT_EQ(Output(), (Lines{"file B", "tail", "B.TXT", "#ENDINSERT"}));
}

}  // namespace
}  // namespace velnor
