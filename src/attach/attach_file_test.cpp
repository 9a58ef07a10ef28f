/*
 * Checks what attaching a file adds to a reply: the note, the blank lines around it, the file's
 * text copied as it stands or re-wrapped as a message, and the progress or refusal shown on the
 * way. Each case fills the in-memory file system of an EngineRun, runs the step, then reads back
 * the output lines and the calls its window kit recorded. Margins and the message flag live in the
 * run's context, so they are set before the step runs.
 */
#include "attach/attach_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_test_support.h"
#include "templates/template_processor.h"

namespace velnor {
namespace {

using Lines = std::vector<std::string>;
using testing::EngineRun;

const std::string kNote = " * Attachement of NOTES.TXT by Velnor2 v1.11 \xE0";
/// The note as written: a line of the outputs starts with its text.
const std::string kNoteLine = kNote.substr(1);

/// The attachment step of a pass without a template language of note.
void Attach(EngineRun& run, const std::string& file, const std::string& note, bool delete_after) {
  // Not set as the run's hooks: AttachFile itself uses the processor's state only when the file is
  // a message.
  TemplateProcessor templates(run.ctx);
  AttachFile(run.ctx, run.engine(), templates, file, note, delete_after);
}

TEST(AttachFile, PlainTextFollowsANoteInBothOutputs) {
  EngineRun run;
  // The last line has no line end and must still be copied.
  run.fp.fs.Put("NOTES.TXT", "first line\r\n  second, as it stands   \r\n\r\nJQP> last");
  run.State().InQuote = true;  // the engine's state does not touch a plain file
  Attach(run, "NOTES.TXT", kNote, false);
  const Lines expected{"", kNoteLine,  "", "first line", "  second, as it stands   ",
                       "", "JQP> last"};
  EXPECT_EQ(run.Main(), expected);
  EXPECT_EQ(run.Complete(), expected);
  EXPECT_TRUE(run.fp.fs.Exists("NOTES.TXT"));
  EXPECT_EQ(run.fp.kit.calls.front(), "status open Attaching file NOTES.TXT");
  EXPECT_EQ(run.fp.kit.calls.back(), "status close");
  EXPECT_FALSE(run.fp.kit.status_open);
}

TEST(AttachFile, NothingForAnEmptyNameAndTheNoteAloneForAnEmptyFile) {
  EngineRun none;
  // Deletion is asked for too, but an empty name returns before the status box opens.
  Attach(none, "", kNote, true);
  EXPECT_EQ(none.Main(), Lines{});
  EXPECT_TRUE(none.fp.kit.calls.empty());

  EngineRun empty;
  empty.fp.fs.Put("EMPTY.TXT", "");
  Attach(empty, "EMPTY.TXT", kNote, true);
  // No blank line follows the note, since that one is written only when the file has content.
  EXPECT_EQ(empty.Main(), (Lines{"", kNoteLine}));
  EXPECT_FALSE(empty.fp.fs.Exists("EMPTY.TXT"));  // deleted after, as asked
}

TEST(AttachFile, TheNoteIsWrappedAtTheTemplateMargin) {
  EngineRun run;
  run.ctx.settings.TemplateMargin = 30;
  run.fp.fs.Put("A.TXT", "x\r\n");
  Attach(run, "A.TXT", " * UUCODE of REPORT Zipped/attached by Velnor2 v1.11 \xE0", false);
  // "* UUCODE of REPORT" takes 18 columns and the next word would make 34; the second line takes
  // 26 and "v1.11" would make 32.
  EXPECT_EQ(run.Main(),
            (Lines{"", "* UUCODE of REPORT", "Zipped/attached by Velnor2", "v1.11 \xE0", "", "x"}));
}

TEST(AttachFile, AMessageIsReformattedLikeTheReply) {
  EngineRun run;
  run.ctx.settings.TemplateMargin = 40;
  run.fp.fs.Put("OLD.MSG",
                "A short line\r\nand its continuation that runs on past the margin of forty.\r\n"
                "\r\nAB> quoted   once\r\n");
  run.ctx.attach.AttachIsMessage = true;
  Attach(run, "OLD.MSG", kNote, false);
  // "A short line" is not joined to the line after it, which breaks at 38 columns because "the"
  // would make 42.
  EXPECT_EQ(run.Main(), (Lines{"", "* Attachement of NOTES.TXT by Velnor2", "v1.11 \xE0", "",
                               "A short line", "and its continuation that runs on past",
                               "the margin of forty.", "", "AB> quoted   once"}));
}

TEST(AttachFile, NoLineOfAMessageIsADirective) {
  EngineRun run;
  TemplateProcessor templates(run.ctx);
  run.hooks = &templates;
  // Processor and engine are linked both ways here, so macros do work and only directives stay
  // plain text.
  templates.taker = &run.engine();
  templates.state.MacroValues[kFrom] = "Ann";
  // The file exists, so a missing "secret" in the output is not due to a missing file.
  run.fp.fs.Put("VELNOR2/SECRET.TXT", "secret\r\n");
  run.fp.fs.Put("OLD.MSG", "#INCLUDE SECRET.TXT\r\n#TAGLINE\r\n##TRASH\r\nfrom #FROM\r\n");
  run.ctx.attach.AttachIsMessage = true;
  AttachFile(run.ctx, run.engine(), templates, "OLD.MSG", kNote, false);
  EXPECT_EQ(run.Main(),
            (Lines{"", kNoteLine, "", "#INCLUDE SECRET.TXT", "#TAGLINE", "##TRASH", "from Ann"}));
  EXPECT_FALSE(templates.state.AttachedMessage);
}

TEST(AttachFile, ProgressOfAFileLongerThan32767Bytes) {
  EngineRun run;
  std::string big;
  for (int i = 0; i < 1000; ++i)
    big += std::string(38, static_cast<char>('a' + i % 26)) + "\r\n";  // 40000 bytes
  run.fp.fs.Put("BIG.TXT", big);
  Attach(run, "BIG.TXT", kNote, false);
  // One setting for each line copied, after any the note's line made.
  ASSERT_GE(run.fp.kit.progress.size(), 1000u);
  const std::vector<int> p(run.fp.kit.progress.end() - 1000, run.fp.kit.progress.end());
  for (std::size_t i = 1; i < p.size(); ++i) ASSERT_LE(p[i - 1], p[i]) << i;
  EXPECT_EQ(p[0], 0);  // the first 40 bytes are no whole record
  EXPECT_EQ(p[3], 0);  // 160 bytes: one record, 0.32 %
  EXPECT_EQ(p[6], 1);  // 280 bytes: two records, 0.64 %
  // 40000 bytes hold 312 whole records, 99.84 %, which rounds up.
  EXPECT_EQ(p.back(), 100);
  EXPECT_EQ(run.Main().size(), 3u + 1000u);
}

TEST(AttachFile, AFileThatCannotBeReadIsToldAndLeftOut) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"missing", "GONE.UUE"},
               {"the reply being written", "TEMP2"},
               {"the complete output being written", ".velnor2-new-TM.NRJ"}};
  for (const Case& c : cases) {
    EngineRun run;
    // Reopened under its staging name, so that the third case names a file the run is writing.
    run.ctx.files.Close(kCompleteFile);
    ASSERT_TRUE(run.ctx.files.OpenStaged(kCompleteFile, "TM.NRJ"));
    run.ctx.files.WriteLine(kWorkFile, "the reply");
    Attach(run, c.file, kNote, true);
    // Not even the blank line or the note may be added after a refusal.
    EXPECT_EQ(run.Main(), Lines{"the reply"}) << c.name;
    ASSERT_FALSE(run.fp.kit.reported.empty()) << c.name;
    EXPECT_EQ(run.fp.kit.reported.front(), std::string("Unable to attach ") + c.file) << c.name;
    EXPECT_FALSE(run.ctx.files.failure()) << c.name;
  }
}

}  // namespace
}  // namespace velnor
