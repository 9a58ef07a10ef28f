#include "templates/tagline.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/text.h"
#include "templates/keyword.h"
#include "templates/search_file.h"
#include "text/display_width.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

constexpr int kCandidates = 10;
constexpr size_t kShownWidth = 70;

// What the file offers a draw, found in one walk from its start.
struct DrawPlan {
  /// A draw that comes to the end goes back to the start and finds a line
  /// there (every other line is taken): every draw then gives one.
  bool wrap_finds_line = false;
  /// Otherwise the first line, not the first of the file, that is not empty;
  /// nothing when the file has no line that can be drawn.
  std::optional<std::string> first_line;
};

DrawPlan PlanDraws(TemplateProcessor& tp, const TaglineFile& file) {
  auto& files = tp.ctx.files;
  files.Rewind(file.number);
  DrawPlan plan;
  std::string line;
  for (std::int64_t n = 0; files.ReadLine(file.number, line); ++n) {
    if (n % 2 == 1 && !line.empty()) {
      plan.wrap_finds_line = true;
      break;
    }
    if (n > 0 && !line.empty() && !plan.first_line) plan.first_line = line;
  }
  if (files.failure()) plan = {};
  return plan;
}

// Draws one candidate line; false when the file has none to give.
bool DrawOne(TemplateProcessor& tp, const TaglineFile& file, const DrawPlan& plan,
             std::string& chosen) {
  auto& files = tp.ctx.files;
  // The byte position, counted from 0.
  std::int64_t p =
      static_cast<std::int64_t>(tp.ctx.platform.random.Next() * static_cast<double>(file.length));
  files.Seek(file.number, std::clamp<std::int64_t>(p, 0, file.length - 1));
  bool wrapped = false;
  // The first line passed over that is not empty.
  std::optional<std::string> passed;
  std::string line;
  for (bool first = true;; first = false) {
    // The rest of the line the position fell into, the line after an empty
    // one, or after going back to the start the first line: all discarded.
    files.ReadLine(file.number, line);
    if (!first && !wrapped && !passed && !line.empty()) passed = line;
    if (files.AtEnd(file.number)) {
      if (files.failure()) return false;
      if (plan.wrap_finds_line && !wrapped) {
        wrapped = true;
        files.Rewind(file.number);
        continue;
      }
      // Going back to the start would only come here again, for ever: the
      // draw takes the next line after its position that is not empty.
      if (!passed) passed = plan.first_line;
      if (!passed) return false;
      chosen = std::move(*passed);
      return true;
    }
    files.ReadLine(file.number, line);
    if (!line.empty()) {
      chosen = std::move(line);
      return true;
    }
  }
}

// Writes the chosen tagline, one output line group per "@NL" piece.
void WriteTagline(TemplateProcessor& tp, const std::string& full) {
  if (!tp.taker) return;
  tp.taker->EndParagraph();
  std::string t = std::string(TrimRightView(full)) + "@NL";
  size_t from = 0;
  while (from < t.size()) {
    size_t nl = t.find("@NL", from);
    std::string piece = t.substr(from, nl - from);
    tp.taker->WriteNote(piece, tp.ctx.settings.TagId, 1);
    from = nl + 3;
  }
}

}  // namespace

bool PickRandomTaglines(TemplateProcessor& tp, const TaglineFile& file, TaglineCandidates& out) {
  if (file.length <= 0) return false;
  const DrawPlan plan = PlanDraws(tp, file);
  if (!plan.wrap_finds_line && !plan.first_line) return false;
  for (int i = 1; i <= kCandidates; ++i) {
    std::string line;
    if (!DrawOne(tp, file, plan, line)) return false;
    if (file.text) {
      const std::string raw = line;
      out.unwritable[i] = file.text->ConvertQuietly(line) ? raw : "";
    }
    std::string c = ExpandNameCodes(tp, std::string(TrimRightView(line)));
    // Cut between whole characters.
    out.shown[i] =
        c.substr(0, tp.ctx.charset == text::Charset::kUtf8 ? text::FitColumns(c, kShownWidth).bytes
                                                           : std::min(c.size(), kShownWidth));
    out.full[i] = std::move(c);
  }
  return true;
}

std::string ExpandNameCodes(TemplateProcessor& tp, const std::string& text) {
  if (text.find('@') == std::string::npos) return text;
  const std::string& a = tp.state.MacroValues[kTo];
  std::string first, last;
  if (a.empty()) {
    first = "NO_NAME_PASSED";
  } else if (size_t blank = a.find(' '); blank != std::string::npos) {
    first = std::string(TrimView(std::string_view(a).substr(0, blank + 1)));
    last = std::string(TrimView(std::string_view(a).substr(blank)));
  } else {
    first = a;
  }
  std::string out;
  std::string_view rest = text;
  for (size_t at = rest.find('@'); at != std::string_view::npos; at = rest.find('@')) {
    out.append(rest.substr(0, at));
    rest.remove_prefix(at + 1);
    if (StartsWithKeyword(rest, "F")) {
      out += first;
      rest.remove_prefix(1);
    } else if (StartsWithKeyword(rest, "L")) {
      out += last;
      rest.remove_prefix(1);
    } else if (StartsWithKeyword(rest, "TO")) {
      out += TrimView(a);
      rest.remove_prefix(2);
    } else {
      out += '@';
    }
  }
  out.append(rest);
  return out;
}

void TaglineDirective(TemplateProcessor& tp, const std::string& line) {
  // A name of blanks only means the default file, as no name does.
  std::string name(TrimView(line.size() > 8 ? std::string_view(line).substr(8) : ""));
  if (name.empty()) name = std::string(TrimView(tp.ctx.settings.DefaultTagFile));
  int number = OpenSearchFile(tp.ctx, name);
  if (number == 0) {
    ReportSkippedFile(tp.ctx, name);
    return;
  }
  FileText file_text(tp.ctx, number, name);
  TaglineFile file{number, tp.ctx.files.Length(number), &file_text};
  tp.ctx.platform.random.SeedFromSeconds(tp.ctx.platform.clock.SecondsSinceMidnight());
  TaglineCandidates candidates;
  std::vector<std::string> shown;
  int k = -1;
  while (k < 1) {
    if (!PickRandomTaglines(tp, file, candidates)) {
      tp.ctx.files.Close(number);
      if (tp.ctx.files.failure()) return;
      ShowMessage(tp.ctx,
                  {"Sorry!  No tagline can be chosen from the file", name, "",
                   "(Searched in " + tp.ctx.settings.SearchDir + name + ")", "",
                   "No tagline will be added.."},
                  8, 40, tp.ctx.colours.WarningColour);
      return;
    }
    shown.assign(candidates.shown.begin(), candidates.shown.end());
    int count = 0;
    k = ChooseFromMenu(tp.ctx, shown, 5, 2, "Pick a tagline", "\t", count, true);
  }
  file_text.Report(candidates.unwritable[k]);
  tp.ctx.files.Close(number);
  WriteTagline(tp, candidates.full[k]);
}

}  // namespace velnor
