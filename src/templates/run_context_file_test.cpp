/*
 * Runs PrepareRunContext, WriteRunContext and NoteCarriedFiles against a fake file system, clock
 * and keyboard. Most tests put a reply into "TM.MSG", open it as number 1, run the preparation and
 * then look at the processor's state or the context's charset. The values come from the clock,
 * from "~" lines in the reply or from "VSIG.STT", and the tests settle which source wins. Several
 * call the preparation more than once on one processor, so what an earlier pass leaves behind
 * matters and is reset by hand where it would hide a failure.
 */
#include "templates/run_context_file.h"

#include "templates/macros.h"
#include "templates/template_test_fixture.h"

namespace velnor {
namespace {

// Two of these lines enclose the quoted block; a single one opens a block that runs to the end of
// the reply.
const std::string kQuote = std::string(71, '-') + "QUOTE-";

class RunContextFileTest : public TemplateTest {
 protected:
  // The reply must be open as number 1 before PrepareRunContext runs. A failed ASSERT here leaves
  // this helper only, and the calling test goes on.
  void Prepare(const std::string& message, bool read_state = false) {
    fp.fs.Put("TM.MSG", message);
    ASSERT_TRUE(ctx.files.OpenRead(1, "TM.MSG"));
    PrepareRunContext(processor, read_state);
  }
  // Takes its own copy of the line because ExpandMacros changes the string in place.
  std::string Expand(std::string line) {
    ExpandMacros(processor, line);
    return line;
  }
  const std::string& Value(int i) { return processor.state.MacroValues[i]; }
};

TEST_F(RunContextFileTest, ClockDefaultsWithoutAHeader) {
  fp.clock.date = {2005, 12, 21};
  fp.clock.time = {9, 5, 7};
  Prepare("");
  // The default date drops the century and any leading zero, so 2005 gives "5", while the default
  // time pads each part to two digits. The single macros below pad nothing: hour 9 and minute 5
  // give "9:5".
  EXPECT_EQ(Value(1), "21-Dec-5");
  EXPECT_EQ(Value(2), "09:05:07");
  EXPECT_EQ(Expand("#^4YEAR #^WDAY #^24HR:#^MIN"), "2005 Wednesday 9:5");
  EXPECT_EQ(processor.state.TemplateState, kNormal);
}

TEST_F(RunContextFileTest, EveryPassStartsAfresh) {
  // Spoils the state first, to part what a pass resets (template state, input number, names) from
  // what it must keep (the reply flag and a macro value without a clock default).
  auto& t = processor.state;
  t.TemplateState = kSkip;
  t.CurrentInput = 4;
  t.MonthNames[1] = "Januar";
  t.AmText = "vorm.";
  t.IsReply = true;
  t.MacroValues[3] = "kept";
  Prepare("");
  EXPECT_EQ(t.TemplateState, kNormal);
  EXPECT_EQ(t.CurrentInput, 1);
  EXPECT_EQ(t.MonthNames[1], "January");
  EXPECT_EQ(t.AmText, "am");
  EXPECT_TRUE(t.IsReply);
  EXPECT_EQ(Value(3), "kept");

  // A language file named in an earlier pass is in force again.
  std::string lang;
  // Forty numbered lines: the first must become January's name and the last the pm text, so a
  // shift by one line would show at either end.
  for (int i = 1; i <= 40; ++i) lang += "L" + std::to_string(i) + "\r\n";
  fp.fs.Put("VELNOR2/GERMAN.LNG", lang);
  t.LanguageFile = "GERMAN.LNG";
  Prepare("");
  EXPECT_EQ(t.MonthNames[1], "L1");
  EXPECT_EQ(t.PmText, "L40");
  EXPECT_TRUE(fp.kit.reported.empty());
}

TEST_F(RunContextFileTest, PreScanReadsHeaderLinesOutsideTheQuoteOnly) {
  // The "~" lines before and after the quoted block count, those inside it must not, or a quoted
  // message could set the subject or the postscript file. A value ends at the next "~", and "~FR
  // Joe" counts although no line end follows it.
  Prepare("Hello #TO\r\n~MT Jane ~SU Lunch ~IR\r\n" + kQuote +
          "\r\n~PS C:\\AUTOEXEC.BAT ~SU stolen\r\n~ORG Mallory\r\n" + kQuote +
          "\r\nBye\r\n~FR Joe");
  EXPECT_EQ(Value(4), "Jane");
  EXPECT_EQ(Value(3), "Lunch");
  EXPECT_EQ(Value(5), "Joe");
  EXPECT_EQ(Value(10), "");
  EXPECT_EQ(processor.state.PostscriptFile, "");
  EXPECT_TRUE(processor.state.IsReply);
  std::string first;
  ASSERT_TRUE(ctx.files.ReadLine(1, first));  // back at the start
  EXPECT_EQ(first, "Hello #TO");
}

TEST_F(RunContextFileTest, PreScanReadsAfterTheLastOfAnyNumberOfQuoteHeaderLines) {
  for (int headers : {1, 3, 4}) {
    SCOPED_TRACE(headers);
    std::string reply = "~SU Lunch\r\n";
    for (int i = 1; i <= headers; ++i)
      reply += kQuote + "\r\n~SU line " + std::to_string(i) + "\r\n";
    // The round before left number 1 open on the previous reply.
    ctx.files.Close(1);
    Prepare(reply);
    // After a single one the quoted block runs to the end of the reply.
    EXPECT_EQ(Value(3), headers == 1 ? "Lunch" : "line " + std::to_string(headers));
    EXPECT_EQ(processor.state.QuoteHeaderLines, headers);
  }
}

TEST_F(RunContextFileTest, NoPreScanLeavesTheFileAlone) {
  ctx.settings.PreScan = false;
  Prepare("~SU Lunch\r\n");
  EXPECT_EQ(Value(3), "");
}

TEST_F(RunContextFileTest, ShiftKeysMakeChoicesManual) {
  struct Case {
    int keys;
    bool manual;
  } cases[] = {{0, false},
               {platform::kCtrl, false},
               {platform::kLeftShift, true},
               {platform::kRightShift, true}};
  for (const auto& c : cases) {
    // Cleared for each case, as a true left by the left Shift key would let the right one pass
    // unchecked.
    processor.state.ManualChoice = false;
    fp.shift.steady = c.keys;
    Prepare("");
    EXPECT_EQ(processor.state.ManualChoice, c.manual) << c.keys;
  }
}

TEST_F(RunContextFileTest, StateFileRoundTrip) {
  Prepare(
      "~CD 3-Mar-97 ~CT 17:30:00 ~SU S ~MT T ~FR F ~OD 1-Feb-96 ~OM 08:00:00 ~OS OS "
      "~OT OT ~OF OF ~PS PS.TXT\r\n");
  // The leading blank is part of the name: it must survive the state file, since the later run
  // looks for "VELNOR2/ GERMAN.LNG".
  processor.state.LanguageFile = " GERMAN.LNG";
  std::string err;
  ASSERT_TRUE(WriteRunContext(processor, kRunContextFile, &err)) << err;
  EXPECT_EQ(fp.fs.Get("VSIG.STT"),
            "3-Mar-97\r\n17:30:00\r\nS\r\nT\r\nF\r\n1-Feb-96\r\n08:00:00\r\nOS\r\nOT\r\nOF\r\n"
            " GERMAN.LNG\r\nPS.TXT\r\n");

  // The post-edit run: a fresh process, the reply without its header.
  platform::FakePlatform fp2;
  // A date unlike the carried one, so that a value wrongly taken from this clock would show.
  fp2.clock.date = {1999, 6, 6};
  RunContext post(fp2.platform);
  // The state file does not carry the settings, so the second context gets them by copy.
  post.settings = ctx.settings;
  fp2.fs.Put("VSIG.STT", fp.fs.Get("VSIG.STT"));
  fp2.fs.Put("TM.MSG", "text\r\n");
  std::string lang;
  for (int i = 1; i <= 40; ++i) lang += "L" + std::to_string(i) + "\r\n";
  fp2.fs.Put("VELNOR2/ GERMAN.LNG", lang);
  ASSERT_TRUE(post.files.OpenRead(1, "TM.MSG"));
  TemplateProcessor post_templates(post);
  PrepareRunContext(post_templates, true);
  for (int i = 1; i <= 10; ++i) EXPECT_EQ(post_templates.state.MacroValues[i], Value(i)) << i;
  EXPECT_EQ(post_templates.state.PostscriptFile, "PS.TXT");
  // "#^" reads the current date and time, 3-Mar-97 17:30, hence L3, 1997 and the pm text L40; "#&"
  // reads the original ones, 1-Feb-96 08:00, hence L2, 96 and 8.
  std::string line = "#^DAY #^MONTH #^4YEAR #^AMPM #&MONTH #&2YEAR #&24HR";
  ExpandMacros(post_templates, line);
  EXPECT_EQ(line, "3 L3 1997 L40 L2 96 8");
}

// The reply's set is settled before the pass: the setting's own, or with AUTO
// the answered message's CHRS kludge, read whether the pre-scan is on or not.
TEST_F(RunContextFileTest, AutoTakesTheSetFromTheAnsweredMessagesKludge) {
  const std::string own = "@CHRS: KOI8-R 2\r\nMy text\r\n";
  // With AUTO a kludge in the quoted block beats the reply's own, which counts when the block has
  // none. An unknown kludge or setting gives CP437, and a fixed setting ignores the kludge.
  const struct {
    const char* setting;
    // The second reply is split after "\x01" because the "C" that follows would otherwise be read
    // as another hex digit.
    std::string reply;
    text::Charset set;
  } cases[] = {
      {"AUTO", own + kQuote + "\r\n@MSGID: 1:2/3 4\r\n@CHRS: CP866 2\r\nHi\r\n" + kQuote,
       text::Charset::kCp866},
      {"AUTO",
       "\x01"
       "CHRS: UTF-8 4\r\nno header line\r\n",
       text::Charset::kUtf8},
      {"AUTO", own + kQuote + "\r\nHi\r\n", text::Charset::kKoi8R},
      {"AUTO", kQuote + "\r\n @chrs: +7_fido 2\r\n", text::Charset::kCp866},
      {"AUTO", kQuote + "\r\n@CHRS: LATIN-2 2\r\n", text::Charset::kCp437},
      {"AUTO", "nothing\r\n", text::Charset::kCp437},
      {"UTF-8", kQuote + "\r\n@CHRS: CP866 2\r\n", text::Charset::kUtf8},
      {"LATIN1", "", text::Charset::kLatin1},
      {"EBCDIC", kQuote + "\r\n@CHRS: CP866 2\r\n", text::Charset::kCp437},
  };
  for (const bool pre_scan : {true, false}) {
    for (const auto& c : cases) {
      ctx.settings.Charset = c.setting;
      ctx.settings.PreScan = pre_scan;
      ctx.files.CloseAll();
      Prepare(c.reply);
      EXPECT_EQ(ctx.charset, c.set) << c.setting << " " << c.reply;
      std::string first;
      // The reply is read from its start again.
      if (!c.reply.empty()) {
        EXPECT_TRUE(ctx.files.ReadLine(1, first) && !first.empty());
      }
    }
  }
}

// After the edit the kludge is gone with the rejected lines: the state file
// carries the set, in a line only a reply not in CP437 adds.
TEST_F(RunContextFileTest, TheStateFileCarriesTheSetAutoFound) {
  ctx.settings.Charset = "AUTO";
  Prepare(kQuote + "\r\n@CHRS: CP866 2\r\n" + kQuote + "\r\n");
  ASSERT_EQ(ctx.charset, text::Charset::kCp866);
  std::string err;
  ASSERT_TRUE(WriteRunContext(processor, kRunContextFile, &err)) << err;
  const std::string written = fp.fs.Get("VSIG.STT");
  EXPECT_TRUE(written.ends_with("\r\n\r\nCP866\r\n")) << written;

  // Put back so that the set found by the first pass cannot satisfy the check after the second.
  ctx.charset = text::Charset::kCp437;
  ctx.files.CloseAll();
  Prepare("text\r\n", true);
  EXPECT_EQ(ctx.charset, text::Charset::kCp866);
  // A state file of twelve lines, as every earlier one, means CP437.
  processor.state.CarriedCharset.clear();  // as in the fresh process after the edit
  // Cuts off the 7 bytes of "CP866" and its line end, which leaves the twelve lines.
  fp.fs.Put("VSIG.STT", written.substr(0, written.size() - 7));
  ctx.files.CloseAll();
  Prepare("text\r\n", true);
  EXPECT_EQ(ctx.charset, text::Charset::kCp437);
  ASSERT_TRUE(WriteRunContext(processor, kRunContextFile, &err)) << err;
  EXPECT_EQ(fp.fs.Get("VSIG.STT"), written.substr(0, written.size() - 7));
}

TEST_F(RunContextFileTest, AfterTheEditHeaderValuesComeOnlyFromTheStateFile) {
  // The reply after the edit has lost its header; a "~" line in it is text,
  // perhaps a received subject wrapped to the start of a line.
  fp.fs.Put("VSIG.STT", "1-Jan-99\r\n\r\nLunch\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nPS.TXT\r\n");
  Prepare("text\r\n~PS ..\\SECRET.TXT ~SU stolen ~IR\r\n", true);
  EXPECT_EQ(Value(3), "Lunch");
  EXPECT_EQ(processor.state.PostscriptFile, "PS.TXT");
  EXPECT_FALSE(processor.state.IsReply);
  std::string first;
  ASSERT_TRUE(ctx.files.ReadLine(1, first));
  EXPECT_EQ(first, "text");
}

TEST_F(RunContextFileTest, ShortOrMissingStateFile) {
  // With one line in the file, macro 1 comes from it, macro 2 falls back to the clock and macro 3
  // keeps its earlier value.
  fp.fs.Put("VSIG.STT", "1-Jan-99\r\n");
  processor.state.MacroValues[3] = "kept";
  Prepare("", true);
  EXPECT_EQ(Value(1), "1-Jan-99");
  EXPECT_EQ(Value(2), "09:05:07");  // from the clock
  EXPECT_EQ(Value(3), "kept");
  fp.fs.Delete("VSIG.STT", nullptr);
  Prepare("", true);
  // The carried date does not linger: without the file the clock default replaces it.
  EXPECT_EQ(Value(1), "5-Jan-96");
}

// The settings check looks for the files the run after the edit will load.
TEST_F(RunContextFileTest, NotesTheCarriedFilesThatCannotBeFound) {
  fp.fs.Put("VELNOR2\\FRENCH.LNG", "");
  fp.fs.Put("PS.TXT", "");
  const std::string ten = "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
  const struct {
    std::string state;
    std::vector<std::string> words;
  } cases[] = {
      {ten + "FRENCH.LNG\r\nPS.TXT\r\n", {}},
      {ten + "\r\n\r\n", {}},
      {ten + "FRENCH.LN\r\nPS.TX\r\n",
       {"VSIG.STT names the language file FRENCH.LN: VELNOR2\\FRENCH.LN is not there (there is "
        "VELNOR2\\FRENCH.LNG), so the run after the edit keeps the English names",
        "VSIG.STT names the postscript file PS.TX, which is not there (there is PS.TXT): the run "
        "after the edit appends none"}},
  };
  for (const auto& c : cases) {
    fp.fs.Put("VSIG.STT", c.state);
    std::vector<std::string> words;
    NoteCarriedFiles(ctx, words);
    EXPECT_EQ(words, c.words) << c.state;
  }
  fp.fs.Delete("VSIG.STT", nullptr);
  std::vector<std::string> words;
  NoteCarriedFiles(ctx, words);
  EXPECT_TRUE(words.empty());
  fp.fs.Put("VSIG.STT", "");
  // The file now exists but cannot be read, which earns a word, unlike the missing file just
  // before.
  fp.fs.Break("VSIG.STT");
  NoteCarriedFiles(ctx, words);
  EXPECT_EQ(words, std::vector<std::string>{"VSIG.STT cannot be read, which ends the run after the "
                                            "edit: Permission denied"});
}

TEST_F(RunContextFileTest, StateFileThatCannotBeWritten) {
  fp.fs.Break("VSIG.STT", "Read-only file system");
  std::string err;
  EXPECT_FALSE(WriteRunContext(processor, kRunContextFile, &err));
  EXPECT_EQ(err, "Read-only file system");
}

}  // namespace
}  // namespace velnor
