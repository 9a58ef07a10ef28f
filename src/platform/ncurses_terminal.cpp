#include "platform/ncurses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <utility>

#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/signal_guard.h"
#include "platform/terminal_locale.h"
#include "text/transcode.h"
#include "text/utf8.h"

namespace velnor::platform {

namespace {

/// Our own key number for Ctrl+End on terminals whose description lacks it.
constexpr int kOwnCtrlEnd = KEY_MAX + 1;
constexpr std::string_view kTooSmall = "Terminal smaller than 80 x 25: enlarge it to see it all";

void AppendCapability(std::string& out, const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) out += value;
}

bool UsableCapability(const char* value) {
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

void PutCapability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (UsableCapability(value)) putp(value);
}

class NcursesTerminal final : public Terminal {
 public:
  NcursesTerminal(SCREEN* screen, const termios& modes, bool utf8)
      : screen_(screen), modes_(modes), utf8_(utf8) {}
  ~NcursesTerminal() override { Shutdown(); }

  void Start();
  void Present(const Screen& screen) override;
  int ReadKey(const Screen& screen) override;
  bool KeyPressed() override;
  bool TakeKey(int key) override;
  void DiscardTypeAhead() override {
    flushinp();
    pending_ = 0;
  }
  void Beep() override { beep(); }
  bool HasColours() const override { return colours_ >= 8; }
  std::int64_t NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Pause(int ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  void Suspend(Rect scroll) override;
  void Resume(const Screen& screen) override;
  void Shutdown() override;
  bool Gone() const override { return gone_; }

 private:
  void DefineCtrlEnd();
  void DefineCursorKeysOutsideKeypadMode();
  int PairFor(int fg, int bg);
  void DrawCell(int row, int column, Cell cell);
  void Redraw(const Screen& screen);
  /// Reads one key: the program's code, 0 when there was none to give.
  int Next(bool wait);
  void NoticeResize();
  void ShowCursor(CursorShape shape);

  SCREEN* screen_;
  termios modes_;
  bool utf8_;  ///< the locale's character type is UTF-8
  /// Outside UTF-8: the CP437 bytes whose characters the locale can show.
  std::array<bool, 256> shown_as_is_{};
  bool running_ = false;
  int colours_ = 0;
  int ctrl_end_ = kOwnCtrlEnd;
  std::array<short, 256> pairs_{};  // pair number by fg * 16 + bg, 0 unassigned
  short next_pair_ = 1;
  Cells shown_{};
  bool shown_valid_ = false;
  const Screen* last_ = nullptr;
  bool resized_ = false;
  bool suspended_in_place_ = false;
  int pending_ = 0;      ///< a key read by `KeyPressed`, for the next `ReadKey`
  int cursor_mode_ = 0;  ///< as last given to curs_set
  bool gone_ = false;    ///< the terminal reports nothing but errors
};

void NcursesTerminal::Start() {
  set_term(screen_);
  cbreak();  // Ctrl+C still interrupts, and the handler puts the terminal back
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(25);
  typeahead(-1);  // keys typed ahead must not hold back the drawing
  curs_set(0);
  if (has_colors() && start_color() == OK) colours_ = COLORS;
  for (int b = 0; b < 256 && !utf8_; ++b) {
    const char32_t ch = Cp437ToUnicode(static_cast<unsigned char>(b));
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    shown_as_is_[b] = (ch >= 0x20 && ch < 0x7F) ||
                      (ch >= 0x80 && std::wcrtomb(bytes, static_cast<wchar_t>(ch), &state) !=
                                         static_cast<std::size_t>(-1));
  }
  DefineCtrlEnd();
  DefineCursorKeysOutsideKeypadMode();

  std::string restore;
  AppendCapability(restore, "sgr0");
  AppendCapability(restore, "cnorm");
  AppendCapability(restore, "rmkx");
  // Without an alternate screen to leave (the Linux console), the program's
  // screen would stay behind the shell's prompt.
  if (UsableCapability(tigetstr(const_cast<char*>("rmcup"))))
    AppendCapability(restore, "rmcup");
  else
    AppendCapability(restore, "clear");
  restore += "\r\n";
  GuardTerminal(modes_, restore);
  // The library has put in handlers of its own, which would reach for a
  // screen that is gone once the terminal is given back.
  InstallSignalGuard();
  running_ = true;
}

void NcursesTerminal::DefineCtrlEnd() {
  char* known = tigetstr(const_cast<char*>("kEND5"));
  if (UsableCapability(known)) {
    int code = key_defined(known);
    if (code > 0) {
      ctrl_end_ = code;
      return;
    }
  }
  // The xterm form and the rxvt form of Ctrl+End.
  define_key("\033[1;5F", kOwnCtrlEnd);
  define_key("\033[8^", kOwnCtrlEnd);
}

void NcursesTerminal::DefineCursorKeysOutsideKeypadMode() {
  // A terminal sends ESC O x for these keys in keypad mode and ESC [ x
  // outside it. After Ctrl+Z and fg the library puts keypad mode back only at
  // the next key wait, so during the wait under way the first arrow key would
  // read as Esc.
  constexpr std::array<std::pair<const char*, int>, 6> kKeys = {{{"kcuu1", KEY_UP},
                                                                 {"kcud1", KEY_DOWN},
                                                                 {"kcuf1", KEY_RIGHT},
                                                                 {"kcub1", KEY_LEFT},
                                                                 {"khome", KEY_HOME},
                                                                 {"kend", KEY_END}}};
  for (const auto& [name, key] : kKeys) {
    char* value = tigetstr(const_cast<char*>(name));
    if (!UsableCapability(value) || std::strlen(value) != 3 || value[0] != '\033' ||
        value[1] != 'O')
      continue;
    const char outside[] = {'\033', '[', value[2], '\0'};
    if (key_defined(outside) == 0) define_key(outside, key);
  }
}

int NcursesTerminal::PairFor(int fg, int bg) {
  if (fg == COLOR_WHITE && bg == COLOR_BLACK) return 0;
  int index = fg * 16 + bg;
  if (pairs_[index] == 0) {
    if (next_pair_ >= COLOR_PAIRS) return 0;
    init_pair(next_pair_, static_cast<short>(fg), static_cast<short>(bg));
    pairs_[index] = next_pair_++;
  }
  return pairs_[index];
}

void NcursesTerminal::DrawCell(int row, int column, Cell cell) {
  TerminalStyle style = StyleFor(cell.attr, colours_);
  attr_t attrs = A_NORMAL;
  if (style.bold) attrs |= A_BOLD;
  if (style.blink) attrs |= A_BLINK;
  if (style.reverse) attrs |= A_REVERSE;
  if (style.underline) attrs |= A_UNDERLINE;
  short pair = colours_ >= 8 ? static_cast<short>(PairFor(style.fg, style.bg)) : 0;
  if (cell.glyph != 0 && !style.invisible) {
    // The second column of a wide character: drawn with the first.
    if (cell.glyph == kWideTail) return;
    if (utf8_) {
      wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), 0};
      cchar_t cc;
      setcchar(&cc, text, attrs, pair, nullptr);
      mvadd_wch(row - 1, column - 1, &cc);
      return;
    }
    // Outside UTF-8, as code page 437's look-alike of it would go.
    std::string utf8;
    text::AppendUtf8(utf8, cell.glyph);
    const std::string shown = text::EncodeText(utf8, text::Charset::kCp437).bytes;
    cell.ch = shown.size() == 1 ? static_cast<unsigned char>(shown[0]) : '?';
  }
  if (!utf8_ && !style.invisible && !shown_as_is_[cell.ch]) {
    // Sent as ASCII (and the terminal's own line drawing), which every
    // terminal shows whatever it takes other bytes for.
    const AsciiGlyph glyph = AsciiGlyphFor(cell.ch);
    const chtype ch = glyph.line != 0 ? NCURSES_ACS(glyph.line) : static_cast<chtype>(glyph.ascii);
    mvaddch(row - 1, column - 1, ch | attrs | COLOR_PAIR(pair));
    return;
  }
  wchar_t text[2] = {static_cast<wchar_t>(style.invisible ? U' ' : Cp437ToUnicode(cell.ch)), 0};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  mvadd_wch(row - 1, column - 1, &cc);
}

void NcursesTerminal::Present(const Screen& screen) {
  if (!running_) return;
  last_ = &screen;
  NoticeResize();
  if (resized_) {
    resized_ = false;
    shown_valid_ = false;
    erase();
    clearok(curscr, TRUE);
  }
  const Cells& cells = screen.cells();
  int visible_columns = std::min(COLS, kScreenColumns);
  bool small = LINES < kScreenRows || COLS < kScreenColumns;
  // The notice takes the terminal's last line, which is one of the program's
  // rows only when the terminal is not taller than the screen.
  int last_row = std::min(kScreenRows, small ? LINES - 1 : LINES);
  for (int r = 1; r <= last_row; ++r)
    for (int c = 1; c <= visible_columns; ++c) {
      Cell cell = cells[r - 1][c - 1];
      if (shown_valid_ && shown_[r - 1][c - 1] == cell) continue;
      DrawCell(r, c, cell);
      shown_[r - 1][c - 1] = cell;
    }
  if (small && LINES > 0) {
    attr_t notice = A_REVERSE;
    mvhline(LINES - 1, 0, ' ' | notice, COLS);
    attron(notice);
    mvaddnstr(LINES - 1, 0, kTooSmall.data(), std::min(COLS, static_cast<int>(kTooSmall.size())));
    attroff(notice);
  }
  shown_valid_ = true;
  move(std::min(screen.cursor_row(), LINES) - 1, std::min(screen.cursor_column(), COLS) - 1);
  ShowCursor(screen.cursor_shape());
  refresh();
}

void NcursesTerminal::ShowCursor(CursorShape shape) {
  // The terminal knows three looks: none, its usual cursor (for the
  // underline) and a very visible one (for the block of insert mode).
  int mode = !shape.visible ? 0 : shape.start <= 1 ? 2 : 1;
  if (mode == cursor_mode_) return;
  if (curs_set(mode) == ERR && mode == 2) curs_set(1);
  cursor_mode_ = mode;
}

void NcursesTerminal::Redraw(const Screen& screen) {
  resized_ = true;
  Present(screen);
}

void NcursesTerminal::NoticeResize() {
  // The library reports a resize through the input, which nobody reads while
  // the program works, and reading it here would take keys that are meant for
  // a later key wait or stuffed for the next program: ask for the size.
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) return;
  if (!is_term_resized(size.ws_row, size.ws_col)) return;
  resizeterm(size.ws_row, size.ws_col);
  resized_ = true;
}

int NcursesTerminal::Next(bool wait) {
  // A terminal that has gone away reports errors without end; give up waiting
  // then, and from then on, answering as a run without a terminal would.
  if (gone_) return wait ? kEnter : 0;
  for (int errors = 0; errors < 100;) {
    nodelay(stdscr, wait ? FALSE : TRUE);  // drawing in between may have changed it
    wint_t ch = 0;
    int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) {
      if (!wait) return 0;
      ++errors;
      continue;
    }
    errors = 0;
    if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
      resized_ = true;
      if (wait && last_) Present(*last_);
      continue;
    }
    int key = PcKey(static_cast<int>(ch), kind == KEY_CODE_YES, ctrl_end_);
    if (key != 0) return key;
    if (kind != KEY_CODE_YES) beep();  // a character the code page lacks
    if (!wait) return 0;
  }
  gone_ = true;
  // A terminal that has hung up ends the run as the hangup signal does, which
  // removes the work files; that signal does not always reach a program the
  // shell did not start. Where it is ignored (nohup) the run goes on.
  pollfd input{STDIN_FILENO, 0, 0};
  if (poll(&input, 1, 0) == 1 && (input.revents & POLLHUP) != 0) raise(SIGHUP);
  return kEnter;
}

int NcursesTerminal::ReadKey(const Screen& screen) {
  if (!running_) return kEnter;
  last_ = &screen;
  int key = pending_ != 0 ? pending_ : Next(true);
  pending_ = 0;
  return key;
}

bool NcursesTerminal::KeyPressed() {
  if (!running_) return true;
  if (pending_ == 0) pending_ = Next(false);
  return pending_ != 0;
}

bool NcursesTerminal::TakeKey(int key) {
  if (!KeyPressed() || pending_ != key) return false;
  pending_ = 0;
  return true;
}

void NcursesTerminal::Suspend(Rect scroll) {
  if (!running_) return;
  def_prog_mode();
  suspended_in_place_ = !scroll.Empty() && UsableCapability(tigetstr(const_cast<char*>("csr")));
  if (!suspended_in_place_) {
    endwin();
    std::fflush(stdout);
    return;
  }
  // The child writes into the program's own screen, kept in view, with the
  // scroll region holding its output inside the rectangle's rows.
  reset_shell_mode();
  PutCapability("sgr0");
  PutCapability("rmkx");
  // Through the library, which would otherwise take the cursor for still
  // hidden and leave it shown when the program takes the terminal back.
  curs_set(1);
  putp(tiparm(tigetstr(const_cast<char*>("csr")), scroll.top - 1, scroll.bottom - 1));
  char* cup = tigetstr(const_cast<char*>("cup"));
  if (UsableCapability(cup)) putp(tiparm(cup, scroll.top - 1, 0));
  std::fflush(stdout);
}

void NcursesTerminal::Resume(const Screen& screen) {
  if (!running_) return;
  if (suspended_in_place_) {
    putp(tiparm(tigetstr(const_cast<char*>("csr")), 0, LINES - 1));
    PutCapability("smkx");
  }
  reset_prog_mode();
  curs_set(0);
  cursor_mode_ = 0;
  Redraw(screen);
}

void NcursesTerminal::Shutdown() {
  if (!running_) return;
  running_ = false;
  curs_set(1);
  endwin();
  ReleaseTerminal();
  delscreen(screen_);
  screen_ = nullptr;
}

}  // namespace

TerminalStyle StyleFor(unsigned char attr, int colours) {
  constexpr std::array<int, 8> kTerminalColour = {0, 4, 2, 6, 1, 5, 3, 7};
  const int fg = attr & 7, bg = (attr >> 4) & 7;
  const bool bright = (attr & 0x08) != 0, blink = (attr & 0x80) != 0;
  TerminalStyle s;
  if (colours >= 8) {
    const bool sixteen = colours >= 16;
    s.fg = kTerminalColour[fg] + (bright && sixteen ? 8 : 0);
    s.bold = bright && !sixteen;
    s.bg = kTerminalColour[bg] + (blink && sixteen ? 8 : 0);
    s.blink = blink && !sixteen;
    return s;
  }
  // The monochrome adapter: black on black is nothing, black on white is
  // inverse, blue on black is underlined; intensity and blink as they are.
  if (fg == 0 && bg == 0) {
    s.invisible = true;
    return s;
  }
  s.reverse = fg == 0 && bg == 7;
  s.underline = fg == 1 && bg == 0;
  s.bold = bright;
  s.blink = blink;
  return s;
}

AsciiGlyph AsciiGlyphFor(unsigned char cp437) {
  // The frames by the arms they have, single and double alike: "x" up and
  // down, "q" left and right, the corners "l k m j", the tees "t u w v" and
  // the cross "n" (0xB3 to 0xDA).
  constexpr std::string_view kFrames = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";
  // Look-alikes of every other byte that is not ASCII: 0x00 to 0x1F, then
  // 0x7F to 0xFF.
  constexpr std::string_view kLow = " oov****#o#*****><|!PS-|^v><L-^v";
  constexpr std::string_view kHigh =
      "^CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--%%!<>"  // 0x7F to 0xAF
      "###|++++++|+++++++++-++++++++-+++++++++++++#####"   // 0xB0 to 0xDF
      "aBGpSsutFOOd8fen=+><()/~o..vn2# ";                  // 0xE0 to 0xFF
  static_assert(kLow.size() == 0x20 && kHigh.size() == 0x81);
  if (cp437 >= 0xB3 && cp437 <= 0xDA) return {kFrames[cp437 - 0xB3], kHigh[cp437 - 0x7F]};
  switch (cp437) {
    case 0xB0:
    case 0xB1:
    case 0xB2:
      return {'a', '#'};  // the shades, as the checker board
    case 0xDB:
    case 0xDC:
    case 0xDD:
    case 0xDE:
    case 0xDF:
      return {'0', '#'};  // the blocks, as the solid block
    case 0xF8:
      return {'f', 'o'};
    case 0xF1:
      return {'g', '+'};
    case 0xF2:
      return {'z', '>'};
    case 0xF3:
      return {'y', '<'};
    case 0xE3:
      return {'{', 'p'};
    case 0x9C:
      return {'}', 'L'};
    case 0x04:
      return {'`', '*'};
    case 0x07:
    case 0xF9:
    case 0xFE:
      return {'~', '*'};
    default:
      break;
  }
  if (cp437 < 0x20) return {0, kLow[cp437]};
  if (cp437 >= 0x7F) return {0, kHigh[cp437 - 0x7F]};
  return {0, static_cast<char>(cp437)};
}

int PcKey(int code, bool function_key, int ctrl_end) {
  if (!function_key) {
    if (code == '\n' || code == '\r') return kEnter;
    if (code == 127) return kBackspace;
    if (code > 0 && code < 32) return code;
    return std::max(UnicodeToCp437(static_cast<char32_t>(code)), 0);
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) return -(58 + (code - KEY_F(0)));
  if (code == ctrl_end) return -117;
  switch (code) {
    case KEY_F(11):
      return -133;
    case KEY_F(12):
      return -134;
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return -71;
    case KEY_UP:
      return -72;
    case KEY_PPAGE:
    case KEY_A3:
      return -73;
    case KEY_LEFT:
      return -75;
    case KEY_B2:
      return -76;
    case KEY_RIGHT:
      return -77;
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return -79;
    case KEY_DOWN:
      return -80;
    case KEY_NPAGE:
    case KEY_C3:
      return -81;
    case KEY_IC:
      return -82;
    case KEY_DC:
      return -83;
    case KEY_BTAB:
      return -15;
    case KEY_ENTER:
      return kEnter;
    case KEY_BACKSPACE:
      return kBackspace;
    default:
      return 0;
  }
}

std::unique_ptr<Terminal> OpenNcursesTerminal() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return nullptr;
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return nullptr;
  const bool utf8 = UseTerminalLocale();
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return nullptr;
  set_term(screen);
  if (!UsableCapability(tigetstr(const_cast<char*>("cup")))) {
    endwin();
    delscreen(screen);
    return nullptr;
  }
  auto terminal = std::make_unique<NcursesTerminal>(screen, modes, utf8);
  terminal->Start();
  return terminal;
}

}  // namespace velnor::platform
