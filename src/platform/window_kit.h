#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velnor::platform {

/// Frame styles of `OpenWindow`.
enum FrameStyle : int { kSingleFrame = 1, kDoubleFrame = 2 };
/// Shadow styles of `OpenWindow`: none, below and to the left, below and to the right.
enum ShadowStyle : int { kNoShadow = 0, kShadowLeft = 1, kShadowRight = 2 };
/// Actions of `StatusBox`.
enum StatusAction : int { kStatusOpen = 1, kStatusSet = 2, kStatusClose = 3 };

/// One cell of the 80 x 25 text screen: a CP437 character and a PC attribute.
struct Cell {
  unsigned char ch = ' ';
  unsigned char attr = 7;
  /// A character code page 437 lacks (text of a reply in another set), shown
  /// in place of `ch`, which holds "?" for whoever reads the cells as bytes;
  /// `kWideTail` in the second cell of a wide character.
  char32_t glyph = 0;
  bool operator==(const Cell&) const = default;
};

/// The glyph of the cell a wide character's second column lies in: the
/// terminal draws it with the first.
inline constexpr char32_t kWideTail = 0xFFFFFFFF;

/// The text cursor: hidden or shown, and the scan lines it covers as on a PC
/// adapter (11 to 12 an underline on most, 6 to 7 on CGA; a start line of 1
/// or less makes a block).
struct CursorShape {
  bool visible = false;
  int start = 11, stop = 12;
  bool operator==(const CursorShape&) const = default;
};

/// A message box as one line: its lines that are not empty, joined by a blank.
inline std::string MessageLine(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (!joined.empty()) joined.push_back(' ');
    joined += line;
  }
  return joined;
}

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

/// The text-mode window toolkit. Rows and columns count from 1; colours are PC
/// attribute bytes. Every screen of the program draws through this.
class WindowKit {
 public:
  virtual ~WindowKit() = default;

  /// Opens a framed window and saves what lies under it and its shadow.
  /// Returns 0, or non-zero when the window does not fit (nothing is drawn).
  virtual int OpenWindow(int top, int left, int height, int width, int colour, int frame,
                         int shadow, int speed) = 0;
  /// Closes the most recently opened window; nothing when none is open.
  virtual void CloseWindow(int speed) = 0;
  /// The windows open now, a refused one among them.
  virtual int OpenWindowCount() const = 0;
  virtual void StatusBox(int action, std::string_view message, int colour, int percent) = 0;
  /// Shows the message and "Press a key" on the bottom row, rings the bell,
  /// drops type-ahead, waits for one key and restores the row.
  virtual void AlertLine(std::string_view message) = 0;
  /// A negative attribute keeps the attributes already on the screen.
  virtual void PrintAt(int row, int column, std::string_view text, int attribute) = 0;
  /// Writes UTF-8 text (a reply's, decoded) one grapheme cluster a cell, a
  /// wide one in two; what code page 437 has goes in as its byte, as
  /// `PrintAt` would write it.
  virtual void PrintTextAt(int row, int column, std::string_view utf8, int attribute) = 0;
  virtual void ExplodeClear(int top, int left, int bottom, int right, int attribute, int speed) = 0;
  virtual void WipeScreen(int speed, int attribute) = 0;
  /// Clears the screen in the ordinary way and homes the cursor.
  virtual void ClearScreen() = 0;
  virtual void SetCursor(int row, int column) = 0;
  virtual int CursorRow() const = 0;
  virtual int CursorColumn() const = 0;
  virtual void SetCursorShape(CursorShape shape) = 0;
  /// Sounds the bell.
  virtual void Beep() = 0;
  /// While on, output of child programs appears only inside the rectangle.
  virtual void DosOutputWindow(bool on, int top, int left, int bottom, int right, int colour) = 0;
  /// Shows a line of child-program output in the DOS output window.
  virtual void DosOutputLine(std::string_view line) = 0;

  /// Waits for a key: its CP437 code 1..255, or minus the scan code of an
  /// extended key.
  virtual int ReadKey() = 0;
  /// True when a key is waiting (never blocks).
  virtual bool KeyPressed() = 0;
  /// Takes the key waiting in the terminal's input, typed ahead, when it is
  /// `key`; never waits. Any other key stays; headless there is none.
  virtual bool TakeTypedKey(int key) = 0;
  /// Low byte the adapter type, bit 7 of the high byte the monochrome flag.
  virtual int VideoAdapter() = 0;

  /// The cell at a position of the in-memory screen.
  virtual Cell At(int row, int column) const = 0;
  /// No terminal: nothing is drawn, message boxes go to standard error and
  /// every key wait is answered with Enter.
  virtual bool Headless() const = 0;
  /// Writes one line to standard error (headless runs).
  virtual void ReportLine(std::string_view line) = 0;
  /// Writes a message box to standard error as one line (headless runs):
  /// its lines that are not empty, joined by a blank.
  virtual void ReportMessage(const std::vector<std::string>& lines) {
    if (std::string line = MessageLine(lines); !line.empty()) ReportLine(line);
  }
  /// Hands the terminal to an interactive child (the shell) and takes it back.
  virtual void SuspendTerminal() = 0;
  virtual void ResumeTerminal() = 0;
  /// Restores the terminal for good; safe to call more than once.
  virtual void Shutdown() = 0;
  /// The terminal has gone away while the run used it: key waits are answered
  /// with Enter, so a question that would be asked again must not be.
  virtual bool TerminalGone() const { return false; }

  /// Waits a moment without using the processor, so that a polling loop does
  /// not spin; nothing when headless.
  virtual void Pause(int /*ms*/) {}
  /// The folder of the help files: the HELP variable, else "HELP\".
  virtual std::string HelpFolder() const { return "HELP\\"; }
};

}  // namespace velnor::platform
