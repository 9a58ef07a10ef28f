/*
 * Puts the TmNice step through runs whose files, shell and boxes are fakes, then compares the
 * bytes left in the outputs, the boxes shown and the folder the run ends in. The `tmnice` callback
 * takes the program's place: it acts while the TmNice folder is current, so it can read the
 * request or leave an answer under the bare file name. Settings, `ctx.charset` and the callback
 * must be arranged before `RequestTagline`, since one call does the whole step. Both outputs start
 * out holding "new reply", which makes an added line easy to tell.
 */
#include "postedit/request_tagline.h"

#include <gtest/gtest.h>

#include "platform/host_path.h"
#include "postedit/finish_test_support.h"

namespace velnor {
namespace {

TEST(TmNiceRequestLineTest, SplitsTheNameAtItsFirstBlank) {
  struct Case {
    const char* name;
    const char* line;
  };
  // "Mary Ann  Smith" is cut at index 4: "Mary" is the first name, and the rest keeps its two
  // inner blanks because trimming touches the ends alone. "Sysop" has no blank, so the whole name
  // is the first name and "~L" is still written, with nothing after it.
  for (const Case& c : {Case{"A B", "~TOA B ~FA ~LB"}, Case{"Jane Doe", "~TOJane Doe ~FJane ~LDoe"},
                        Case{"Mary Ann  Smith", "~TOMary Ann  Smith ~FMary ~LAnn  Smith"},
                        Case{"Sysop", "~TOSysop ~FSysop ~L"}})
    EXPECT_EQ(TmNiceRequestLine(c.name), c.line) << c.name;
}

// A run in which TmNice succeeds. Unless a test sets its own callback, the request file comes back
// with two ".!." lines, of which the second must be ignored.
struct RequestTaglineTest : ::testing::Test, testing::FinishingRun {
  // The folder that was current when the callback ran; empty if it has not run.
  std::string ran_in;

  RequestTaglineTest() {
    tmnice = [this](const std::string&, std::string*) {
      ran_in = fp.fs.CurrentDir();
      // The bare name lands in whatever folder is current, by now the TmNice one. The tagline
      // stands on the third line, so the search has to pass the "~TO" line and a blank one first.
      fp.fs.Put(
          "TMAIL.MSG",
          "~TOJane Doe ~FJane ~LDoe\r\n\r\n.!. Cheers, Jane!\r\nmore\r\n.!. not this one\r\n");
      return 0;
    };
  }
  // Read by its full path, so the result does not depend on the folder the step left current.
  std::string Reply() { return fp.fs.Get("/mail/temp2"); }
  /// The complete output, written beside its name until the replacement.
  std::string Complete() { return fp.fs.Get(platform::StagingName("/mail/TM.NRJ")); }
};

TEST_F(RequestTaglineTest, AppendsTheFirstTaglineLineOnceToEachOutput) {
  ASSERT_TRUE(RequestTagline(ctx, "Jane Doe"));
  // The command names the file without a folder, so it finds the request only when the run has
  // already changed to the TmNice folder.
  EXPECT_EQ(fp.shell.commands, std::vector<std::string>{"TMNICE TMAIL.MSG NOWAIT /70"});
  EXPECT_EQ(ran_in, "/tmnice");
  EXPECT_EQ(Reply(), "new reply\r\n.!. Cheers, Jane!\r\n");
  EXPECT_EQ(Complete(), "new reply\r\n.!. Cheers, Jane!\r\n");
  EXPECT_FALSE(fp.fs.Exists("/tmnice/TMAIL.MSG"));
  EXPECT_EQ(fp.fs.CurrentDir(), "/mail");
  EXPECT_TRUE(fp.kit.reported.empty());
}

TEST_F(RequestTaglineTest, TheTaglineIsWrittenInTheRepliesSet) {
  struct Case {
    text::Charset reply;
    std::string given, written;
    bool box;
  };
  // In the first case C3 BC, C3 9F and C3 A9 shrink to the single bytes 81, E1 and 82, while E4 B8
  // AD has no place in code page 437 and becomes "?". In the second, 81 cannot begin a UTF-8
  // character, which tells the line from UTF-8.
  for (const Case& c : {
           // UTF-8 into code page 437: converted, and the box for what it lacks.
           Case{text::Charset::kCp437, ".!. Gr\xC3\xBC\xC3\x9F\xC3\xA9 \xE4\xB8\xAD",
                ".!. Gr\x81\xE1\x82 ?", true},
           // Code page 437 into a UTF-8 reply.
           Case{text::Charset::kUtf8,
                ".!. Gr\x81\xE1"
                "e",
                ".!. Gr\xC3\xBC\xC3\x9F"
                "e",
                false},
           // Already in the reply's set: byte for byte.
           Case{text::Charset::kCp866, ".!. \x8F\xE0\xA8", ".!. \x8F\xE0\xA8", false},
       }) {
    ctx.charset = c.reply;
    // One run serves all the cases, so a box left from the case before would be counted for this
    // one.
    fp.kit.reported.clear();
    tmnice = [&](const std::string&, std::string*) {
      fp.fs.Put("TMAIL.MSG", "~TOJane Doe ~FJane ~LDoe\r\n\r\n" + c.given + "\r\n");
      return 0;
    };
    ASSERT_TRUE(RequestTagline(ctx, "Jane Doe"));
    const std::string reply = Reply();
    // Each pass appends another tagline to the same "temp2"; searching from the end picks the one
    // just written.
    EXPECT_EQ(reply.substr(reply.rfind(".!.")), c.written + "\r\n") << c.given;
    EXPECT_EQ(fp.kit.reported.empty(), !c.box) << c.given;
  }
}

TEST_F(RequestTaglineTest, WritesTheRequestTmNiceIsGiven) {
  std::string request;
  tmnice = [&](const std::string&, std::string*) {
    // The request has to be caught here, while TmNice would be running: `AskTmNice` deletes the
    // file before it returns.
    request = fp.fs.Get("TMAIL.MSG");
    return 0;
  };
  ASSERT_TRUE(RequestTagline(ctx, "Jane Doe"));
  EXPECT_EQ(request,
            "~TOJane Doe ~FJane ~LDoe\r\n\r\nThis is a fake file, solely to get a tagline\r\n");
  EXPECT_EQ(Reply(), "new reply\r\n") << "no .!. line, nothing added";
  EXPECT_TRUE(fp.kit.reported.empty()) << "a TmNice without a tagline is not an error";
}

TEST_F(RequestTaglineTest, NoRunTmNiceLeavesTheRequestForLater) {
  ctx.settings.NoRunTmNice = true;
  ASSERT_TRUE(RequestTagline(ctx, "Sysop"));
  EXPECT_TRUE(fp.shell.commands.empty());
  // The blank line and the filler are left out too, and the file stays, because its deletion
  // belongs to `AskTmNice`, which is not reached.
  EXPECT_EQ(fp.fs.Get("/tmnice/TMAIL.MSG"), "~TOSysop ~FSysop ~L\r\n");
  EXPECT_EQ(Reply(), "new reply\r\n");
  EXPECT_EQ(fp.fs.CurrentDir(), "/mail");
}

TEST_F(RequestTaglineTest, GoesBackToTheFolderTheRunStartedIn) {
  // Not to a TerMailLocation elsewhere: the run's files are not there.
  fp.fs.MakeDir("/termail");
  // With the starting folder known, `ReturnToTerMailLocation` does not consult the setting, so
  // another folder, a missing one, "." and an empty value must all end alike.
  for (const char* location : {"C:\\TERMAIL", "C:\\NOWHERE", ".", ""}) {
    fp.fs.ChangeDir("/mail", nullptr);
    ctx.settings.TerMailLocation = location;
    ASSERT_TRUE(RequestTagline(ctx, "Jane Doe"));
    EXPECT_EQ(fp.fs.CurrentDir(), "/mail") << location;
  }
}

// Each failure is reported, adds nothing, and leaves the run in its folder.
TEST(RequestTaglineFailureTest, IsReportedAndTheRunGoesOn) {
  using Run = testing::FinishingRun;
  struct Case {
    const char* name;
    std::function<void(Run&)> arrange;
    // Looked for anywhere in the boxes, so it may be part of a line.
    const char* message;
  };
  const std::vector<Case> cases = {
      {"missing location", [](Run& r) { r.ctx.settings.TmNiceLocation = "\\GONE"; },
       "Unable to change to the TmNice folder \\GONE"},
      {"request unwritable", [](Run& r) { r.fp.fs.Break("/tmnice/TMAIL.MSG"); },
       "Unable to write the TmNice request file TMAIL.MSG"},
      {"not found",
       [](Run& r) {
         // A negative status takes its reason from `err`; a positive one, as the 3 of the next
         // case, is worded from the number.
         r.tmnice = [](const std::string&, std::string* err) {
           *err = "TMNICE: command not found";
           return -1;
         };
       },
       "TMNICE: command not found"},
      {"failed", [](Run& r) { r.tmnice = [](const std::string&, std::string*) { return 3; }; },
       "it ended with status 3"},
      {"file removed",
       [](Run& r) {
         // Status 0 alone is not enough: the step then opens the request file, and its absence is
         // a failure of its own.
         r.tmnice = [&r](const std::string&, std::string*) {
           r.fp.fs.Delete("TMAIL.MSG", nullptr);
           return 0;
         };
       },
       "TmNice left no request file TMAIL.MSG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Run run;
    c.arrange(run);
    ASSERT_TRUE(RequestTagline(run.ctx, "Jane Doe"));
    EXPECT_EQ(run.fp.fs.Get("/mail/temp2"), "new reply\r\n");
    EXPECT_EQ(run.fp.fs.CurrentDir(), "/mail");
    // Joined into one text, since the message may stand in the first line of a box or in the
    // reason below it.
    std::string all;
    for (const auto& l : run.fp.kit.reported) all += l + "|";
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
    EXPECT_NE(all.find("without a TmNice tagline"), std::string::npos) << all;
  }
}

TEST_F(RequestTaglineTest, NeverWritesTheRequestOverTheRunsOwnFiles) {
  // The older mail reader's names: reply and request file share a name.
  ctx.settings.TmNiceLocation = ".";
  // "." and "tm.msg" combine to ".\tm.msg", which leads to "TM.MSG" although the letters differ in
  // case.
  ctx.settings.TmNiceFile = "tm.msg";
  ASSERT_TRUE(RequestTagline(ctx, "Jane Doe"));
  EXPECT_EQ(fp.fs.Get("/mail/TM.MSG"), "old reply\r\n");
  EXPECT_TRUE(fp.shell.commands.empty());
  ASSERT_FALSE(fp.kit.reported.empty());
  EXPECT_EQ(fp.kit.reported[0], "The TmNice request file tm.msg is a file of this run");
}

TEST(RequestTaglineOwnFilesTest, AreKnownByWhereTheNameLeadsFromTheTmNiceFolder) {
  // Written from the TmNice folder, these names would have truncated the
  // reply (and so lost it, its backup being made from it) or the outputs.
  for (const char* request :
       {"..\\mail\\TM.MSG", "\\MAIL\\tm.msg", "..\\MAIL\\.\\TM.NRJ", "C:\\mail\\temp2"}) {
    // The first and third names are joined to "\TMNICE" and climb back out of it; the second is
    // rooted and used as it stands. For the last, keeping or dropping "C:" leads to the same file.
    SCOPED_TRACE(request);
    testing::FinishingRun run;
    run.ctx.settings.TmNiceFile = request;
    ASSERT_TRUE(RequestTagline(run.ctx, "Jane Doe"));
    EXPECT_EQ(run.fp.fs.Get("/mail/TM.MSG"), "old reply\r\n");
    EXPECT_EQ(run.fp.fs.Get("/mail/temp2"), "new reply\r\n");
    EXPECT_EQ(run.fp.fs.Get(platform::StagingName("/mail/TM.NRJ")), "new reply\r\n");
    EXPECT_TRUE(run.fp.shell.commands.empty());
    ASSERT_FALSE(run.fp.kit.reported.empty());
    EXPECT_EQ(run.fp.kit.reported[0],
              std::string("The TmNice request file ") + request + " is a file of this run");
  }
}

TEST_F(RequestTaglineTest, NoFolderToGoBackToStopsTheRun) {
  ctx.start_dir = "/vanished";
  ctx.settings.TerMailLocation = "";
  EXPECT_FALSE(RequestTagline(ctx, "Jane Doe"));
  // The callback did supply a tagline, but the step returns before appending it.
  EXPECT_EQ(Reply(), "new reply\r\n");
}

}  // namespace
}  // namespace velnor
