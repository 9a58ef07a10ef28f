/*
 * Records what screens ask of a window kit and keeps a grid of character cells, so tests can check
 * both the calls and the resulting text. Most operations add a line to `calls`, but the two print
 * methods change only the cells. Opening and closing windows touches the lists and not the grid.
 * Keys come from a script that ReadKey consumes, also on behalf of AlertLine.
 */
#include "platform/fakes/recording_window_kit.h"

#include "platform/screen.h"

namespace velnor::platform {

RecordingWindowKit::RecordingWindowKit() = default;

int RecordingWindowKit::OpenWindow(int top, int left, int height, int width, int colour, int frame,
                                   int shadow, int /*speed*/) {
  calls.push_back("open " + std::to_string(top) + " " + std::to_string(left) + " " +
                  std::to_string(height) + " " + std::to_string(width));
  Window w{top, left, height, width, colour, frame, shadow};
  // `opened` keeps every window for later checks, while `open` shrinks again as windows close.
  opened.push_back(w);
  // As in the real kit, a refused window still takes its place on the stack,
  // so that its matching close leaves the window below open.
  open.push_back(w);
  // The last row is top + height - 1, so a window at row 20 with height 6 ends in row 25. Windows
  // below two rows or columns are refused.
  bool fits = top >= 1 && left >= 1 && height >= 2 && width >= 2 &&
              top + height - 1 <= kScreenRows && left + width - 1 <= kScreenColumns;
  return fits ? 0 : 1;
}

void RecordingWindowKit::CloseWindow(int /*speed*/) {
  calls.push_back("close");
  // A close with no window open is still recorded but removes nothing.
  if (!open.empty()) open.pop_back();
}

void RecordingWindowKit::StatusBox(int action, std::string_view message, int /*colour*/,
                                   int percent) {
  if (action == kStatusOpen) {
    calls.push_back("status open " + std::string(message));
    if (!status_open) status_open = true;
  } else if (action == kStatusSet) {
    // Percentages go to their own list and leave no line in `calls`.
    progress.push_back(percent);
  } else if (action == kStatusClose) {
    calls.push_back("status close");
    status_open = false;
  }
}

void RecordingWindowKit::AlertLine(std::string_view message) {
  calls.push_back("alert " + std::string(message));
  // Uses up one scripted key, so a script must include one for each alert.
  ReadKey();
}

// Clips to the screen character by character: text at column 0 loses its first character and the
// rest starts in column 1. A negative attribute leaves the cell's colours as they were.
void RecordingWindowKit::PrintAt(int row, int column, std::string_view text, int attribute) {
  if (row < 1 || row > kScreenRows) return;
  for (size_t i = 0; i < text.size(); ++i) {
    int c = column + static_cast<int>(i);
    if (c < 1 || c > kScreenColumns) continue;
    Cell& cell = cells_[row - 1][c - 1];
    cell.ch = static_cast<unsigned char>(text[i]);
    cell.glyph = 0;
    if (attribute >= 0) cell.attr = static_cast<unsigned char>(attribute);
  }
}

void RecordingWindowKit::PrintTextAt(int row, int column, std::string_view utf8, int attribute) {
  PutText(cells_, row, column, utf8, attribute);
}

void RecordingWindowKit::ExplodeClear(int top, int left, int bottom, int right, int attribute,
                                      int /*speed*/) {
  calls.push_back("explode");
  // The corners are inclusive, and parts outside the screen are skipped.
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (r >= 1 && r <= kScreenRows && c >= 1 && c <= kScreenColumns)
        cells_[r - 1][c - 1] = Cell{' ', static_cast<unsigned char>(attribute)};
}

// Fills the grid with blanks in the given attribute and, unlike ClearScreen, leaves the cursor
// alone.
void RecordingWindowKit::WipeScreen(int /*speed*/, int attribute) {
  calls.push_back("wipe");
  for (auto& row : cells_) row.fill(Cell{' ', static_cast<unsigned char>(attribute)});
}

void RecordingWindowKit::ClearScreen() {
  calls.push_back("clear");
  // The cursor goes to the top left without a "cursor" line in `calls`.
  cursor_row = cursor_column = 1;
  for (auto& row : cells_) row.fill(Cell{});
}

void RecordingWindowKit::SetCursor(int row, int column) {
  calls.push_back("cursor " + std::to_string(row) + " " + std::to_string(column));
  cursor_row = row;
  cursor_column = column;
}

void RecordingWindowKit::DosOutputWindow(bool on, int, int, int, int, int) {
  calls.push_back(on ? "dos on" : "dos off");
}

void RecordingWindowKit::DosOutputLine(std::string_view line) {
  calls.push_back("dos " + std::string(line));
}

int RecordingWindowKit::ReadKey() {
  // An empty script answers 13, the Enter key, so a run does not wait for input.
  if (keys.empty()) return 13;
  int k = keys.front();
  keys.pop_front();
  return k;
}

// Positions count from 1; one outside the screen gives a default cell, so Row may be asked for any
// number.
Cell RecordingWindowKit::At(int row, int column) const {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) return Cell{};
  return cells_[row - 1][column - 1];
}

// One byte per column, so column c is at index c - 1.
std::string RecordingWindowKit::Row(int row) const {
  std::string s;
  for (int c = 1; c <= kScreenColumns; ++c) s.push_back(static_cast<char>(At(row, c).ch));
  return s;
}

}  // namespace velnor::platform
