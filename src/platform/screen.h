#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_kit.h"

namespace velnor::platform {

using Cells = std::array<std::array<Cell, kScreenColumns>, kScreenRows>;

/// Writes UTF-8 text into a row of cells from a column, clipped to the
/// screen, as `WindowKit::PrintTextAt` says; a negative attribute keeps the
/// attributes already there.
void PutText(Cells& cells, int row, int column, std::string_view utf8, int attribute);

/// A rectangle of the screen, rows and columns from 1, both ends included.
struct Rect {
  int top = 1, left = 1, bottom = 0, right = 0;
  bool Empty() const { return bottom < top || right < left; }
  bool operator==(const Rect&) const = default;
};

/// Where the status box sits and where its bar runs.
inline constexpr Rect kStatusRect{10, 15, 15, 64};
inline constexpr int kStatusBarRow = 13;
inline constexpr int kStatusBarColumn = 20;
inline constexpr int kStatusBarCells = 40;

/// The attribute of shadow cells: black on black, so a shadow reads as a dark
/// block over the shaded backdrop.
inline constexpr unsigned char kShadowAttr = 0x00;

/// The in-memory 80 x 25 screen with its window stack and status box. It is the
/// truth of what the program shows; a terminal only mirrors it.
class Screen {
 public:
  Screen();

  Cell At(int row, int column) const;
  const Cells& cells() const { return cells_; }

  /// Writes text from a position, clipped to the screen; a negative attribute
  /// keeps the attributes already there.
  void PrintAt(int row, int column, std::string_view text, int attribute);
  void PrintTextAt(int row, int column, std::string_view utf8, int attribute);
  /// Fills a rectangle; the status bar is drawn again at its next setting.
  void Fill(Rect r, Cell cell);
  /// Blanks the whole screen in light grey on black.
  void Clear();
  /// Puts back cells taken earlier with `cells()`; the window stack is untouched.
  void Load(const Cells& cells);

  /// Draws a frame with a blank inside (no save-under); used for the final
  /// window and for the steps of its opening animation.
  void DrawBox(Rect r, int colour, int frame);
  /// The area a window and its shadow cover, clipped to the screen.
  static Rect ShadowArea(Rect window, int shadow);
  static bool Fits(Rect window);

  /// Saves what lies under the window and its shadow and draws it. A window
  /// that does not fit is not drawn and returns 1; it still takes a place on
  /// the stack so that its matching close does not close the window below.
  int OpenWindow(int top, int left, int height, int width, int colour, int frame, int shadow);
  /// Restores what the most recent window covered; nothing when none is open.
  void CloseWindow();
  int OpenWindows() const { return static_cast<int>(stack_.size()); }

  bool StatusOpen() const { return status_.open; }
  /// Returns false when a status box was already open (the call is ignored).
  bool OpenStatus(std::string_view message, int colour);
  /// Returns false when nothing had to change.
  bool SetStatus(int percent);
  void CloseStatus();

  /// Scrolls the rectangle up one row and writes the line on its last row.
  void ScrollIn(Rect r, std::string_view line, int colour);

  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  void SetCursor(int row, int column);
  CursorShape cursor_shape() const { return cursor_shape_; }
  void SetCursorShape(CursorShape shape);

  /// True once anything changed since the last `TakeDirty`.
  bool dirty() const { return dirty_; }
  bool TakeDirty();

 private:
  struct Saved {
    Rect area;  ///< empty for a refused window
    std::vector<Cell> cells;
  };
  Saved Save(Rect area) const;
  void Restore(const Saved& saved);
  void FillCells(Rect r, Cell cell);
  void DrawShadow(Rect window, int shadow);
  void DrawStatusBar();
  Cell& CellAt(int row, int column) { return cells_[row - 1][column - 1]; }

  Cells cells_;
  std::vector<Saved> stack_;
  struct {
    bool open = false;
    int colour = 7;
    int filled = -1;  ///< cells of the bar drawn filled; -1 forces a redraw
    Saved under;
  } status_;
  int cursor_row_ = 1, cursor_column_ = 1;
  CursorShape cursor_shape_;
  bool dirty_ = true;
};

/// The CP437 frame characters of a frame style: corners, horizontal, vertical.
struct FrameChars {
  unsigned char top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};
FrameChars FrameFor(int frame);

}  // namespace velnor::platform
