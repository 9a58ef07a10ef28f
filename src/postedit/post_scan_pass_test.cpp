/*
 * Runs the whole "/FIN" run on in-memory files to check the second pass over the edited reply. A
 * test puts the postscript's name in state[11], which PostEdit writes as the twelfth line of
 * "VSIG.STT", and saves the reply, which also marks it as edited; an unedited one would be
 * restored from the backup and not reach the pass. Control then goes through the quote check and
 * PostScanPass to FinishRun. The outcome is read from the files left behind and the lines the fake
 * kit reported.
 */
#include "postedit/post_scan_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "postedit/post_edit_test_support.h"

namespace velnor {
namespace {

using testing::AfterProcessing;

bool Reported(const AfterProcessing& run, const std::string& line) {
  const auto& r = run.fp.kit.reported;
  return std::find(r.begin(), r.end(), line) != r.end();
}

// Both files hold directives to show the difference. The reply's lines go in as kReply: #SUBJECT
// is filled in, but the ~ fields, ##IGNORE, the leading $ and #INCLUDE come out as typed. The
// postscript's go in as kInsertedFile, where the directives work and a leading $ is dropped and
// keeps #SUBJECT from being replaced.
TEST(PostScanPass, TheReplyIsTextThePostscriptATemplate) {
  AfterProcessing run;
  run.state[11] = "PS.TXT";
  run.fp.fs.Put("VELNOR2/SIG.TXT", "-- Ann\r\n");
  run.fp.fs.Put("OTHER.TXT", "not to be appended\r\n");
  run.fp.fs.Put("PS.TXT",
                "##IGNORE\r\n"
                "$#SUBJECT stays as written\r\n"
                "##NORMAL\r\n"
                "P.S. From #FROM: this postscript line is long enough to be wrapped at the "
                "template margin.\r\n"
                "\r\n"
                "#INCLUDE SIG.TXT\r\n");
  // Header fields, directives and "$" in the edited reply are its text.
  run.Edit(
      "About #SUBJECT:\r\n"
      "~SU Changed ~PS OTHER.TXT\r\n"
      "##IGNORE\r\n"
      "$dollar kept\r\n"
      "#INCLUDE SIG.TXT\r\n");
  EXPECT_EQ(run.PostEdit(), kExitOk);
  // The postscript's long line breaks after "wrapped", at 70 characters; " at" would make it 73.
  EXPECT_EQ(run.fp.fs.Get("TM.MSG"),
            "About Re: Lunch:\r\n"
            "~SU Changed ~PS OTHER.TXT\r\n"
            "##IGNORE\r\n"
            "$dollar kept\r\n"
            "#INCLUDE SIG.TXT\r\n"
            "#SUBJECT stays as written\r\n"
            "P.S. From Ann Other: this postscript line is long enough to be wrapped\r\n"
            "at the template margin.\r\n"
            "\r\n"
            "-- Ann\r\n");
  // The run context is written again with the processing run's values.
  std::string state;
  for (const std::string& value : run.state) state += value + "\r\n";
  EXPECT_EQ(run.fp.fs.Get("VSIG.STT"), state);
  // Added after the editor closed, it is named where a script sees it.
  EXPECT_EQ(run.fp.kit.reported,
            (std::vector<std::string>{"The postscript file PS.TXT is appended to TM.MSG."}));
}

// VELNOR2 is a folder here, so both names pass the name rules and fail at OpenRead.
// AppendPostscript reports that and returns without marking the file table as failed, so the pass
// still finishes with kExitOk.
TEST(PostScanPass, APostscriptThatCannotBeReadIsReportedAndTheReplyStillWritten) {
  for (const char* name : {"MISSING.TXT", "VELNOR2"}) {
    SCOPED_TRACE(name);
    AfterProcessing run;
    run.state[11] = name;
    run.fp.fs.MakeDir("VELNOR2");
    run.Edit("My answer.\r\n");
    EXPECT_EQ(run.PostEdit(), kExitOk);
    EXPECT_EQ(run.fp.fs.Get("TM.MSG"), "My answer.\r\n");
    EXPECT_EQ(run.fp.kit.reported, (std::vector<std::string>{"Unable to access the postscript file",
                                                             "Which should be:", name}));
  }
}

TEST(PostScanPass, ThePostscriptIsLookedForBesideTheReplyThenInSearchDir) {
  const struct Case {
    const char* beside;
    const char* searched;
    const char* appended;
  } cases[] = {
      {"beside\r\n", "searched\r\n", "beside\r\n"},
      {nullptr, "searched\r\n", "searched\r\n"},
  };
  for (const Case& c : cases) {
    AfterProcessing run;
    // The reply stands outside the current folder so that the two places can be told apart: the
    // SIG.TXT of the current folder is in neither result.
    run.settings.TerMailFile = "MAIL\\TM.MSG";
    run.settings.OldFile = "MAIL\\TM.BAK";
    run.fp.fs.Put("MAIL/TM.BAK", AfterProcessing::kUnprocessed);
    // Put directly, since Edit writes TM.MSG in the current folder; the archive attribute is set
    // all the same.
    run.fp.fs.Put("MAIL/TM.MSG", "My answer.\r\n");
    run.state[11] = "sig.txt";
    run.fp.fs.Put("SIG.TXT", "in the current folder\r\n");
    if (c.beside) run.fp.fs.Put("MAIL/SIG.TXT", c.beside);
    run.fp.fs.Put("VELNOR2/SIG.TXT", c.searched);
    EXPECT_EQ(run.PostEdit(), kExitOk);
    EXPECT_EQ(run.fp.fs.Get("MAIL/TM.MSG"), std::string("My answer.\r\n") + c.appended);
  }
}

// A refusal drops the postscript alone: the reply is still written. Comparing the whole reported
// list shows that the reason is given once. Case makes no difference to the match, so "tm.bak" is
// known as TM.BAK.
TEST(PostScanPass, APostscriptNameOutsideTheReplysMaterialIsRefusedAndSaidOnce) {
  const std::string plain = "Only a plain file name counts, without folder or drive.";
  const std::pair<std::string, std::string> cases[] = {
      {"/etc/passwd", plain},
      {"..\\PRIVATE.TXT", plain},
      {"C:PRIVATE.TXT", plain},
      {"VELNOR2\\SIG.TXT", plain},
      {"..", plain},
      {"NUL", "It is the null device, not a file."},
      {"TM.MSG", "It is one of the run's own files: TM.MSG."},
      {"tm.bak", "It is one of the run's own files: TM.BAK."},
      {"temp2", "It is one of the run's own files: temp2."},
      {"TM.NRJ", "It is one of the run's own files: TM.NRJ."},
      {"VSIG.STT", "It is one of the run's own files: VSIG.STT."},
      {"VELNOR.CFG", "It is one of the run's own files: VELNOR.CFG."},
      {"RE_EDIT", "It is one of the run's own files: RE_EDIT."},
      {".velnor2-new-TM.MSG", "It is one of the run's own files."},
      // A file of the search folder that is the reply under another name.
      {"LINK.TXT", "It is one of the run's own files: TM.MSG."},
  };
  for (const auto& [name, why] : cases) {
    SCOPED_TRACE(name);
    AfterProcessing run;
    run.state[11] = name;
    run.Edit("My answer.\r\n");
    run.fp.fs.Put("PRIVATE.TXT", "private\r\n");
    // Linked after Edit, so that LINK.TXT is the saved reply itself and is caught by the file it
    // is, not by its name.
    run.fp.fs.Link("TM.MSG", "VELNOR2/LINK.TXT");
    EXPECT_EQ(run.PostEdit(), kExitOk);
    EXPECT_EQ(run.fp.fs.Get("TM.MSG"), "My answer.\r\n");
    EXPECT_EQ(run.fp.kit.reported,
              (std::vector<std::string>{"This postscript file is not used:", name, why}));
  }
}

TEST(PostScanPass, ARunContextSomeoneElseMayHaveWrittenIsNotUsed) {
  const struct Case {
    bool foreign;
    std::uint32_t mode;
    const char* why;
  } cases[] = {
      {true, 0644, "The run-context file VSIG.STT belongs to another user,"},
      {false, 0664, "The run-context file VSIG.STT may be written by group or others,"},
      {false, 0602, "The run-context file VSIG.STT may be written by group or others,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    AfterProcessing run;
    run.state[11] = "PS.TXT";
    run.fp.fs.Put("PS.TXT", "appended\r\n");
    run.Edit("About #SUBJECT.\r\n");
    std::string lines;
    for (const std::string& value : run.state) lines += value + "\r\n";
    // PostEdit writes VSIG.STT only when there is none, so this one keeps the mode and owner set
    // below.
    run.fp.fs.Put("VSIG.STT", lines);
    run.fp.fs.SetMode("VSIG.STT", c.mode, nullptr);
    if (c.foreign) run.fp.fs.GiveToAnotherUser("VSIG.STT");
    // The reply is still processed, with no value from the file.
    EXPECT_EQ(run.PostEdit(), kExitOk);
    // Without the values #SUBJECT becomes empty text, and the postscript named in the file is not
    // appended.
    EXPECT_EQ(run.fp.fs.Get("TM.MSG"), "About .\r\n");
    EXPECT_EQ(run.fp.kit.reported,
              (std::vector<std::string>{
                  c.why, "so this run takes no postscript, language or header values from it."}));
    // Written afresh, it is the user's own again.
    EXPECT_FALSE(run.fp.fs.Stat("VSIG.STT").foreign);
    // 022 covers the write bits of group and others: 0664 has 020 of it and 0602 has 002.
    EXPECT_EQ(run.fp.fs.Stat("VSIG.STT").mode & 022, 0u);
  }
}

TEST(PostScanPass, RepliesLargerThan64000BytesAreWarnedOf) {
  const std::string line = std::string(78, 'x') + "\r\n";
  for (size_t extra : {0, 1}) {
    AfterProcessing run;
    std::string reply;
    for (int i = 0; i < 800; ++i) reply += line;  // 64000 bytes
    // One byte more gives 64001, the first size above the limit; at 64000 no warning is shown.
    reply.insert(0, extra, 'y');
    run.Edit(reply);
    EXPECT_EQ(run.PostEdit(), kExitOk);
    EXPECT_EQ(Reported(run, "** WARNING **"), extra == 1) << reply.size();
    if (extra) {
      EXPECT_EQ(
          run.fp.kit.reported,
          (std::vector<std::string>{
              "** WARNING **", "The file input into Velnor 2 is larger than 64 thousand bytes.",
              "This means that the output is likely to be too big",
              "for TerMail to handle! - You have been warned!"}));
      // Four lines centred on row 10, column 35, in the highlight colour.
      const auto& box = run.fp.kit.opened.back();
      EXPECT_EQ(box.top, 7);
      EXPECT_EQ(box.colour, kColourDisplay.HighlightColour);
    }
    // The edited text is now the backup, in place of the unprocessed reply.
    EXPECT_EQ(run.fp.fs.Get("TM.BAK"), reply);
  }
}

// A reply without text has no quote share to judge, so the quote check lets it through, and saving
// it still counts as an edit. The empty postscript opens without error and is reported as
// appended, although it adds nothing.
TEST(PostScanPass, EmptyFilesContributeNoLines) {
  AfterProcessing run;
  run.state[11] = "PS.TXT";
  run.fp.fs.Put("PS.TXT", "");
  run.Edit("");
  EXPECT_EQ(run.PostEdit(), kExitOk);
  EXPECT_TRUE(run.fp.fs.Exists("TM.MSG"));
  EXPECT_EQ(run.fp.fs.Get("TM.MSG"), "");
  EXPECT_EQ(run.fp.fs.Get("TM.BAK"), "");
  EXPECT_EQ(run.fp.kit.reported,
            (std::vector<std::string>{"The postscript file PS.TXT is appended to TM.MSG."}));
}

}  // namespace
}  // namespace velnor
