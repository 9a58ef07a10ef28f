#include "templates/tagline.h"

#include <algorithm>
#include <string_view>

#include "core/text.h"
#include "engine/engine.h"
#include "templates/keyword.h"
#include "templates/search_file.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

constexpr int kCandidates = 10;
constexpr size_t kShownWidth = 70;

bool ReadTaglineFile(RunContext& ctx, int number, TaglineFile& file) {
  std::string line;
  std::int64_t start = 0;
  while (ctx.files.ReadLine(number, line)) {
    file.starts.push_back(start);
    file.lines.push_back(std::move(line));
    start = ctx.files.Position(number);
  }
  file.length = start;
  return !ctx.files.failure();
}

// Draws one candidate line, or returns false when the file offers none.
bool DrawOne(RunContext& ctx, const TaglineFile& file, std::string& chosen) {
  const auto count = file.lines.size();
  // The byte position, counted from 0.
  std::int64_t p =
      static_cast<std::int64_t>(ctx.platform.random.Next() * static_cast<double>(file.length));
  p = std::clamp<std::int64_t>(p, 0, file.length - 1);
  size_t next = static_cast<size_t>(std::upper_bound(file.starts.begin(), file.starts.end(), p) -
                                    file.starts.begin());
  // The line the position falls into is read and discarded; `next` is the
  // index of the line that reading goes on with.
  bool wrapped = false;
  for (;;) {
    if (next >= count) {
      if (wrapped) return false;
      wrapped = true;
      next = 1;  // back to the start: the first line is the one discarded
      continue;
    }
    const std::string& line = file.lines[next++];
    if (!line.empty()) {
      chosen = line;
      return true;
    }
    ++next;  // the line after an empty one is discarded
  }
}

// Writes the chosen tagline, one output line group per "@NL" piece.
void WriteTagline(RunContext& ctx, const std::string& full) {
  auto& e = ctx.engine;
  int margin = ctx.settings.TemplateMargin;
  FlushBuffer(ctx, e.LineBuffer, margin, e.OutputPrefix, e.BufferRejected, e.PrevIndent);
  std::string t = std::string(TrimRightView(full)) + "@NL";
  size_t from = 0;
  while (from < t.size()) {
    size_t nl = t.find("@NL", from);
    std::string piece = t.substr(from, nl - from);
    FlushBuffer(ctx, piece, margin, ctx.settings.TagId, false, 1);
    from = nl + 3;
  }
}

}  // namespace

bool PickRandomTaglines(RunContext& ctx, const TaglineFile& file, TaglineCandidates& out) {
  if (file.length <= 0 || file.lines.empty()) return false;
  for (int i = 1; i <= kCandidates; ++i) {
    std::string line;
    if (!DrawOne(ctx, file, line)) return false;
    std::string c = ExpandNameCodes(ctx, std::string(TrimRightView(line)));
    out.shown[i] = c.substr(0, std::min(c.size(), kShownWidth));
    out.full[i] = std::move(c);
  }
  return true;
}

std::string ExpandNameCodes(RunContext& ctx, const std::string& text) {
  if (text.find('@') == std::string::npos) return text;
  const std::string& a = ctx.templ.MacroValues[kTo];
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

void TaglineDirective(RunContext& ctx, const std::string& line) {
  // A name of blanks only means the default file, as no name does.
  std::string name(TrimView(line.size() > 8 ? std::string_view(line).substr(8) : ""));
  if (name.empty()) name = std::string(TrimView(ctx.settings.DefaultTagFile));
  int number = OpenSearchFile(ctx, name);
  if (number == 0) {
    ReportSkippedFile(ctx, name);
    return;
  }
  TaglineFile file;
  bool read = ReadTaglineFile(ctx, number, file);
  ctx.files.Close(number);
  if (!read) return;
  ctx.platform.random.SeedFromSeconds(ctx.platform.clock.SecondsSinceMidnight());
  TaglineCandidates candidates;
  std::vector<std::string> shown;
  int k = -1;
  while (k < 1) {
    if (!PickRandomTaglines(ctx, file, candidates)) {
      ShowMessage(
          ctx,
          {"Sorry!  No tagline can be chosen from the file", name, "",
           "(Searched in " + ctx.settings.SearchDir + name + ")", "", "No tagline will be added.."},
          8, 40, ctx.colours.WarningColour);
      return;
    }
    shown.assign(candidates.shown.begin(), candidates.shown.end());
    int count = 0;
    k = ChooseFromMenu(ctx, shown, 5, 2, "Pick a tagline", "\t", count);
  }
  WriteTagline(ctx, candidates.full[k]);
}

}  // namespace velnor
