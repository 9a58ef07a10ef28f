/*
 * Checks the option parser and the filter and edit modes against in-memory files, so exit code,
 * output and messages can be compared exactly. Filter tests put a draft in `io.in` or under a file
 * name and read `io.out`. Edit tests script a FakeEdit first and then hand its services to
 * RunEditMode. Its counters are shared: the number of editor rounds picks the text to save and the
 * exit status, and also decides when a stop is reported. Scripted lists are read with at(), so an
 * unexpected extra round or question throws and fails the test.
 */
#include "driver/stream_modes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fakes/memory_stream_files.h"

namespace velnor {
namespace {

TEST(StreamModesTest, OptionsOverTheFileOverTheDefaults) {
  Settings file;
  file.Margin = 60;
  file.TemplateMargin = 70;
  file.LookLevel = 5;
  file.Phazer = 3;
  file.MaxQuote = 40;
  StreamRequest r;
  std::string err;
  // The file's TemplateMargin arrives as `text_margin`, apart from `margin`, so the two values
  // differ here to show that they are not mixed up.
  ASSERT_TRUE(ParseStreamRequest({}, file, false, r, err)) << err;
  EXPECT_EQ(r.reflow.margin, 60);
  EXPECT_EQ(r.reflow.text_margin, 70);
  EXPECT_EQ(r.reflow.look_level, 5);
  EXPECT_EQ(r.reflow.phazer, 3);
  EXPECT_EQ(r.max_quote, 40);
  EXPECT_EQ(r.file, "-");

  StreamRequest d;
  ASSERT_TRUE(ParseStreamRequest({}, std::nullopt, false, d, err)) << err;
  EXPECT_EQ(d.reflow.margin, 72);
  EXPECT_EQ(d.reflow.look_level, 6);  // finds " MvdB> " too
  EXPECT_EQ(d.reflow.phazer, 4);

  // A width option replaces both margins of the file: 60 and 70 each become 50. Zero is a valid
  // phazer and must win over the file's 3 rather than count as not given.
  StreamRequest o;
  ASSERT_TRUE(ParseStreamRequest(
      {"-w50", "--phazer=0", "--look", "3", "--style", "usenet", "--quote", "Ann Other", "draft"},
      file, false, o, err))
      << err;
  EXPECT_EQ(o.reflow.margin, 50);
  EXPECT_EQ(o.reflow.text_margin, 50);
  EXPECT_EQ(o.reflow.phazer, 0);
  EXPECT_EQ(o.reflow.look_level, 3);
  EXPECT_EQ(o.reflow.style, QuoteStyle::kUsenet);
  EXPECT_TRUE(o.reflow.quote);
  EXPECT_EQ(o.reflow.quote_name, "Ann Other");
  EXPECT_EQ(o.file, "draft");
}

TEST(StreamModesTest, UsageErrors) {
  struct Bad {
    std::vector<std::string> args;
    bool edit;
    std::string message;
  };
  // Messages repeat the option as it was typed, -w or --margin, though both take the same range.
  // "7x" is refused whole instead of being read as 7, and --editor is unknown only because `edit`
  // is false in that row.
  const std::vector<Bad> cases = {
      {{"--bogus"}, false, "unknown option --bogus"},
      {{"-w", "0"}, false, "the value of -w must be a number from 1 to 32767: 0"},
      {{"--margin", "7x"}, false, "the value of --margin must be a number from 1 to 32767: 7x"},
      {{"--look"}, false, "option --look needs a value"},
      {{"--style", "mime"}, false, "--style takes usenet or fido, not mime"},
      {{"a", "b"}, false, "more than one file: b"},
      {{"--editor", "vi"}, false, "unknown option --editor"},
      {{}, true, "--edit needs the file to edit"},
      {{"-"}, true, "--edit needs a file, not standard input"},
  };
  for (const Bad& c : cases) {
    StreamRequest r;
    std::string err;
    EXPECT_FALSE(ParseStreamRequest(c.args, std::nullopt, c.edit, r, err)) << c.message;
    EXPECT_EQ(err, c.message);
  }
  StreamRequest r;
  std::string err;
  // After "--" the argument is a file name; without it, -w would be an option lacking its value.
  EXPECT_TRUE(ParseStreamRequest({"--", "-w"}, std::nullopt, false, r, err));
  EXPECT_EQ(r.file, "-w");
}

TEST(StreamModesTest, FilterWritesTheReflowedDraft) {
  platform::MemoryStreamFiles io;
  // Both lines carry the same quote prefix, so it is written once: "AB> one two three" takes 17
  // columns and fits in 30.
  io.in = "AB> one two\nAB> three\n";
  EXPECT_EQ(RunFilterMode({"-w", "30"}, {}, io), 0);
  EXPECT_EQ(io.out, "AB> one two three\n");
  EXPECT_EQ(io.error, "");

  platform::MemoryStreamFiles file;
  file.files["d"] = "a\nb\n";
  EXPECT_EQ(RunFilterMode({"d"}, {}, file), 0);
  EXPECT_EQ(file.out, "a b\n");
}

TEST(StreamModesTest, FilterMeasuresTheDraftInItsSet) {
  // Two Cyrillic words take 4 columns each in UTF-8, 8 bytes as bytes.
  const std::string cyrillic = "\xD0\xB9\xD0\xB9";
  // With the margin of 10 set below, "ab" and both words need 2+1+2+1+2 = 8 columns and share a
  // line. Counted in bytes they need 2+1+4+1+4 = 12, so the second word moves to the next line.
  // The line breaks in the output thus tell which measure was used.
  const std::string draft = "ab\n" + cyrillic + "\n" + cyrillic + "\n";
  // The byte FF occurs nowhere in valid UTF-8, so this one byte turns the guess to bytes, while a
  // draft named as UTF-8 is still measured in columns.
  const std::string broken = "ab\xFF\n" + cyrillic + "\n" + cyrillic + "\n";
  // The literal is split because a hex escape takes every hex digit that follows: joined up,
  // "\x01C" would be the single character 1C and the C of CHRS would be lost.
  const std::string kludge =
      "\x01"
      "CHRS: UTF-8 4\n";
  struct Case {
    std::vector<std::string> args;
    std::string config_charset;  ///< Charset of VELNOR.CFG
    std::string in, out;
  };
  // CP437 means different things by where it comes from: in the settings it leaves the guess on,
  // as --charset it forces bytes. The first and third rows read the same draft and differ for that
  // reason alone.
  const std::vector<Case> cases = {
      // By default valid UTF-8 is measured in columns, anything else in bytes.
      {{}, "CP437", draft, "ab " + cyrillic + " " + cyrillic + "\n"},
      {{}, "CP437", broken, "ab\xFF " + cyrillic + "\n" + cyrillic + "\n"},
      // A set named says how to read it.
      {{"--charset", "CP437"}, "CP437", draft, "ab " + cyrillic + "\n" + cyrillic + "\n"},
      {{"--charset=utf-8"}, "CP437", broken, "ab\xFF " + cyrillic + " " + cyrillic + "\n"},
      {{}, "UTF-8", broken, "ab\xFF " + cyrillic + " " + cyrillic + "\n"},
      {{}, "KOI8-R", draft, "ab " + cyrillic + "\n" + cyrillic + "\n"},
      // AUTO follows the draft's CHRS line, and without one guesses.
      {{}, "AUTO", kludge + broken, kludge + "ab\xFF " + cyrillic + " " + cyrillic + "\n"},
      {{"--charset", "AUTO"}, "CP437", broken, "ab\xFF " + cyrillic + "\n" + cyrillic + "\n"},
  };
  for (const Case& c : cases) {
    StreamConfig config;
    // The optional must hold a value before the arrow below may reach into it.
    config.settings.emplace();
    config.settings->Margin = 10;
    config.settings->TemplateMargin = 10;
    config.settings->Charset = c.config_charset;
    platform::MemoryStreamFiles io;
    io.in = c.in;
    EXPECT_EQ(RunFilterMode(c.args, config, io), 0) << io.error;
    EXPECT_EQ(io.out, c.out) << c.config_charset << " " << c.in;
  }

  // A name to quote, typed in UTF-8, gives initials in the draft's set.
  platform::MemoryStreamFiles io;
  io.in = "text\n";
  EXPECT_EQ(RunFilterMode({"--charset", "CP866", "--quote",
                           "\xD0\xAE\xD1\x80\xD0\xB8\xD0\xB9 "
                           "\xD0\x9C\xD0\xB5\xD0\xBB\xD1\x8C"},
                          {}, io),
            0);
  // The initials are U+042E and U+041C, which CP866 writes as the single bytes 9E and 8C. Left in
  // UTF-8 they would put four bytes of another set into the draft.
  EXPECT_EQ(io.out, "\x9E\x8C> text\n");

  StreamRequest r;
  std::string err;
  EXPECT_FALSE(ParseStreamRequest({"--charset", "UTF-16"}, std::nullopt, false, r, err));
  EXPECT_EQ(err,
            "--charset takes AUTO or one of the sets CP437, UTF-8, CP850, CP866, KOI8-R, LATIN-1, "
            "not UTF-16");
}

TEST(StreamModesTest, FailuresCopyTheInputUnchanged) {
  // The mixed line ends show that the copy is byte for byte: a re-flow would join these two short
  // lines.
  const std::string draft = "a\r\nb\n";
  struct Failure {
    std::vector<std::string> args;
    StreamConfig config;
    std::string input;
    int code;
    std::string message;
  };
  // The rows fail at different stages: the options, the settings, the draft's content. The NUL row
  // gives its length because a string built from the bare literal would end at the NUL and hold
  // only "a".
  const std::vector<Failure> cases = {
      {{"--bogus"}, {}, draft, kExitUsage, "velnor2: unknown option --bogus\n"},
      {{},
       {std::nullopt, "Permission denied"},
       draft,
       kExitInputOutput,
       "velnor2: VELNOR.CFG: Permission denied\n"},
      {{},
       {},
       std::string("a\0b\n", 4),
       kExitBadData,
       "velnor2: standard input: holds NUL bytes, which no text has\n"},
  };
  for (const Failure& c : cases) {
    platform::MemoryStreamFiles io;
    io.in = c.input;
    EXPECT_EQ(RunFilterMode(c.args, c.config, io), c.code) << c.message;
    EXPECT_EQ(io.out, c.input);
    EXPECT_EQ(io.error, c.message);
  }

  // Nothing could be read here, so there is no input to pass on and the output stays empty.
  platform::MemoryStreamFiles unreadable;
  unreadable.unreadable["d"] = "Is a directory";
  EXPECT_EQ(RunFilterMode({"d"}, {}, unreadable), kExitInputOutput);
  EXPECT_EQ(unreadable.error, "velnor2: d: Is a directory\n");
  EXPECT_EQ(unreadable.out, "");

  // The draft itself is fine; a failed write alone must give the input/output code.
  platform::MemoryStreamFiles full;
  full.in = draft;
  full.out_fails = true;
  EXPECT_EQ(RunFilterMode({}, {}, full), kExitInputOutput);
  EXPECT_EQ(full.error, "velnor2: standard output: No space left on device\n");
}

TEST(StreamModesTest, FilterHelpListsTheOptions) {
  platform::MemoryStreamFiles io;
  EXPECT_EQ(RunFilterMode({"--help"}, {}, io), 0);
  // The help text is shared by both modes, so it lists --editor even though the filter refuses
  // that option.
  for (const char* option :
       {"--margin", "--phazer", "--look", "--style", "--quote", "--charset", "--editor"})
    EXPECT_NE(io.out.find(option), std::string::npos) << option;
}

/// An editor that does what the test says, and a save mark that tells
/// whether it wrote.
struct FakeEdit {
  platform::MemoryStreamFiles io;
  std::vector<std::string> edits;  ///< what each round saves; "" leaves without saving
  std::vector<int> answers;        ///< the quote question's answers, in turn
  std::vector<int> statuses;       ///< each round's exit status; 0 when not given
  // The default lies far above the rounds any test scripts, so no stop is told unless a test
  // lowers it; 0 means stopped before the first round.
  int stop_from_round = 1000;      ///< asked to stop once this many rounds ran
  int rounds = 0;
  int asked = 0;
  // Cleared by `mark`, set when a round writes, read by `saved`.
  bool wrote = false;
  std::string command;

  // The lambdas hold `this`, so the FakeEdit must stay in place and outlive the services made from
  // it.
  EditServices Services() {
    EditServices s;
    s.run_editor = [this](const std::string& cmd, const std::string& file, std::string&) {
      command = cmd;
      // The counter goes up before the text is used, so `stopped` already counts this round when
      // the editor returns.
      const std::string& text = edits.at(static_cast<size_t>(rounds++));
      if (!text.empty()) {
        io.files[file] = text;
        // Writing counts as a save even when the text equals what the file held, which the
        // quote-share tests rely on.
        wrote = true;
      }
      const size_t round = static_cast<size_t>(rounds - 1);
      return round < statuses.size() ? statuses[round] : 0;
    };
    s.stopped = [this] { return rounds >= stop_from_round; };
    s.mark = [this](const std::string&, std::string&) {
      wrote = false;
      return true;
    };
    s.saved = [this](const std::string&) { return wrote; };
    s.unmark = [](const std::string&) {};
    // With no answers scripted, any question throws, so such tests also prove that none was asked.
    s.ask = [this](std::int64_t, int) { return answers.at(static_cast<size_t>(asked++)); };
    s.environment_editor = "env-editor";
    return s;
  }
};

TEST(StreamModesTest, EditNotSavedPutsTheOriginalBack) {
  FakeEdit e;
  e.io.files["m"] = "> a\n> b\n";
  e.edits = {""};
  EXPECT_EQ(RunEditMode({"m"}, {}, e.io, e.Services()), 0);
  EXPECT_EQ(e.io.files.size(), 1u);  // no copy left beside
  EXPECT_EQ(e.io.files["m"], "> a\n> b\n");
  EXPECT_EQ(e.command, "env-editor");
}

TEST(StreamModesTest, EditSavedIsReWrappedKeepingEveryLine) {
  FakeEdit e;
  e.io.files["m"] = "> a\n> b\n";
  e.edits = {"> a b\n> -- \n> sig\n\nmine\nmore\n"};
  e.answers = {2};  // 3 of 5 lines quoted: asked, and going on
  EXPECT_EQ(RunEditMode({"--editor", "ed", "m"}, {}, e.io, e.Services()), 0);
  EXPECT_EQ(e.io.files.size(), 1u);
  // The quoted "-- " line and the one below it stay apart, with the trailing blank kept, while the
  // writer's own two lines are joined.
  EXPECT_EQ(e.io.files["m"], "> a b\n> -- \n> sig\n\nmine more\n");
  EXPECT_EQ(e.command, "ed");
  EXPECT_EQ(e.asked, 1);
}

TEST(StreamModesTest, EditQuoteShareQuestion) {
  // Two of three lines are quoted, about 67 percent, enough to bring up the question.
  const std::string quoted = "> a\n> b\nmine\n";
  {
    FakeEdit e;  // edit again, then go on
    e.io.files["m"] = quoted;
    e.edits = {quoted, "> a\nmine\nmore\n"};
    // One answer is enough: the second save has one quoted line in three, about 33 percent, and
    // must pass unasked.
    e.answers = {1};
    EXPECT_EQ(RunEditMode({"m"}, {}, e.io, e.Services()), 0);
    EXPECT_EQ(e.rounds, 2);
    EXPECT_EQ(e.io.files["m"], "> a\nmine more\n");
  }
  {
    FakeEdit e;  // abandon the edit: the original back
    e.io.files["m"] = quoted;
    e.edits = {"> a\n> b\n> c\nmine\n"};
    e.answers = {3};
    EXPECT_EQ(RunEditMode({"m"}, {}, e.io, e.Services()), 0);
    // The original comes back as it was, with its two quoted lines not joined.
    EXPECT_EQ(e.io.files["m"], quoted);
    EXPECT_EQ(e.io.files.size(), 1u);
  }
  {
    // A reader's header block (edit_headers) is no one's text: the share
    // is that of the lines below it, and the block passes.
    FakeEdit e;
    const std::string with_headers =
        "From: Me <me@x>\nTo: Ann\nCc: \nBcc: \nSubject: Re: a b\n\n" + quoted;
    e.io.files["m"] = with_headers;
    e.edits = {with_headers};
    e.answers = {2};
    EXPECT_EQ(RunEditMode({"m"}, {}, e.io, e.Services()), 0);
    // Counting the five header lines would make the share 2 of 8, or 25 percent, and no question
    // would come; being asked proves that they were left out.
    EXPECT_EQ(e.asked, 1);
    EXPECT_EQ(e.io.files["m"],
              "From: Me <me@x>\nTo: Ann\nCc: \nBcc: \nSubject: Re: a b\n\n> a b\nmine\n");
  }
}

TEST(StreamModesTest, EditorFailurePutsTheOriginalBack) {
  FakeEdit e;
  e.io.files["m"] = "a\nb\n";
  EditServices s = e.Services();
  // This editor changes the file without setting `wrote`, so the mode sees a failure with nothing
  // saved. The half-written text is on disk, so the original has to come from a copy.
  s.run_editor = [&](const std::string&, const std::string& file, std::string&) {
    e.io.files[file] = "half\n";
    return 1;
  };
  EXPECT_EQ(RunEditMode({"m"}, {}, e.io, s), kExitFailure);
  EXPECT_EQ(e.io.files["m"], "a\nb\n");
  EXPECT_EQ(e.io.error,
            "velnor2: the editor env-editor ended with exit status 1\n"
            "velnor2: m is as the mail reader wrote it\n");
}

TEST(StreamModesTest, EditAskedToStopFinishesAsTheEditorLeftTheFile) {
  // The terminal hangs up or the wrapper is killed: before the editor the
  // original comes back; after it, a save stands (no question asked, re-wrapped)
  // and an edit left unsaved is put back.
  const std::string original = "> a\n> b\nmine\n";
  struct Case {
    const char* what;
    int stop_from_round;
    std::vector<std::string> edits;
    std::vector<int> statuses;
    std::vector<int> answers;
    int code;
    std::string file;
    std::string error;
  };
  // Status 129 follows the shell's convention of 128 plus the signal number, hence signal 1 in the
  // messages. Whether the text was saved, not the editor's status, decides between kExitOk and the
  // original coming back.
  const std::vector<Case> cases = {
      {"before the editor",
       0,
       {},
       {},
       {},
       kExitFailure,
       original,
       "velnor2: stopped before the editor started\nvelnor2: m is as the mail reader wrote it\n"},
      {"editor saved, then ended by the hang-up",
       1,
       {"> a\n> b\nmine\nmore\n"},
       {129},
       {},
       kExitOk,
       "> a b\nmine more\n",
       "velnor2: the editor env-editor was ended by signal 1; m keeps the text it saved\n"},
      {"editor ended by the hang-up unsaved",
       1,
       {""},
       {129},
       {},
       kExitFailure,
       original,
       "velnor2: the editor env-editor was ended by signal 1\n"
       "velnor2: m is as the mail reader wrote it\n"},
      {"editor saved and ended well while the wrapper was killed",
       1,
       {"> a\n> b\n> c\nme\n"},
       {0},
       {},
       kExitOk,
       "> a b c\nme\n",
       ""},
      {"stopped during the question: the save stands",
       2,
       {"> a\n> b\n> c\nme\n", "x\n"},
       {},
       {1},
       kExitOk,
       "> a b c\nme\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeEdit e;
    e.io.files["m"] = original;
    e.edits = c.edits;
    e.statuses = c.statuses;
    e.answers = c.answers;
    e.stop_from_round = c.stop_from_round;
    if (c.stop_from_round == 2) {
      // The question returns, then the stop is told.
      EditServices s = e.Services();
      // Raising `rounds` to 2 makes `stopped` true just as the answer arrives. Answer 1 asks for
      // another edit, but the first save must stand; a further round would read past the two
      // scripted edits and throw.
      s.ask = [&e](std::int64_t, int) {
        e.rounds = 2;
        return e.answers.at(static_cast<size_t>(e.asked++));
      };
      EXPECT_EQ(RunEditMode({"m"}, {}, e.io, s), c.code);
      EXPECT_EQ(e.asked, 1);
    } else {
      EXPECT_EQ(RunEditMode({"m"}, {}, e.io, e.Services()), c.code);
      // The row with three of four lines quoted would normally bring up the question; here the
      // stop must suppress it.
      EXPECT_EQ(e.asked, 0);
    }
    EXPECT_EQ(e.io.files["m"], c.file);
    EXPECT_EQ(e.io.files.size(), 1u);
    EXPECT_EQ(e.io.error, c.error);
  }
}

}  // namespace
}  // namespace velnor
