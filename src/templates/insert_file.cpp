#include "templates/insert_file.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "core/text.h"
#include "engine/header_line.h"
#include "platform/random.h"
#include "templates/file_text.h"
#include "templates/search_file.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

// A generous bound on random draws: a fixed or broken random source must not
// hang the run on a list with few pickable entries.
constexpr int kMaxDraws = 100000;

bool IsEndLine(const std::string& line) {
  return line == "#ENDINSERT" || line == "ENDINSERT";
}

bool Caret(const std::string& s) {
  return !s.empty() && s.front() == '^';
}

// Reads the list entries from the current input up to the end line. Entries
// past the limit are read and counted, not kept. A list that runs to the end
// of its file has no end line (a misspelt one, say): its lines are then read
// again as the text they are, instead of vanishing from the reply as entries.
// So are those of a list that runs into the quoted block: its end line is
// lost, and a later list's must not make the answered message (and the
// user's own text after it) entries, one of which would name a file to
// insert.
std::optional<std::vector<std::string>> ReadList(TemplateProcessor& tp, int& count) {
  const int input = tp.state.CurrentInput;
  const std::int64_t start = tp.ctx.files.Position(input);
  std::vector<std::string> entries(1);  // entry 0 unused
  count = 0;
  std::string line;
  while (tp.ctx.files.ReadLine(input, line)) {
    if (IsEndLine(line)) return entries;
    if (line == kQuoteHeaderLine) break;
    if (++count <= kMaxListEntries) entries.push_back(line);
  }
  tp.ctx.files.Seek(input, start);
  ShowMessage(tp.ctx,
              {"Sorry!  This list of files to insert has no end line", "(#ENDINSERT or ENDINSERT).",
               "", "Its lines are kept as text; no file is inserted."},
              8, 40, tp.ctx.colours.WarningColour);
  return std::nullopt;
}

std::optional<std::string> PickAtRandom(TemplateProcessor& tp,
                                        const std::vector<std::string>& entries, int n) {
  bool any = false;
  for (int i = 1; i <= n; ++i) any = any || !Caret(entries[i]);
  if (!any) return std::nullopt;
  for (int draws = 0; draws < kMaxDraws; ++draws) {
    const std::string& name = entries[platform::RandomPick(tp.ctx.platform.random, n)];
    if (!Caret(name)) return name;
  }
  return std::nullopt;
}

std::optional<std::string> PickByHand(TemplateProcessor& tp,
                                      const std::vector<std::string>& entries, int n) {
  int count = n;
  int k = ChooseFromMenu(tp.ctx, entries, 7, 30, "Pick File to insert", "", count, true);
  if (k < 1 || k > n) return std::nullopt;
  const std::string& name = entries[k];
  return Caret(name) ? name.substr(1) : name;
}

// The file name an inline list stands for; empty when none can be chosen,
// none at all when the list has no end line.
std::optional<std::string> ChooseFromList(TemplateProcessor& tp, const std::string& mode) {
  int n = 0;
  std::optional<std::vector<std::string>> list = ReadList(tp, n);
  if (!list) return std::nullopt;
  const std::vector<std::string>& entries = *list;
  if (n < 1 || n > kMaxListEntries) return std::string();
  bool manual = tp.state.ManualChoice;
  std::optional<std::string> name;
  if (mode == "RANDOM" || (mode == "SWITCH" && !manual)) {
    name = PickAtRandom(tp, entries, n);
  } else if (mode == "MANUAL" || mode == "MANUEL" || (mode == "SWITCH" && manual)) {
    name = PickByHand(tp, entries, n);
  }
  return name.value_or(std::string());
}

}  // namespace

void InsertFile(TemplateProcessor& tp, const std::string& argument) {
  auto& t = tp.state;
  std::optional<std::string> chosen = !argument.empty() && argument.front() == '_'
                                          ? ChooseFromList(tp, argument.substr(1))
                                          : argument;
  if (!chosen) return;
  std::string name(TrimView(*chosen));
  int outer = t.CurrentInput;
  if (t.InsertDepth == 0) {
    t.InsertedFiles = 0;
    t.InsertLimitReported = false;
  }
  const bool within_limits = t.InsertDepth < kMaxInsertDepth && t.InsertedFiles < kMaxInsertedFiles;
  int number = within_limits ? OpenSearchFile(tp.ctx, name) : 0;
  if (number == 0) {
    // The limits are met at every dead end of a nesting: one box says it.
    if (within_limits || !t.InsertLimitReported) ReportSkippedFile(tp.ctx, name);
    t.InsertLimitReported = t.InsertLimitReported || !within_limits;
    return;
  }
  t.CurrentInput = number;
  ++t.InsertDepth;
  ++t.InsertedFiles;
  FileText file_text(tp.ctx, number, name);
  std::string line;
  while (!tp.ctx.files.failure() && tp.ctx.files.ReadLine(number, line)) {
    file_text.Convert(line);
    if (tp.taker) tp.taker->Take(line, LineOrigin::kInsertedFile);
  }
  --t.InsertDepth;
  tp.ctx.files.Close(number);
  t.CurrentInput = outer;
}

}  // namespace velnor
