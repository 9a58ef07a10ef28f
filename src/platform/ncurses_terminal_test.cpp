#include "platform/ncurses_terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velnor::platform {
namespace {

TEST(NcursesTerminalTest, PcAttributesBecomeTerminalStyles) {
  struct Case {
    unsigned char attr;
    int colours;
    TerminalStyle style;
  } cases[] = {
      // 16 colours: bright foregrounds, and blink as a bright background.
      {0x0E, 256, {3 + 8, 0}},  // yellow on black
      {0x09, 16, {4 + 8, 0}},   // light blue
      {0x08, 16, {0 + 8, 0}},   // dark grey (the backdrop)
      {0x1F, 16, {7 + 8, 4}},   // white on blue
      {0xC7, 16, {7, 1 + 8}},   // blinking red background
      {0x06, 16, {3, 0}},       // brown
      // 8 colours: brightness as bold, blink as blink.
      {0x0E, 8, {3, 0, true}},
      {0xC7, 8, {7, 1, false, true}},
      // Without colours: the monochrome looks.
      {0x02, 0, {7, 0}},
      {0x0A, 0, {7, 0, true}},
      {0x70, 0, {7, 0, false, false, true}},
      {0x01, 0, {7, 0, false, false, false, true}},
      {0x00, 0, {7, 0, false, false, false, false, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StyleFor(c.attr, c.colours), c.style)
        << "attr " << int(c.attr) << " colours " << c.colours;
}

TEST(NcursesTerminalTest, KeysBecomePcCodes) {
  constexpr int kCtrlEnd = 600;
  struct Case {
    int code;
    bool function;
    int key;
  } cases[] = {
      {KEY_F(1), true, -59}, {KEY_F(2), true, -60},    {KEY_F(10), true, -68},
      {KEY_HOME, true, -71}, {KEY_UP, true, -72},      {KEY_PPAGE, true, -73},
      {KEY_LEFT, true, -75}, {KEY_RIGHT, true, -77},   {KEY_END, true, -79},
      {KEY_DOWN, true, -80}, {KEY_NPAGE, true, -81},   {KEY_IC, true, -82},
      {KEY_DC, true, -83},   {KEY_BTAB, true, -15},    {kCtrlEnd, true, -117},
      {KEY_ENTER, true, 13}, {KEY_BACKSPACE, true, 8}, {KEY_MOUSE, true, 0},
      {'\r', false, 13},     {'\n', false, 13},        {127, false, 8},
      {27, false, 27},       {'j', false, 'j'},        {0x03B1, false, 0xE0},
      {0x00E9, false, 0x82}, {0x20AC, false, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PcKey(c.code, c.function, kCtrlEnd), c.key) << c.code;
}

enum PtyOutcome { kKept = 10, kTaken = 11, kNoTerminal = 12 };

/// Makes the pseudo-terminal `pts` the controlling terminal and standard
/// input and output, as raw as the terminal would be given back, with TERM
/// xterm; false when that fails.
bool TakePty(const char* pts) {
  setsid();
  int tty = open(pts, O_RDWR);
  termios raw{};
  if (tty < 0 || tcgetattr(tty, &raw) != 0) return false;
  cfmakeraw(&raw);  // what the terminal is given back as, so the key reads alone
  tcsetattr(tty, TCSANOW, &raw);
  dup2(tty, STDIN_FILENO);
  dup2(tty, STDOUT_FILENO);
  setenv("TERM", "xterm", 1);
  return true;
}

/// On the pseudo-terminal `pts` as standard input and output: a key waiting
/// in the terminal's input (as one stuffed for the next program is) while the
/// screen is shown and the terminal given back.
[[noreturn]] void ShowWithAKeyWaiting(const char* pts, int master) {
  if (!TakePty(pts)) _exit(kNoTerminal);
  auto terminal = OpenNcursesTerminal();
  if (!terminal) _exit(kNoTerminal);
  if (write(master, "N", 1) != 1) _exit(kNoTerminal);
  poll(nullptr, 0, 50);
  Screen screen;
  screen.PrintAt(1, 1, "drawn while a key waits", 0x0E);
  terminal->Present(screen);
  terminal->Shutdown();
  pollfd p{STDIN_FILENO, POLLIN, 0};
  char key = 0;
  bool kept = poll(&p, 1, 200) > 0 && read(STDIN_FILENO, &key, 1) == 1 && key == 'N';
  _exit(kept ? kKept : kTaken);
}

/// Runs `child` in a process of its own on a new pseudo-terminal, taking what
/// it draws (into `drawn` when given) so that its writes never block on a
/// full terminal; its exit status, or -1 without pseudo-terminals.
int RunOnPty(void (*child)(const char* pts, int master), std::string* drawn = nullptr) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  std::string pts = ptsname(master);
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) child(pts.c_str(), master);
  int status = 0;
  for (;;) {
    char buf[4096];
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 20) > 0) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0 && drawn) drawn->append(buf, static_cast<std::size_t>(n));
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
  }
  close(master);
  return status;
}

TEST(NcursesTerminalTest, ShowingTheScreenLeavesWaitingKeysForTheNextReader) {
  int status = RunOnPty(ShowWithAKeyWaiting);
  if (status == -1) GTEST_SKIP() << "no ptys";
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoTerminal) GTEST_SKIP() << "no terminal description for xterm";
  EXPECT_EQ(WEXITSTATUS(status), kKept);
}

/// The cursor keys as a terminal outside keypad mode sends them (as it does
/// after Ctrl+Z and fg until the next key wait): the exit status tells
/// whether each read as its PC key.
[[noreturn]] void ReadCursorKeysOutsideKeypadMode(const char* pts, int master) {
  if (!TakePty(pts)) _exit(kNoTerminal);
  auto terminal = OpenNcursesTerminal();
  if (!terminal) _exit(kNoTerminal);
  constexpr std::string_view kSent = "\033[A\033[B\033[C\033[D\033[H\033[F";
  if (write(master, kSent.data(), kSent.size()) != static_cast<ssize_t>(kSent.size()))
    _exit(kNoTerminal);
  Screen screen;
  bool all = true;
  for (int expected : {-72, -80, -77, -75, -71, -79})
    all = all && terminal->ReadKey(screen) == expected;
  terminal->Shutdown();
  _exit(all ? kKept : kTaken);
}

TEST(NcursesTerminalTest, CursorKeysReadAlsoOutsideKeypadMode) {
  int status = RunOnPty(ReadCursorKeysOutsideKeypadMode);
  if (status == -1) GTEST_SKIP() << "no ptys";
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoTerminal) GTEST_SKIP() << "no terminal description for xterm";
  EXPECT_EQ(WEXITSTATUS(status), kKept);
}

constexpr std::string_view kShellEnded = "<the shell ended>";

/// The terminal handed to a shell in the rows 9 to 24, as the shell to DOS
/// does, and taken back.
[[noreturn]] void HandToAShellAndBack(const char* pts, int /*master*/) {
  if (!TakePty(pts)) _exit(kNoTerminal);
  auto terminal = OpenNcursesTerminal();
  if (!terminal) _exit(kNoTerminal);
  Screen screen;
  terminal->Present(screen);
  terminal->Suspend(Rect{9, 1, 24, 80});
  if (write(STDOUT_FILENO, kShellEnded.data(), kShellEnded.size()) < 0) _exit(kNoTerminal);
  terminal->Resume(screen);
  _exit(kKept);
}

TEST(NcursesTerminalTest, TheCursorIsHiddenAgainAfterTheShell) {
  std::string drawn;
  int status = RunOnPty(HandToAShellAndBack, &drawn);
  if (status == -1) GTEST_SKIP() << "no ptys";
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kNoTerminal) GTEST_SKIP() << "no terminal description for xterm";
  std::size_t ended = drawn.find(kShellEnded);
  ASSERT_NE(ended, std::string::npos);
  EXPECT_NE(drawn.find("\033[?25h"), std::string::npos) << "the shell got no cursor";
  EXPECT_NE(drawn.find("\033[?25l", ended), std::string::npos) << "the cursor stays shown";
}

TEST(NcursesTerminalTest, OutsideUtf8EveryCellHasAnAsciiOrLineDrawingGlyph) {
  constexpr std::string_view kLines = "xqlkmjtuvwn";
  for (int b = 0; b < 256; ++b) {
    if (b >= 0x20 && b < 0x7F) continue;
    const AsciiGlyph glyph = AsciiGlyphFor(static_cast<unsigned char>(b));
    EXPECT_TRUE(glyph.ascii >= 0x20 && glyph.ascii < 0x7F) << "byte " << b;
    if (b >= 0xB3 && b <= 0xDA) {
      EXPECT_NE(kLines.find(glyph.line), std::string_view::npos) << b;
    }
  }
  struct Case {
    unsigned char cp437;
    char line, ascii;
  } cases[] = {
      {0xC9, 'l', '+'}, {0xBB, 'k', '+'}, {0xC8, 'm', '+'}, {0xBC, 'j', '+'},  // ╔ ╗ ╚ ╝
      {0xCD, 'q', '-'}, {0xBA, 'x', '|'}, {0xC7, 't', '+'}, {0xB6, 'u', '+'},  // ═ ║ ╟ ╢
      {0xC4, 'q', '-'}, {0xB3, 'x', '|'}, {0xDA, 'l', '+'}, {0xD9, 'j', '+'},  // ─ │ ┌ ┘
      {0xB1, 'a', '#'}, {0xB0, 'a', '#'}, {0xDB, '0', '#'},                    // ▒ ░ █
      {0xE0, 0, 'a'},   {0x82, 0, 'e'},   {0x9A, 0, 'U'},   {0xE1, 0, 'B'},    // α é Ü ß
      {0xFF, 0, ' '},   {0x01, 0, 'o'},   {0x7F, 0, '^'},   {'A', 0, 'A'},
  };
  for (const Case& c : cases) {
    const AsciiGlyph glyph = AsciiGlyphFor(c.cp437);
    EXPECT_EQ(glyph.line, c.line) << int(c.cp437);
    EXPECT_EQ(glyph.ascii, c.ascii) << int(c.cp437);
  }
}

/// A frame, the backdrop, an alpha and an e with an accent, drawn on a
/// terminal in the locale the parent names in LC_ALL.
[[noreturn]] void DrawFrameAndLetters(const char* pts, int /*master*/) {
  if (!TakePty(pts)) _exit(kNoTerminal);
  auto terminal = OpenNcursesTerminal();
  if (!terminal) _exit(kNoTerminal);
  Screen screen;
  screen.PrintAt(1, 1, "Version 1.11 \xE0 caf\x82", 0x0E);
  screen.PrintAt(3, 1, std::string(80, '\xB1'), 0x08);
  screen.OpenWindow(5, 10, 5, 30, 0x1F, kDoubleFrame, kShadowRight);
  terminal->Present(screen);
  terminal->Shutdown();
  _exit(kKept);
}

TEST(NcursesTerminalTest, ALocaleWithoutUtf8GetsOnlyAsciiAndLineDrawing) {
  struct Case {
    const char* locale;
    bool utf8;
  } cases[] = {{"C", false}, {"C.UTF-8", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    setenv("LC_ALL", c.locale, 1);
    std::string drawn;
    int status = RunOnPty(DrawFrameAndLetters, &drawn);
    unsetenv("LC_ALL");
    if (status == -1) GTEST_SKIP() << "no ptys";
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kNoTerminal) GTEST_SKIP() << "no terminal description for xterm";
    const bool ascii = std::all_of(drawn.begin(), drawn.end(),
                                   [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    EXPECT_EQ(ascii, !c.utf8);
    if (c.utf8) {
      EXPECT_NE(drawn.find("1.11 \xCE\xB1 caf\xC3\xA9"), std::string::npos);
      EXPECT_NE(drawn.find("\xE2\x95\x94\xE2\x95\x90"), std::string::npos) << "no ╔═";
    } else {
      EXPECT_NE(drawn.find("1.11 a cafe"), std::string::npos);
      EXPECT_NE(drawn.find("\033(0"), std::string::npos) << "no line drawing";
    }
  }
}

TEST(NcursesTerminalTest, AKeyWaitOnAHungUpTerminalEndsAsTheHangupWould) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  int ready[2];
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || pipe(ready) != 0)
    GTEST_SKIP() << "no ptys";
  std::string pts = ptsname(master);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Not the terminal's controlling process, so the hangup sends it no signal.
    int tty = open(pts.c_str(), O_RDWR | O_NOCTTY);
    if (tty < 0) _exit(kNoTerminal);
    close(master);
    dup2(tty, STDIN_FILENO);
    dup2(tty, STDOUT_FILENO);
    setenv("TERM", "xterm", 1);
    auto terminal = OpenNcursesTerminal();
    if (!terminal || write(ready[1], "r", 1) != 1) _exit(kNoTerminal);
    Screen screen;
    terminal->ReadKey(screen);
    _exit(kTaken);
  }
  close(ready[1]);
  char byte = 0;
  bool opened = read(ready[0], &byte, 1) == 1;
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!opened) GTEST_SKIP() << "no terminal description for xterm";
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGHUP);
}

}  // namespace
}  // namespace velnor::platform
