#include "ui/dialogs.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/rounding.h"
#include "core/text.h"
#include "core/version.h"
#include "platform/keyboard.h"
#include "text/display_width.h"
#include "text/transcode.h"
#include "ui/credits.h"
#include "ui/menu_keys.h"

namespace velnor {

namespace {

int Len(const std::string& s) {
  return static_cast<int>(s.size());
}

std::string Cut(const std::string& s, int width) {
  return Len(s) <= width ? s : s.substr(0, static_cast<std::size_t>(width));
}

/// Text of the reply as UTF-8, for `PrintTextAt`; nothing when the reply is
/// in code page 437, the screen's own bytes.
std::optional<std::string> Decoded(const RunContext& ctx, const std::string& text) {
  if (ctx.charset == text::Charset::kCp437) return std::nullopt;
  return text::DecodeText(text, ctx.charset);
}

/// The columns of decoded text, and its start that fits in `width`.
int Columns(const std::string& utf8) {
  return static_cast<int>(text::TextWidth(utf8));
}
std::string CutColumns(const std::string& utf8, int width) {
  return utf8.substr(0, text::FitColumns(utf8, static_cast<std::size_t>(std::max(width, 0))).bytes);
}

/// Where a menu goes and how many of its items it shows at once. A menu
/// taller than the screen below its top shows what fits and scrolls; one
/// that would run off the screen moves up or left so that it is all seen.
struct MenuLayout {
  int top, left, width, rows, chrome;
};

MenuLayout LayOutMenu(int n, int top, int left, const std::string& title,
                      const std::vector<std::string>& choices,
                      int (*width_of)(const std::string&) = Len) {
  constexpr int kWidest = platform::kScreenColumns - 4;
  MenuLayout m{top, left, Len(title), n, title.empty() ? 2 : 4};
  for (int i = 1; i <= n; ++i) m.width = std::max(m.width, width_of(choices[i]));
  m.width = std::min(m.width, kWidest);
  m.left = std::clamp(m.left, 1, platform::kScreenColumns - (m.width + 4) + 1);
  m.top = std::max(m.top, 1);
  if (m.top + m.rows + m.chrome - 1 > platform::kScreenRows) {
    m.rows = std::max(1, platform::kScreenRows - m.top + 1 - m.chrome);
    m.rows = std::min(m.rows, n);
    m.top = std::min(m.top, platform::kScreenRows - m.rows - m.chrome + 1);
  }
  return m;
}

/// A message line wider than the screen is wrapped, at a blank where there
/// is one, so that the box is drawn and a long file name in it is seen whole.
/// `by_columns`: the lines are UTF-8, measured and cut by their columns.
std::vector<std::string> WrapToScreen(const std::vector<std::string>& lines,
                                      bool by_columns = false) {
  static constexpr std::size_t kWidest = platform::kScreenColumns - 4;
  auto fit = [by_columns](std::string_view s) {
    return by_columns ? text::FitColumns(s, kWidest).bytes : std::min(s.size(), kWidest);
  };
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    std::string_view rest = line;
    for (std::size_t room; (room = fit(rest)) < rest.size();) {
      std::size_t blank = rest.rfind(' ', room);
      bool at_blank = blank != std::string_view::npos && blank > 0;
      // A character wider than the whole line still goes somewhere.
      std::size_t cut = at_blank ? blank : std::max<std::size_t>(room, 1);
      out.emplace_back(rest.substr(0, cut));
      rest.remove_prefix(at_blank ? cut + 1 : cut);
    }
    out.emplace_back(rest);
  }
  return out;
}

}  // namespace

void DrawTitleScreen(RunContext& ctx) {
  auto& kit = ctx.kit();
  kit.ClearScreen();
  kit.PrintAt(1, 1, std::string("Velnor 2, Version ") + kVersion, ctx.colours.HighlightColour);
  kit.PrintAt(2, 1, std::string(80, '\xC4'), ctx.colours.TitleRuleColour);
  for (int row = 3; row <= 25; ++row)
    kit.PrintAt(row, 1, std::string(80, '\xB1'), ctx.colours.BackdropColour);
  kit.SetCursor(3, 1);
}

void PrintCentred(RunContext& ctx, int row, int centre_column, const std::string& text,
                  int colour) {
  ctx.kit().PrintAt(row, centre_column - Len(text) / 2, text, colour);
}

void PrintCentredReplyText(RunContext& ctx, int row, int centre_column, const std::string& text,
                           int colour) {
  const std::optional<std::string> utf8 = Decoded(ctx, text);
  if (!utf8) return PrintCentred(ctx, row, centre_column, text, colour);
  ctx.kit().PrintTextAt(row, centre_column - Columns(*utf8) / 2, *utf8, colour);
}

std::string ReportedReplyText(const RunContext& ctx, const std::string& text) {
  return Decoded(ctx, text).value_or(text);
}

Window OpenCaptionWindow(RunContext& ctx, int row, int centre_column, const std::string& text,
                         int colour) {
  // A caption wider than the screen (a long file name in it) is wrapped and
  // kept on the screen, as a message box is: a window that does not fit
  // would not be drawn, nor put back what its text was written over.
  const std::vector<std::string> lines = WrapToScreen({text});
  const int n = static_cast<int>(lines.size());
  int l = 0;
  for (const std::string& line : lines) l = std::max(l, Len(line));
  int left = centre_column - (l + 4) / 2;
  const int shift = std::max(0, 1 - left) - std::max(0, left + l + 3 - platform::kScreenColumns);
  Window window(ctx.kit(), {row - 1, left + shift, n + 2, l + 4},
                {colour, platform::kSingleFrame, platform::kShadowRight, 20, 80});
  for (int i = 0; i < n; ++i) PrintCentred(ctx, row + i, centre_column + shift, lines[i], colour);
  return window;
}

void ShowMessage(RunContext& ctx, const std::vector<std::string>& message, int centre_row,
                 int centre_column, int colour) {
  auto& kit = ctx.kit();
  // In a reply of another set the text it quotes (file names of its
  // directives, its lines) is shown as its characters; the program's own
  // words are ASCII, alike in every set.
  std::vector<std::string> decoded;
  const bool by_columns = ctx.charset != text::Charset::kCp437;
  if (by_columns)
    for (const std::string& line : message) decoded.push_back(*Decoded(ctx, line));
  const std::vector<std::string>& shown = by_columns ? decoded : message;
  if (kit.Headless()) kit.ReportMessage(shown);
  const std::vector<std::string> lines = WrapToScreen(shown, by_columns);
  auto width = [by_columns](const std::string& line) {
    return by_columns ? Columns(line) : Len(line);
  };
  const int n = static_cast<int>(lines.size());
  int longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, width(line));
  int top = centre_row - n / 2 - 1;
  // Halves go to the even neighbour: L = 21 at column 40 gives 28, L = 23 gives 26.
  int left = static_cast<int>(RoundHalfEven(centre_column - longest / 2.0 - 2));
  // A box that would run off the screen moves onto it, its lines with it.
  const int shift_down = std::max(0, 1 - top) - std::max(0, top + n + 1 - platform::kScreenRows);
  const int shift_right =
      std::max(0, 1 - left) - std::max(0, left + longest + 3 - platform::kScreenColumns);
  top += shift_down;
  left += shift_right;
  Window box(kit, {top, left, n + 2, longest + 4},
             {colour, platform::kSingleFrame, platform::kShadowRight, 20, 60});
  for (int i = 0; i < n; ++i) {
    const int row = centre_row + shift_down - n / 2 + i;
    const int column = centre_column + shift_right - width(lines[i]) / 2;
    if (by_columns)
      kit.PrintTextAt(row, column, lines[i], colour);
    else
      kit.PrintAt(row, column, lines[i], colour);
  }
  kit.AlertLine("");
}

int ChooseFromMenu(RunContext& ctx, const std::vector<std::string>& choices, int top, int left,
                   const std::string& title, const std::string& escape_key, int& count,
                   bool reply_text) {
  auto& kit = ctx.kit();
  // Text of a reply not in code page 437 is laid out and cut by its columns.
  std::vector<std::string> decoded;
  const bool by_columns = reply_text && ctx.charset != text::Charset::kCp437;
  if (by_columns)
    for (const std::string& choice : choices) decoded.push_back(*Decoded(ctx, choice));
  const std::vector<std::string>& shown = by_columns ? decoded : choices;
  int escape = escape_key.empty() ? -1 : static_cast<unsigned char>(escape_key[0]);
  const int upper_bound = std::max(0, static_cast<int>(choices.size()) - 1);
  if (count == 0) count = upper_bound;
  // A count beyond the array shows what is there; an empty menu offers nothing.
  const int n = std::min(count, upper_bound);
  if (n < 1) return -1;
  MenuLayout m = LayOutMenu(n, top, left, title, shown, by_columns ? Columns : Len);
  Window window(kit, {m.top, m.left, m.rows + m.chrome, m.width + 4},
                {ctx.colours.WindowColour, platform::kDoubleFrame, platform::kShadowRight, 20, 30});
  const int centre = m.left + 2 + m.width / 2;
  int first_row = m.top + 1;
  if (!title.empty()) {
    PrintCentred(ctx, m.top + 1, centre, Cut(title, m.width), ctx.colours.HeadingColour);
    kit.PrintAt(m.top + 2, m.left, "\xC7" + std::string(m.width + 2, '\xC4') + "\xB6",
                ctx.colours.WindowColour);
    first_row = m.top + 3;
  }
  int selected = 1;
  int offset = 0;  // items above the window, when they do not all fit
  for (;;) {
    offset = std::clamp(offset, selected - m.rows, selected - 1);
    for (int row = 0; row < m.rows; ++row) {
      int i = offset + row + 1;
      const int colour = i == selected ? ctx.colours.HighlightColour : ctx.colours.WindowColour;
      if (by_columns) {
        const std::string text = CutColumns(shown[i], m.width);
        kit.PrintTextAt(first_row + row, centre - Columns(text) / 2, text, colour);
      } else {
        PrintCentred(ctx, first_row + row, centre, Cut(shown[i], m.width), colour);
      }
    }
    if (m.rows < n) {
      // Arrows in the right frame tell that more items lie above or below.
      const int frame = m.left + m.width + 3;
      kit.PrintAt(first_row, frame, offset > 0 ? "\x18" : "\xBA", ctx.colours.WindowColour);
      kit.PrintAt(first_row + m.rows - 1, frame, offset + m.rows < n ? "\x19" : "\xBA",
                  ctx.colours.WindowColour);
    }
    int key = kit.ReadKey();
    int k = key < 0 ? -key : key;  // the last character of the key text
    if (k < 256) k = static_cast<unsigned char>(ToCapital(static_cast<char>(k)));
    if (k == 68) {
      ShowCredits(ctx);
    } else if (std::optional<int> moved = MovedSelection(k, selected, n)) {
      selected = *moved;
    } else if (k == platform::kEnter) {
      return selected;
    } else if (k == escape) {
      return -1;
    }
  }
}

}  // namespace velnor
