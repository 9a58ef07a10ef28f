#include "templates/run_context_file.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/settings_check.h"
#include "core/common_operations.h"
#include "engine/header_line.h"
#include "platform/keyboard.h"
#include "templates/date_time.h"
#include "templates/header_line.h"
#include "templates/language.h"
#include "text/chrs_kludge.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

constexpr int kStateLines = 12;
/// A reply not in CP437 adds its set's name as one more line; a file without
/// it, as every earlier one is, means CP437.
constexpr int kCharsetLine = kStateLines + 1;

std::string* StateValue(TemplateStateData& t, int line) {
  if (line <= kOFrom) return &t.MacroValues[line];
  if (line == kCharsetLine) return &t.CarriedCharset;
  return line == 11 ? &t.LanguageFile : &t.PostscriptFile;
}

void SetClockDefaults(TemplateProcessor& tp) {
  auto& t = tp.state;
  platform::CalendarDate date = tp.ctx.platform.clock.Date();
  platform::TimeOfDay time = tp.ctx.platform.clock.Time();
  int year = date.year % 100;
  t.DateFields[kYear][kCurrent] = year;
  t.DateFields[kMonth][kCurrent] = date.month;
  t.DateFields[kDay][kCurrent] = date.day;
  std::string month = date.month >= 1 && date.month <= 12 ? t.MonthAbbrevs[date.month] : "";
  t.MacroValues[kCDate] = std::to_string(date.day) + "-" + month + "-" + std::to_string(year);
  t.MacroValues[kCTime] =
      TwoDigitText(time.hour) + ":" + TwoDigitText(time.minute) + ":" + TwoDigitText(time.second);
}

// Lines missing at the end of a short file leave their values alone.
void ReadState(TemplateProcessor& tp) {
  RunContext& ctx = tp.ctx;
  if (std::string why = UntrustedRunContext(ctx); !why.empty()) {
    ShowMessage(ctx,
                {std::string("The run-context file ") + kRunContextFile + " " + why + ",",
                 "so this run takes no postscript, language or header values from it."},
                10, 40, ctx.colours.WarningColour);
    return;
  }
  std::string err;
  if (int number = OpenForInput(tp.ctx, kRunContextFile, &err)) {
    std::string line;
    for (int i = 1; i <= kCharsetLine && tp.ctx.files.ReadLine(number, line); ++i)
      *StateValue(tp.state, i) = line;
    tp.ctx.files.Close(number);
  } else if (const platform::FileInfo info = tp.ctx.fs().Stat(kRunContextFile);
             info.exists || !info.error.empty()) {
    // Only a missing file means no values: one that is there but cannot be
    // read would lose the postscript and the language without a word.
    tp.ctx.files.Fail(kRunContextFile, err);
  }
}

// Counts the quote header lines of the reply. Header fields come only from
// the lines before the first and after the last of them: a "~" line in a
// received message must not name a postscript file or change the macros,
// not even after a header line the message carries itself.
void PreScan(TemplateProcessor& tp, bool parse) {
  std::optional<std::string> author;
  std::string line;
  int headers = 0;
  std::int64_t after_last = 0;
  // The lines before the first header line are parsed; after it, only the
  // header lines count, found by a search rather than line by line.
  while (parse && tp.ctx.files.ReadLine(kReplyFile, line)) {
    if (line == kQuoteHeaderLine) {
      ++headers;
      after_last = tp.ctx.files.Position(kReplyFile);
      break;
    }
    ParseHeaderLine(tp, line, author);
  }
  while (tp.ctx.files.SkipPastLine(kReplyFile, kQuoteHeaderLine)) {
    ++headers;
    after_last = tp.ctx.files.Position(kReplyFile);
  }
  // After a single one the quoted block runs to the end of the reply.
  if (parse && headers > 1) {
    tp.ctx.files.Seek(kReplyFile, after_last);
    while (tp.ctx.files.ReadLine(kReplyFile, line)) ParseHeaderLine(tp, line, author);
  }
  tp.ctx.files.Rewind(kReplyFile);
  tp.state.QuoteHeaderLines = headers;
}

// The CHRS kludge of the answered message: the first one from the reply's
// first quote header line on, else the first before it (a reply without
// header lines).
std::optional<text::ChrsKludge> FindChrsKludge(RunContext& ctx) {
  std::optional<text::ChrsKludge> before;
  std::string line;
  bool received = false;
  while (ctx.files.ReadLine(kReplyFile, line)) {
    if (line == kQuoteHeaderLine) {
      received = true;
      continue;
    }
    if (std::optional<text::ChrsKludge> k = text::ReadChrsKludge(line)) {
      k->name = {};  // it lies in the line, which the next read overwrites
      if (received) {
        before = k;
        break;
      }
      if (!before) before = k;
    }
  }
  ctx.files.Rewind(kReplyFile);
  return before;
}

// The reply's set, settled once before the pass reads a line of it. After the
// edit the kludge has gone with the rejected lines: the state file carries
// the set the run before the edit found.
void SettleCharset(TemplateProcessor& tp, bool read_state) {
  RunContext& ctx = tp.ctx;
  const text::CharsetSetting setting =
      text::ParseCharsetSetting(ctx.settings.Charset).value_or(text::CharsetSetting{});
  std::optional<text::ChrsKludge> kludge;
  if (setting.automatic && read_state && !tp.state.CarriedCharset.empty())
    kludge = text::ChrsKludge{{}, text::CharsetByName(tp.state.CarriedCharset)};
  else if (setting.automatic)
    kludge = FindChrsKludge(ctx);
  ctx.charset = text::ReplyCharset(setting, kludge);
}

}  // namespace

std::string UntrustedRunContext(RunContext& ctx) {
  const platform::FileInfo info = ctx.fs().Stat(kRunContextFile);
  if (!info.exists) return {};
  if (info.link) return "is a symbolic link, not a regular file";
  if (info.foreign) return "belongs to another user";
  if ((info.mode & 022) != 0) return "may be written by group or others";
  return {};
}

void CheckShiftKeys(TemplateProcessor& tp) {
  if (tp.ctx.platform.shift.Query() & (platform::kLeftShift | platform::kRightShift))
    tp.state.ManualChoice = true;
}

void PrepareRunContext(TemplateProcessor& tp, bool read_state) {
  auto& t = tp.state;
  SetBuiltInNames(t);
  SetClockDefaults(tp);
  CheckShiftKeys(tp);
  t.TemplateState = kNormal;
  t.CurrentInput = kReplyFile;
  t.InsertDepth = 0;
  if (read_state) ReadState(tp);
  // The date fields follow the date and time texts now in force, so dates are
  // complete without a header line and the post-edit run formats the dates
  // of the processing run.
  ParseDateTime(tp, kCurrent);
  ParseDateTime(tp, kAnswered);
  if (!t.LanguageFile.empty()) LoadLanguage(tp, "     " + t.LanguageFile);
  // After the edit the header line is gone and its values come from the state
  // file; a "~" line then is text of the reply, perhaps a received subject
  // wrapped to the start of a line, and must not name a postscript file.
  if (!read_state) PreScan(tp, tp.ctx.settings.PreScan);
  SettleCharset(tp, read_state);
}

void NoteCarriedFiles(RunContext& ctx, std::vector<std::string>& words) {
  // A template language of its own: without a state file the run after the
  // edit loads neither file.
  TemplateProcessor tp(ctx);
  ReadState(tp);
  const std::string file(kRunContextFile);
  if (const auto& failure = ctx.files.failure(); failure && failure->file == file) {
    words.push_back(file +
                    " cannot be read, which ends the run after the edit: " + failure->reason);
    return;
  }
  const TemplateStateData& t = tp.state;
  const std::string language = ctx.settings.SearchDir + t.LanguageFile;
  if (auto why = t.LanguageFile.empty() ? std::nullopt : MissingFileWord(ctx, language))
    words.push_back(file + " names the language file " + t.LanguageFile + ": " + language + " " +
                    *why + ", so the run after the edit keeps the English names");
  if (auto why = t.PostscriptFile.empty() ? std::nullopt : MissingFileWord(ctx, t.PostscriptFile))
    words.push_back(file + " names the postscript file " + t.PostscriptFile + ", which " + *why +
                    ": the run after the edit appends none");
}

bool WriteRunContext(TemplateProcessor& tp, std::string_view name, std::string* err) {
  std::string reason;
  std::unique_ptr<platform::TextFile> file = tp.ctx.fs().OpenNew(name, &reason);
  bool ok = file != nullptr;
  for (int i = 1; ok && i <= kStateLines; ++i) ok = file->WriteLine(*StateValue(tp.state, i));
  if (ok && tp.ctx.charset != text::Charset::kCp437)
    ok = file->WriteLine(std::string(text::CharsetName(tp.ctx.charset)));
  ok = ok && file->Sync();
  if (file && !ok) reason = file->Error();
  if (file && !file->Close() && ok) {
    ok = false;
    reason = file->Error();
  }
  if (!ok && err) *err = reason;
  return ok;
}

}  // namespace velnor
