/*
 * Forks a child that stuffs keys into a pseudo-terminal of its own, since the stuffer opens
 * /dev/tty and would otherwise reach the terminal of the test run. The child reads the input back
 * and hands its verdict to the parent as an exit status. Placed and refused both pass, as the
 * kernel decides which occurs.
 */
#include "platform/tty_key_stuffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace velnor::platform {
namespace {

enum Outcome { kPlaced = 10, kRefused = 11, kWrong = 12, kNoTerminal = 13 };

/// In a new session whose controlling terminal is a fresh pseudo-terminal:
/// stuffs 20 keys and reports what the terminal then holds for reading.
[[noreturn]] void StuffInOwnTerminal(const char* pts) {
  setsid();
  int tty = open(pts, O_RDWR);  // becomes the controlling terminal
  termios raw{};
  if (tty < 0 || tcgetattr(tty, &raw) != 0) _exit(kNoTerminal);
  // In canonical mode poll would report nothing, because the keys contain no newline to complete a
  // line.
  cfmakeraw(&raw);
  tcsetattr(tty, TCSANOW, &raw);
  TtyKeyStuffer stuffer;
  bool placed = stuffer.StuffKeys("ABCDEFGHIJKLMNOPQRST");
  std::string got;
  pollfd p{tty, POLLIN, 0};
  char buf[64];
  while (poll(&p, 1, 200) > 0) {
    ssize_t n = read(tty, buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  if (placed) _exit(got == "ABCDEFGHIJKLMNO" ? kPlaced : kWrong);
  // A refusal must leave no keys behind, so even one leftover character counts as wrong.
  _exit(got.empty() ? kRefused : kWrong);
}

TEST(TtyKeyStuffer, PlacesAtMostFifteenKeysOrNothing) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) GTEST_SKIP() << "no ptys";
  std::string pts = ptsname(master);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) StuffInOwnTerminal(pts.c_str());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // Closed only after the child has ended, because closing the master hangs up its terminal.
  close(master);
  ASSERT_TRUE(WIFEXITED(status));
  int outcome = WEXITSTATUS(status);
  if (outcome == kNoTerminal) GTEST_SKIP() << "cannot open the pseudo-terminal";
  EXPECT_TRUE(outcome == kPlaced || outcome == kRefused) << "outcome " << outcome;
  RecordProperty("placed", outcome == kPlaced ? "yes" : "no");
}

}  // namespace
}  // namespace velnor::platform
