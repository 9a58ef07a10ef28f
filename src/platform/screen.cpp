/*
 * Keeps a text screen as a grid of cells and draws text, boxes, shadows, windows and a status bar
 * into it. Opening a window first saves the cells it and its shadow will cover on a stack, and
 * closing one puts the newest saved block back, so windows must close in the reverse of the order
 * they opened. The status bar keeps its own saved block outside that stack. Nothing here outputs
 * anything: changes raise `dirty_`, which TakeDirty hands over and clears. Rows and columns count
 * from 1 in calls, while the grid is indexed from 0.
 */
#include "platform/screen.h"

#include "platform/cp437.h"
#include "text/display_width.h"
#include "text/grapheme.h"
#include "text/transliteration.h"
#include "text/utf8.h"

#include <algorithm>
#include <optional>

namespace velnor::platform {

namespace {

constexpr Rect kWholeScreen{1, 1, kScreenRows, kScreenColumns};

// A rectangle wholly off the screen comes out with its end before its start, so loops over it run
// zero times.
Rect Clip(Rect r) {
  return Rect{std::max(r.top, 1), std::max(r.left, 1), std::min(r.bottom, kScreenRows),
              std::min(r.right, kScreenColumns)};
}

unsigned char Byte(int value) {
  return static_cast<unsigned char>(value & 0xFF);
}

}  // namespace

// Code page 437 line-drawing bytes; any value but kDoubleFrame gets the single frame.
FrameChars FrameFor(int frame) {
  if (frame == kDoubleFrame) return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};
  return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
}

Screen::Screen() {
  Clear();
}

Cell Screen::At(int row, int column) const {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return Cell{};
  return cells_[row - 1][column - 1];
}

void Screen::PrintAt(int row, int column, std::string_view text, int attribute) {
  if (row < 1 || row > kScreenRows) return;
  // Skip the part left of the screen without walking it: texts can be long.
  std::size_t first = column < 1 ? static_cast<std::size_t>(1 - static_cast<long long>(column)) : 0;
  // With column -2, `first` is 3, so three bytes are skipped and text[3] lands in column 1.
  for (std::size_t i = first; i < text.size(); ++i) {
    int c = column + static_cast<int>(i);
    if (c > kScreenColumns) break;
    Cell& cell = CellAt(row, c);
    cell.ch = static_cast<unsigned char>(text[i]);
    // Drops any glyph PutText left in the cell, which would otherwise outlive the new byte.
    cell.glyph = 0;
    // A negative attribute keeps the colour the cell already has.
    if (attribute >= 0) cell.attr = Byte(attribute);
  }
  dirty_ = true;
}

void Screen::PrintTextAt(int row, int column, std::string_view utf8, int attribute) {
  PutText(cells_, row, column, utf8, attribute);
  dirty_ = true;
}

void PutText(Cells& cells, int row, int column, std::string_view utf8, int attribute) {
  if (row < 1 || row > kScreenRows) return;
  auto put = [&](int c, unsigned char ch, char32_t glyph) {
    // Cells left of the screen are dropped here while `c` still advances, so text starting off the
    // edge keeps its alignment.
    if (c < 1 || c > kScreenColumns) return;
    Cell& cell = cells[row - 1][c - 1];
    cell.ch = ch;
    cell.glyph = glyph;
    if (attribute >= 0) cell.attr = static_cast<unsigned char>(attribute);
  };
  int c = column;
  for (std::string_view cluster : text::Clusters(utf8)) {
    if (c > kScreenColumns) break;
    text::Utf8Char first = text::DecodeUtf8(cluster, 0);
    // A letter and its marks that compose to one character show as that.
    if (first.length < cluster.size())
      if (const std::optional<char32_t> composed = text::ComposedCharacter(cluster))
        first = {*composed, cluster.size()};
    // A composed cluster counts as single too, since its length was just set to the whole cluster.
    const bool single = first.length == cluster.size();
    const int width = single && first.ch < 0x80 ? 1 : text::ClusterWidth(cluster);
    // A cell holds one character: of a cluster that composes to none, only
    // its first is drawn, and its marks are lost.
    const int byte = UnicodeToCp437(first.ch);
    // A lone character with a code page byte takes one cell whatever ClusterWidth says; a longer
    // cluster must be one cell wide to be stored this way.
    if (byte >= 0 && !text::IsEscapedByte(first.ch) && (single || width == 1)) {
      put(c++, static_cast<unsigned char>(byte), 0);
      continue;
    }
    if (width == 0) continue;  // a mark with no letter to sit on
    const char32_t glyph = text::IsEscapedByte(first.ch) ? U'\uFFFD' : first.ch;
    put(c++, '?', glyph);
    if (width == 2) put(c++, ' ', kWideTail);
  }
}

void Screen::Fill(Rect r, Cell cell) {
  FillCells(r, cell);
  // Forgets the drawn bar length, so the next SetStatus draws again even for an unchanged
  // percentage. FillCells leaves it alone, which DrawBox relies on.
  status_.filled = -1;
}

void Screen::FillCells(Rect r, Cell cell) {
  r = Clip(r);
  for (int row = r.top; row <= r.bottom; ++row)
    for (int c = r.left; c <= r.right; ++c) CellAt(row, c) = cell;
  dirty_ = true;
}

void Screen::Clear() {
  Fill(kWholeScreen, Cell{});
}

void Screen::Load(const Cells& cells) {
  cells_ = cells;
  status_.filled = -1;
  dirty_ = true;
}

void Screen::DrawBox(Rect r, int colour, int frame) {
  if (r.Empty()) return;
  const FrameChars f = FrameFor(frame);
  const unsigned char a = Byte(colour);
  // A window drawn over the status bar stays on top until the bar moves.
  FillCells(Rect{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1}, Cell{' ', a});
  // Off-screen parts of the frame are dropped, not moved to the screen's edge.
  auto put = [&](int row, int c, unsigned char ch) {
    if (row >= 1 && row <= kScreenRows && c >= 1 && c <= kScreenColumns)
      CellAt(row, c) = Cell{ch, a};
  };
  for (int c = r.left + 1; c < r.right; ++c) {
    put(r.top, c, f.horizontal);
    put(r.bottom, c, f.horizontal);
  }
  for (int row = r.top + 1; row < r.bottom; ++row) {
    put(row, r.left, f.vertical);
    put(row, r.right, f.vertical);
  }
  put(r.top, r.left, f.top_left);
  put(r.top, r.right, f.top_right);
  put(r.bottom, r.left, f.bottom_left);
  put(r.bottom, r.right, f.bottom_right);
}

// Must cover every cell that DrawBox and DrawShadow change, or closing would leave remains. A
// window from 5,10 to 8,20 with a right shadow gives 5,10 to 9,22.
Rect Screen::ShadowArea(Rect w, int shadow) {
  // A shadow is one row below the window and two columns beside it.
  if (shadow == kShadowRight) return Clip(Rect{w.top, w.left, w.bottom + 1, w.right + 2});
  if (shadow == kShadowLeft) return Clip(Rect{w.top, w.left - 2, w.bottom + 1, w.right});
  return Clip(w);
}

// Two rows and two columns are the least that hold four corners. The shadow is not counted, as it
// is clipped.
bool Screen::Fits(Rect w) {
  return w.top >= 1 && w.left >= 1 && w.bottom <= kScreenRows && w.right <= kScreenColumns &&
         w.bottom - w.top >= 1 && w.right - w.left >= 1;
}

// Changes only attributes, so the text beneath stays readable. For a window from 5,10 to 8,20, a
// right shadow covers rows 6 to 9 of columns 21 and 22, and row 9 from column 12 to 20.
void Screen::DrawShadow(Rect w, int shadow) {
  if (shadow != kShadowRight && shadow != kShadowLeft) return;
  int side_left = shadow == kShadowRight ? w.right + 1 : w.left - 2;
  Rect side = Clip(Rect{w.top + 1, side_left, w.bottom + 1, side_left + 1});
  Rect below = shadow == kShadowRight ? Clip(Rect{w.bottom + 1, w.left + 2, w.bottom + 1, w.right})
                                      : Clip(Rect{w.bottom + 1, w.left, w.bottom + 1, w.right - 2});
  for (Rect r : {side, below})
    for (int row = r.top; row <= r.bottom; ++row)
      for (int c = r.left; c <= r.right; ++c) CellAt(row, c).attr = kShadowAttr;
}

// The area must already lie on the screen, as it is not clipped here. Cells are stored row by row,
// the order Restore reads them in.
Screen::Saved Screen::Save(Rect area) const {
  Saved s{area, {}};
  if (area.Empty()) return s;
  s.cells.reserve(
      static_cast<std::size_t>((area.bottom - area.top + 1) * (area.right - area.left + 1)));
  for (int row = area.top; row <= area.bottom; ++row)
    for (int c = area.left; c <= area.right; ++c) s.cells.push_back(cells_[row - 1][c - 1]);
  return s;
}

void Screen::Restore(const Saved& s) {
  if (s.area.Empty()) return;
  std::size_t i = 0;
  for (int row = s.area.top; row <= s.area.bottom; ++row)
    for (int c = s.area.left; c <= s.area.right; ++c) CellAt(row, c) = s.cells[i++];
  status_.filled = -1;
  dirty_ = true;
}

int Screen::OpenWindow(int top, int left, int height, int width, int colour, int frame,
                       int shadow) {
  Rect w{top, left, top + height - 1, left + width - 1};
  if (!Fits(w)) {
    // A refused window still pushes an entry, so each OpenWindow can be paired with one
    // CloseWindow.
    stack_.push_back(Saved{});
    return 1;
  }
  stack_.push_back(Save(ShadowArea(w, shadow)));
  DrawBox(w, colour, frame);
  DrawShadow(w, shadow);
  return 0;
}

void Screen::CloseWindow() {
  if (stack_.empty()) return;
  Restore(stack_.back());
  stack_.pop_back();
}

bool Screen::OpenStatus(std::string_view message, int colour) {
  if (status_.open) return false;
  status_.open = true;
  status_.colour = colour;
  status_.under = Save(ShadowArea(kStatusRect, kShadowRight));
  DrawBox(kStatusRect, colour, kSingleFrame);
  DrawShadow(kStatusRect, kShadowRight);
  std::string_view text = message.substr(0, kStatusBarCells);
  int centre = (kStatusRect.left + kStatusRect.right + 1) / 2;
  PrintAt(kStatusRect.top + 1, centre - static_cast<int>(text.size()) / 2, text, colour);
  // Without this, a count of 0 left from an earlier bar would make SetStatus(0) return before
  // drawing.
  status_.filled = -1;
  SetStatus(0);
  return true;
}

bool Screen::SetStatus(int percent) {
  if (!status_.open) return false;
  // Two cells for every five percent, rounded down: 2 gives 0, 3 gives 1, 99 gives 39 and 100
  // gives 40.
  int filled = std::clamp(percent, 0, 100) * 2 / 5;
  if (filled == status_.filled) return false;
  status_.filled = filled;
  DrawStatusBar();
  return true;
}

void Screen::DrawStatusBar() {
  const unsigned char a = Byte(status_.colour);
  for (int i = 0; i < kStatusBarCells; ++i)
    CellAt(kStatusBarRow, kStatusBarColumn + i) =
        Cell{static_cast<unsigned char>(i < status_.filled ? 0xDB : 0xB0), a};
  dirty_ = true;
}

void Screen::CloseStatus() {
  if (!status_.open) return;
  status_.open = false;
  Restore(status_.under);
  status_.under = Saved{};
}

void Screen::ScrollIn(Rect r, std::string_view line, int colour) {
  r = Clip(r);
  if (r.Empty()) return;
  // Works from the top down, so each row is copied up before it is overwritten; `cells_[row]` is
  // the screen row below `row`. The top line is lost.
  for (int row = r.top; row < r.bottom; ++row)
    std::copy(cells_[row].begin() + (r.left - 1), cells_[row].begin() + r.right,
              cells_[row - 1].begin() + (r.left - 1));
  const unsigned char a = Byte(colour);
  // Blanks the whole bottom row first, so a short line leaves nothing of the old one behind.
  for (int c = r.left; c <= r.right; ++c) CellAt(r.bottom, c) = Cell{' ', a};
  std::string_view shown = line.substr(0, static_cast<std::size_t>(r.right - r.left + 1));
  for (std::size_t i = 0; i < shown.size(); ++i)
    CellAt(r.bottom, r.left + static_cast<int>(i)) = Cell{static_cast<unsigned char>(shown[i]), a};
  dirty_ = true;
}

void Screen::SetCursor(int row, int column) {
  cursor_row_ = std::clamp(row, 1, kScreenRows);
  cursor_column_ = std::clamp(column, 1, kScreenColumns);
  dirty_ = true;
}

void Screen::SetCursorShape(CursorShape shape) {
  if (shape == cursor_shape_) return;
  cursor_shape_ = shape;
  dirty_ = true;
}

bool Screen::TakeDirty() {
  bool was = dirty_;
  dirty_ = false;
  return was;
}

}  // namespace velnor::platform
