#include "driver/program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "driver/colours.h"
#include "driver/pre_edit_run.h"
#include "platform/fakes/fake_platform.h"
#include "platform/host_path.h"
#include "platform/keyboard.h"

namespace velnor {
namespace {

// Tests override a setting by adding a second line for it at the end, which wins over the one
// given here.
constexpr const char* kConfig =
    "Margin: 72\r\n"
    "TemplateMargin: 72\r\n"
    "Phazer: 4\r\n"
    "LookLevel: 5\r\n"
    "TerMailFile: TM.MSG\r\n"
    "OldFile: TM.BAK\r\n"
    "NoRejectFile: TM.NRJ\r\n"
    "SearchDir: VELNOR2\r\n"
    "ForceBlank: Yes\r\n"
    "PreScan: Yes\r\n"
    "Reject: * Origin:\r\n"
    "Reject: ---\r\n";

// Thirteen lines: header fields, a greeting, a quoted block between two QUOTE rules, and the
// answer. The block holds an older quote and two lines with the Reject texts. Several tests expect
// 13 shift queries for one full pass, so adding a line here changes their numbers.
constexpr const char* kReply =
    "~OF John Q Public ~IR ~SU Lunch\r\n"
    "Hello John,\r\n"
    "\r\n"
    "-----------------------------------------------------------------------QUOTE-\r\n"
    "Are we still on for lunch tomorrow? I was thinking of the new place\r\n"
    "down the road.\r\n"
    "\r\n"
    "JD> Bring the umbrella.\r\n"
    "--- TerMail\r\n"
    " * Origin: Somewhere (1:2/3)\r\n"
    "-----------------------------------------------------------------------QUOTE-\r\n"
    "\r\n"
    "Yes, see you there.\r\n";

/// The shift state, answered by the test; counts the queries made while the
/// outputs are open (the driver's test after each line).
class ProbeShift final : public platform::ShiftState {
 public:
  int Query() override { return answer ? answer() : 0; }
  std::function<int()> answer;
};

class Program : public ::testing::Test {
 protected:
  Program() {
    fp.fs.Put("VELNOR.CFG", kConfig);
    // Queries made before the outputs are open get 0 and are not counted, so the start of a run
    // sees no key held. The count is raised before the call, so on_line gets 1 after the first
    // line, and it runs on through a restart.
    shift.answer = [this] {
      if (!ctx.files.IsOpen(2)) return 0;
      ++line_queries;
      return on_line ? on_line(line_queries) : 0;
    };
  }
  int Run(const std::string& command_line = "") {
    ctx.command_line = command_line;
    return RunProgram(ctx).code;
  }
  // Names and contents of the whole fake disk, so that one comparison also catches a file left
  // over or missing.
  std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> all;
    for (const auto& name : fp.fs.List("/")) all[name] = fp.fs.Get(name);
    return all;
  }
  // Counts exact matches among the calls recorded so far, over every run made on this fixture.
  int Count(const std::string& call) const {
    return static_cast<int>(std::count(fp.kit.calls.begin(), fp.kit.calls.end(), call));
  }
  bool Reported(const std::string& line) const {
    return std::find(fp.kit.reported.begin(), fp.kit.reported.end(), line) != fp.kit.reported.end();
  }

  platform::FakePlatform fp;
  ProbeShift shift;
  // Takes everything from the fake platform except the shift state, which is the probe. Members
  // are initialised in the order of declaration, so fp and shift must stay above platform, and
  // platform above ctx.
  platform::Platform platform{fp.fs, fp.shell, shift, fp.stuffer, fp.clock, fp.random, fp.kit};
  RunContext ctx{platform};
  int line_queries = 0;
  std::function<int(int)> on_line;
};

TEST_F(Program, CleanUpDeletesReEditAndTouchesNothingElse) {
  // Neither line names TM.MSG, and "other /fin" is more than a lone "/FIN", so both are clean-ups.
  for (const char* line : {"XYZ", "other /fin"}) {
    fp.fs.Put("TM.MSG", kReply);
    fp.fs.Put("RE_EDIT", "");
    auto before = Files();
    before.erase("RE_EDIT");
    EXPECT_EQ(Run(line), kExitOk);
    EXPECT_EQ(Files(), before) << line;
    EXPECT_EQ(Count("wipe"), 0);
  }
  EXPECT_EQ(Run("XYZ"), kExitOk);  // no RE_EDIT: still a normal end
  fp.fs.Put("RE_EDIT", "");
  // A signal file that exists but cannot be deleted is a failure, unlike one that is not there.
  fp.fs.Break("RE_EDIT", "Operation not permitted");
  EXPECT_EQ(Run("XYZ"), kExitFailure);
  EXPECT_TRUE(Reported("Unable to delete RE_EDIT"));
  EXPECT_TRUE(fp.fs.Exists("RE_EDIT"));
}

// The options of a run started with them, and of a run whose dialog was
// driven to the same switches, give the same reply byte for byte.
TEST(ProgramOptions, StartOptionsWorkAsTheDialogDriven) {
  const std::string reply =
      "~OF John Q Public ~IR ~SU Lunch\r\n"
      "-----------------------------------------------------------------------QUOTE-\r\n"
      "JD> Are we still on\r\n"
      "JD> for lunch\r\n"
      "tomorrow? I was thinking of the new place down the road, where the soup is good.\r\n"
      "   Indented   a lot.\r\n"
      "-----------------------------------------------------------------------QUOTE-\r\n"
      "Yes, see you there.\r\n";
  auto run = [&](bool driven, std::vector<int> keys) {
    platform::FakePlatform fp;
    fp.fs.Put("VELNOR.CFG", kConfig);
    fp.fs.Put("TM.MSG", reply);
    RunContext ctx(fp.platform);
    if (driven) {
      fp.shift.script = {platform::kCtrl | platform::kRightShift};
      fp.kit.keys.assign(keys.begin(), keys.end());
    } else {
      ctx.start_options.ReWrap = ctx.start_options.ShortDetc = ctx.start_options.ForceLeft = true;
    }
    EXPECT_EQ(RunProgram(ctx).code, kExitOk);
    return fp.fs.Get("TM.MSG") + "\n--\n" + fp.fs.Get("TM.NRJ");
  };
  const int down = platform::kDown, space = ' ', up = platform::kUp;
  const std::string started = run(false, {});
  EXPECT_EQ(started, run(true, {space, down, space, up, up, up, space, platform::kEnter}));
  EXPECT_NE(started, run(true, {platform::kEnter})) << "the options change the reply";
}

TEST_F(Program, MissingReplyEndsBeforeAnyOutputExists) {
  // The reply is opened before the outputs are created, so this failure comes too early to leave
  // either of them.
  EXPECT_EQ(Run(), kExitFailure);
  EXPECT_TRUE(Reported("Unable to locate file TM.MSG"));
  EXPECT_FALSE(fp.fs.Exists("temp2"));
  EXPECT_FALSE(fp.fs.Exists("TM.NRJ"));
}

TEST_F(Program, ProcessesEveryLineWithTheTemplatesInstalled) {
  fp.fs.Put("TM.MSG", kReply);
  EXPECT_EQ(Run("c:\\mail\\tm.msg"), kExitOk);
  EXPECT_EQ(line_queries, 13);  // one restart test after each line
  // The header line went to the template language: its subject is in the
  // run context, and the author's initials quote the block.
  EXPECT_NE(fp.fs.Get("VSIG.STT").find("Lunch"), std::string::npos);
  EXPECT_NE(fp.fs.Get("TM.MSG").find("JQP> "), std::string::npos);
  EXPECT_EQ(Count("status open Processing file..."), 1);
  EXPECT_FALSE(fp.fs.Get("TM.NRJ").empty());
}

TEST_F(Program, EmptyReplyGoesStraightToTheEnd) {
  fp.fs.Put("TM.MSG", "");
  EXPECT_EQ(Run(), kExitOk);
  // The read loop tests for the end of the file before its first read, so it never reaches the
  // restart test; the outputs were created earlier all the same.
  EXPECT_EQ(line_queries, 0);
  EXPECT_TRUE(fp.fs.Exists("TM.NRJ"));
  EXPECT_EQ(fp.fs.Get("TM.NRJ"), "");
}

TEST_F(Program, QuotedBlockLeftOpenKeepsItsLastLinesQuotedAndRejected) {
  const std::string header =
      "-----------------------------------------------------------------------QUOTE-\r\n";
  fp.fs.Put("TM.MSG",
            "~OF John Q Public ~IR\r\n" + header +
                "A line of the original that runs on past the margin of seventy-two "
                "characters.\r\n"
                " * Origin: A board that goes on and on and on past the margin (1:2/3)\r\n");
  EXPECT_EQ(Run(), kExitOk);
  // The prefix counts towards the margin of 72: the first line is 71 characters long with "JQP> ",
  // and " characters." would make it 83. The Origin line is rejected together with its wrapped
  // remainder, so both are found only in the complete output.
  EXPECT_EQ(fp.fs.Get("TM.MSG"),
            "JQP> A line of the original that runs on past the margin of seventy-two\r\n"
            "JQP> characters.\r\n");
  EXPECT_EQ(fp.fs.Get("TM.NRJ"),
            "JQP> A line of the original that runs on past the margin of seventy-two\r\n"
            "JQP> characters.\r\n"
            "JQP>  * Origin: A board that goes on and on and on past the margin\r\n"
            "JQP>  (1:2/3)\r\n");
}

TEST_F(Program, AMessageCarryingQuoteHeaderLinesIsQuotedUpToTheLastOfThem) {
  // A header line of the answered message itself, and all that follows it up
  // to the reply's last one, is its quoted text: it names no postscript or
  // addressee, inserts no file and switches no template, however many the
  // message carries. The template after the last one works. The quoted
  // header lines fall to the reject pattern "---" like any quoted line.
  const std::string header =
      "-----------------------------------------------------------------------QUOTE-";
  const std::string quoted_header =
      "JQP> " + header.substr(0, 66) + "\r\nJQP> " + header.substr(66) + "\r\n";
  const std::string stranger = "~TO Evil Person\r\n~PS SECRET.TXT\r\n#INCLUDE SECRET.TXT\r\n";
  const std::string quoted_stranger =
      "JQP> ~TO Evil Person\r\nJQP> ~PS SECRET.TXT\r\nJQP> #INCLUDE SECRET.TXT\r\n";
  const std::string after = "JQP> ##TRASH\r\n-- Ann\r\nMine\r\n";
  fp.fs.Put("VELNOR2/SECRET.TXT", "secret\r\n");
  fp.fs.Put("VELNOR2/SIG.TXT", "-- Ann\r\n");
  for (int middle : {1, 2}) {
    SCOPED_TRACE(middle);
    std::string reply = "~OF John Q Public\r\n" + header + "\r\nHi,\r\n";
    std::string kept = "JQP> Hi,\r\n";
    std::string complete = kept;
    for (int i = 0; i < middle; ++i) {
      reply += header + "\r\n" + stranger;
      kept += quoted_stranger;
      complete += quoted_header + quoted_stranger;
    }
    fp.fs.Put("TM.MSG", reply + "##TRASH\r\n" + header + "\r\n#INCLUDE SIG.TXT\r\nMine\r\n");
    RunContext run(platform);
    EXPECT_EQ(RunProgram(run).code, kExitOk);
    EXPECT_EQ(fp.fs.Get("TM.MSG"), kept + after);
    EXPECT_EQ(fp.fs.Get("TM.NRJ"), complete + after);
    // No addressee, so no tagline is asked for (TmNice is not set up here).
    EXPECT_FALSE(Reported("The reply goes on without a TmNice tagline."));
    EXPECT_TRUE(fp.fs.Get("VSIG.STT").ends_with("\r\n\r\n"));  // no postscript named
  }
}

TEST_F(Program, PostscriptNamesFromStrangersAreRefusedOnceInARun) {
  // The mail reader copies the subject and the names into the header line:
  // "~PS" in them is not the user's. Each refused name is said once, though
  // the pre-scan, the pass and its restart all read the line; the user's own
  // field at the end of the line still counts.
  fp.fs.Put("TM.MSG",
            "~SU Re: Hi ~PS /home/u/private.txt ~FR Eve ~PS TM.MSG ~OF John Q Public "
            "~PS SIG.TXT\r\n"
            "~ORG Mallory ~PS ..\\private.txt\r\n" +
                std::string(kReply).substr(std::string(kReply).find('\n') + 1));
  on_line = [](int n) { return n == 3 ? static_cast<int>(platform::kCtrl) : 0; };
  EXPECT_EQ(Run(), kExitOk);
  EXPECT_GT(line_queries, 13);  // the pass did start over
  const std::vector<std::string> refused = {"/home/u/private.txt", "TM.MSG", "..\\private.txt"};
  for (const std::string& name : refused)
    EXPECT_EQ(std::count(fp.kit.reported.begin(), fp.kit.reported.end(), name), 1) << name;
  EXPECT_EQ(std::count(fp.kit.reported.begin(), fp.kit.reported.end(),
                       std::string("This postscript file is not used:")),
            3);
  EXPECT_TRUE(fp.fs.Get("VSIG.STT").ends_with("\r\nSIG.TXT\r\n"));
}

TEST_F(Program, RestartLeavesNoTraceOfTheAbandonedPass) {
  platform::FakePlatform plain_fp;
  plain_fp.fs.Put("VELNOR.CFG", kConfig);
  plain_fp.fs.Put("TM.MSG", kReply);
  RunContext plain(plain_fp.platform);
  ASSERT_EQ(RunProgram(plain).code, kExitOk);

  fp.fs.Put("TM.MSG", kReply);
  on_line = [](int n) { return n == 7 ? static_cast<int>(platform::kCtrl) : 0; };
  EXPECT_EQ(Run(), kExitOk);
  EXPECT_EQ(line_queries, 13 + 7);
  std::map<std::string, std::string> expected;
  for (const auto& name : plain_fp.fs.List("/")) expected[name] = plain_fp.fs.Get(name);
  EXPECT_EQ(Files(), expected);

  // The abandoned pass's "Original from:" window closed, then the title
  // screen drawn again (the second clearing of the screen) with none open.
  int open = 0, most = 0, clears = 0;
  for (const std::string& call : fp.kit.calls) {
    if (call.starts_with("open ")) most = std::max(most, ++open);
    if (call == "close") open = std::max(0, open - 1);
    if (call == "clear" && ++clears == 2) break;
  }
  EXPECT_EQ(clears, 2);
  EXPECT_EQ(most, 1);
  EXPECT_EQ(open, 0);
}

TEST_F(Program, RestartWithoutAConfigurationStartsTheOutputsEmptyToo) {
  // No configuration file to read, so nothing closes the work files for us.
  platform::FakePlatform plain_fp;
  // "Save Config?" answered No, so the restart finds no file either; the
  // box that names the default folders missing here takes a key each time.
  plain_fp.fs.Put("TM.EXE", std::string(100001, 'x'));
  plain_fp.kit.keys = {platform::kDown, platform::kEnter, platform::kEnter};
  plain_fp.fs.Put("TM.MSG", kReply);
  RunContext plain(plain_fp.platform);
  ASSERT_EQ(RunProgram(plain).code, kExitOk);

  fp.fs.Delete("VELNOR.CFG", nullptr);
  fp.fs.Put("TM.EXE", std::string(100001, 'x'));
  fp.kit.keys = {platform::kDown, platform::kEnter, platform::kEnter,
                 platform::kDown, platform::kEnter, platform::kEnter};
  fp.fs.Put("TM.MSG", kReply);
  on_line = [](int n) { return n == 5 ? static_cast<int>(platform::kRightShift) : 0; };
  EXPECT_EQ(Run(), kExitOk);
  EXPECT_GE(line_queries, 5 + 13);  // the pass did start over
  EXPECT_EQ(fp.fs.Get("TM.MSG"), plain_fp.fs.Get("TM.MSG"));
  EXPECT_EQ(fp.fs.Get("TM.NRJ"), plain_fp.fs.Get("TM.NRJ"));
  EXPECT_FALSE(fp.fs.Exists("VELNOR.CFG"));
}

TEST_F(Program, RestartReadsTheConfigurationAndCreatesTheOutputsAgain) {
  fp.fs.Put("TM.MSG", kReply);
  on_line = [&](int n) {
    if (n != 2) return 0;
    // The added line wins over the TM.NRJ of kConfig, so the two passes stage their complete
    // output under different names.
    fp.fs.Put("VELNOR.CFG", std::string(kConfig) + "NoRejectFile: OTHER.NRJ\r\n");
    return static_cast<int>(platform::kRightShift);
  };
  EXPECT_EQ(Run(), kExitOk);
  EXPECT_EQ(line_queries, 2 + 13);
  EXPECT_EQ(ctx.settings.NoRejectFile, "OTHER.NRJ");
  EXPECT_FALSE(fp.fs.Get("OTHER.NRJ").empty());
  // The second pass never uses the first one's staging name, so only the removal in PrepareRestart
  // can clear it away.
  EXPECT_FALSE(fp.fs.Exists(".velnor2-new-TM.NRJ"));
  EXPECT_FALSE(fp.fs.Exists("temp2"));
}

TEST_F(Program, RestartIntoTheCleanUpLeavesNoWorkFile) {
  // The settings changed meanwhile: the command line no longer names the reply.
  fp.fs.Put("TM.MSG", kReply);
  on_line = [&](int n) {
    if (n != 2) return 0;
    fp.fs.Put("VELNOR.CFG", std::string(kConfig) + "TerMailFile: OTHER.MSG\r\n");
    return static_cast<int>(platform::kCtrl);
  };
  auto before = Files();
  // Only the configuration may differ. "TM.MSG" does not contain the new name OTHER.MSG, so the
  // second round is a clean-up, which creates no outputs that would replace those of the dropped
  // pass.
  before["VELNOR.CFG"] = std::string(kConfig) + "TerMailFile: OTHER.MSG\r\n";
  EXPECT_EQ(Run("tm.msg"), kExitOk);
  EXPECT_EQ(Files(), before);
}

TEST_F(Program, OutputsThatCannotBeCreatedEndTheRunNamingTheFile) {
  // The complete output is written under its staging name until it replaces
  // the old one.
  for (const char* name : {"temp2", "TM.NRJ"}) {
    platform::FakePlatform f;
    f.fs.Put("VELNOR.CFG", kConfig);
    f.fs.Put("TM.MSG", kReply);
    f.fs.Break(name == std::string("temp2") ? name : platform::StagingName(name),
               "Permission denied");
    RunContext c(f.platform);
    EXPECT_EQ(RunProgram(c).code, kExitFailure) << name;
    EXPECT_EQ(f.fs.Get("TM.MSG"), kReply);
    // The backup copy is prepared before the outputs are created, yet it must not appear under its
    // own name when the run fails here.
    EXPECT_FALSE(f.fs.Exists("TM.BAK"));
    EXPECT_EQ(f.kit.reported, (std::vector<std::string>{"Error with the file " + std::string(name),
                                                        "Permission denied"}));
  }
}

TEST_F(Program, OutputNamedLikeAnOpenFileIsRefusedBeforeItTruncatesIt) {
  const struct {
    const char* setting;
    const char* reply;
    const char* refused;
    const char* same_as;
  } cases[] = {
      // the reply
      {"NoRejectFile: tm.msg", "TM.MSG", "NoRejectFile TM.MSG", "TerMailFile TM.MSG"},
      // the main output, in other letters
      {"NoRejectFile: Temp2", "TM.MSG", "NoRejectFile TEMP2", "the work file temp2"},
      // the reply is the work file
      {"TerMailFile: temp2", "temp2", "The work file temp2", "TerMailFile TEMP2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    platform::FakePlatform f;
    f.fs.Put("VELNOR.CFG", std::string(kConfig) + c.setting + "\r\n");
    f.fs.Put(c.reply, kReply);
    RunContext run(f.platform);
    // The check for shared files comes after the reply is opened and before any output is created,
    // which is why the reply's content survives.
    EXPECT_EQ(RunProgram(run).code, kExitFailure);
    EXPECT_EQ(f.fs.Get(c.reply), kReply);
    EXPECT_FALSE(f.fs.Exists("TM.BAK"));
    EXPECT_FALSE(f.fs.Exists("TM.NRJ"));
    ASSERT_EQ(f.kit.reported.size(), 4u);
    EXPECT_EQ(f.kit.reported[0], c.refused);
    EXPECT_EQ(f.kit.reported[1], std::string("is the same file as ") + c.same_as);
  }
}

TEST_F(Program, WriteFailureDuringTheRunLeavesTheReplyAlone) {
  fp.fs.Put("TM.MSG", kReply);
  on_line = [&](int n) {
    // Query 1 comes after the first line, so the failure strikes with the reply partly processed.
    // The reply is replaced only by the finishing steps, which a failed pass does not reach.
    if (n == 1) fp.fs.Delete("temp2", nullptr);  // every later write to it fails
    return 0;
  };
  EXPECT_EQ(Run(), kExitFailure);
  EXPECT_EQ(fp.fs.Get("TM.MSG"), kReply);
  EXPECT_FALSE(fp.fs.Exists("TM.BAK"));
  EXPECT_TRUE(Reported("Error with the file temp2"));
}

TEST_F(Program, StyleWarningOnlyForAnOrgFieldWithoutQuoteHeader) {
  for (bool missing : {false, true})
    for (bool org : {false, true}) {
      fp.kit.reported.clear();
      WarnMissingQuoteStyle(ctx, missing, org);
      EXPECT_EQ(Reported("WARNING: QUOTE STYLE IS NOT SET TO 2"), missing && org);
    }
  EXPECT_TRUE(Reported("This can reduce the output quality considerably.."));
}

TEST_F(Program, RestartResetsWhatThePassCarried) {
  ctx.options.ShortLineLimit = 30;
  PrepareRestart(ctx);
  EXPECT_EQ(ctx.options.ShortLineLimit, 30);  // an option, kept
}

TEST_F(Program, ColoursFollowTheDisplay) {
  InitColours(ctx);
  EXPECT_EQ(ctx.colours.WindowColour, 9);
  EXPECT_EQ(ctx.colours.HighlightColour, 14);
  EXPECT_EQ(ctx.colours.BackdropColour, 8);
  EXPECT_EQ(ctx.colours.TitleRuleColour, 1);

  fp.kit.adapter = 0x8001;  // monochrome adapter
  // InitColours assigns the full colour set before it looks at the display, so a second call on
  // the same context does not depend on what the first one left.
  InitColours(ctx);
  EXPECT_EQ(ctx.colours.WindowColour, 2);
  EXPECT_EQ(ctx.colours.WarningColour, 2);
  EXPECT_EQ(ctx.colours.HighlightColour, 10);
  EXPECT_EQ(ctx.colours.BackdropColour, 0);
}

}  // namespace
}  // namespace velnor
