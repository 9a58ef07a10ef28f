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
// Draws per candidate before giving up: a position in a line followed by an
// empty one leads on to the end of the file, so files with an empty line
// between the taglines need many; this bounds a broken random source.
constexpr int kMaxDraws = 1000;

// Whether any line can be drawn at all: a line that is not empty and not the
// first, since a position in the line before it gives it.
bool HasChoosableLine(RunContext& ctx, const TaglineFile& file) {
  auto& files = ctx.files;
  files.Rewind(file.number);
  std::string line;
  bool found = false;
  if (files.ReadLine(file.number, line)) {
    while (!found && files.ReadLine(file.number, line)) found = !line.empty();
  }
  return found && !files.failure();
}

// Draws one candidate line; false when the draw runs past the end of the file
// again after going back to its start.
bool DrawOne(RunContext& ctx, const TaglineFile& file, std::string& chosen) {
  auto& files = ctx.files;
  // The byte position, counted from 0.
  std::int64_t p =
      static_cast<std::int64_t>(ctx.platform.random.Next() * static_cast<double>(file.length));
  files.Seek(file.number, std::clamp<std::int64_t>(p, 0, file.length - 1));
  bool wrapped = false;
  std::string line;
  for (;;) {
    // The rest of the line the position fell into, the line after an empty
    // one, or after going back to the start the first line: all discarded.
    files.ReadLine(file.number, line);
    if (files.AtEnd(file.number)) {
      if (wrapped || files.failure()) return false;
      wrapped = true;
      files.Rewind(file.number);
      continue;
    }
    files.ReadLine(file.number, line);
    if (!line.empty()) {
      chosen = std::move(line);
      return true;
    }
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
  if (file.length <= 0 || !HasChoosableLine(ctx, file)) return false;
  for (int i = 1; i <= kCandidates; ++i) {
    std::string line;
    int draws = 0;
    while (!DrawOne(ctx, file, line)) {
      if (++draws == kMaxDraws || ctx.files.failure()) return false;
    }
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
  TaglineFile file{number, ctx.files.Length(number)};
  ctx.platform.random.SeedFromSeconds(ctx.platform.clock.SecondsSinceMidnight());
  TaglineCandidates candidates;
  std::vector<std::string> shown;
  int k = -1;
  while (k < 1) {
    if (!PickRandomTaglines(ctx, file, candidates)) {
      ctx.files.Close(number);
      if (ctx.files.failure()) return;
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
  ctx.files.Close(number);
  WriteTagline(ctx, candidates.full[k]);
}

}  // namespace velnor
