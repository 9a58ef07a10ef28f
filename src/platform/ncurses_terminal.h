#pragma once

#include <memory>

#include "platform/terminal.h"

namespace velnor::platform {

/// How a PC attribute shows on a terminal with `colours` colours (0 for a
/// terminal without colours, which shows the monochrome adapter's looks).
/// Colours are the terminal's numbers (0 black, 1 red, 2 green, 3 yellow,
/// 4 blue, 5 magenta, 6 cyan, 7 white, plus 8 for bright).
struct TerminalStyle {
  int fg = 7, bg = 0;
  bool bold = false, blink = false, reverse = false, underline = false, invisible = false;
  bool operator==(const TerminalStyle&) const = default;
};
TerminalStyle StyleFor(unsigned char attr, int colours);

/// A key as the terminal library delivers it, turned into the program's key
/// code (CP437 code, or minus the PC scan code); 0 for a key without one.
/// `function_key` says `code` is one of the library's key numbers;
/// `ctrl_end` is the number the library gives Ctrl+End on this terminal.
int PcKey(int code, bool function_key, int ctrl_end);

/// How a CP437 cell shows on a terminal whose locale is not UTF-8 (and
/// cannot show the cell's character): as one of the terminal's line-drawing
/// characters, named by its VT100 letter ("q" for a horizontal line; ncurses
/// itself falls back to ASCII on a terminal without them), for lines,
/// frames, shades and the few symbols they have; else as a plain ASCII look-
/// alike ("é" as "e", "α" as "a").
struct AsciiGlyph {
  char line = 0;  ///< the VT100 letter, or 0 for none
  char ascii = '?';
};
AsciiGlyph AsciiGlyphFor(unsigned char cp437);

/// The terminal back end on ncursesw, or null when standard input and output
/// cannot be driven as a full-screen terminal (then the run is headless).
std::unique_ptr<Terminal> OpenNcursesTerminal();

}  // namespace velnor::platform
