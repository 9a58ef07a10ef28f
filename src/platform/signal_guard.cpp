#include "platform/signal_guard.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace velnor::platform {

namespace {

/// The run holds at most a few work files at a time ("temp2", the staged
/// complete output, run context and backup).
constexpr std::size_t kSlots = 8;
constexpr std::size_t kPathBytes = 4096;

/// Signals that end the program, which a run may hold back while it puts its
/// files in place; and those of a crash, which it cannot.
constexpr std::array<int, 6> kEndingSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXCPU};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct GuardRecord {
  /// Apart from the paths, so that looking for a slot touches one page of
  /// memory, and a path only the page it is written to.
  volatile sig_atomic_t used[kSlots] = {};
  char paths[kSlots][kPathBytes] = {};
  volatile sig_atomic_t terminal_taken = 0;
  termios modes{};
  char sequence[256] = {};
  std::size_t sequence_length = 0;
  bool at_exit_registered = false;
  bool installed = false;
  /// Signals ignored when the program started, by number.
  std::array<bool, NSIG> ignored_at_start{};
  sigset_t mask_before_hold{};
  bool holding = false;
};
GuardRecord g_guard;  // NOLINT: the one process-wide record a handler needs

/// Makes a change of the record visible to a handler that interrupts the
/// next instruction.
void Fence() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void RestoreTerminalNow() {
  if (!g_guard.terminal_taken) return;
  g_guard.terminal_taken = 0;
  ssize_t ignored = write(STDOUT_FILENO, g_guard.sequence, g_guard.sequence_length);
  (void)ignored;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_guard.modes);
}

void OnEndingSignal(int sig) {
  const int saved_errno = errno;
  for (std::size_t i = 0; i < kSlots; ++i)
    if (g_guard.used[i]) unlink(g_guard.paths[i]);
  RestoreTerminalNow();
  // Ends the program by the signal itself once the handler returns: it is
  // blocked until then.
  signal(sig, SIG_DFL);
  raise(sig);
  errno = saved_errno;
}

sigset_t EndingSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals) sigaddset(&set, sig);
  return set;
}

/// The slot holding `path`, or kSlots.
std::size_t FindSlot(const std::string& path) {
  for (std::size_t i = 0; i < kSlots; ++i)
    if (g_guard.used[i] && path == g_guard.paths[i]) return i;
  return kSlots;
}

}  // namespace

void InstallSignalGuard() {
  if (!g_guard.installed) {
    for (int sig : kEndingSignals) {
      struct sigaction now {};
      sigaction(sig, nullptr, &now);
      g_guard.ignored_at_start[static_cast<std::size_t>(sig)] = now.sa_handler == SIG_IGN;
    }
    g_guard.installed = true;
  }
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  action.sa_mask = EndingSet();
  for (int sig : kEndingSignals)
    if (!g_guard.ignored_at_start[static_cast<std::size_t>(sig)]) sigaction(sig, &action, nullptr);
  for (int sig : kCrashSignals) sigaction(sig, &action, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

bool GuardPath(const std::string& absolute_path) {
  if (absolute_path.empty() || absolute_path.size() >= kPathBytes) return false;
  if (FindSlot(absolute_path) < kSlots) return true;
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (g_guard.used[i]) continue;
    std::memcpy(g_guard.paths[i], absolute_path.c_str(), absolute_path.size() + 1);
    Fence();
    g_guard.used[i] = 1;
    return true;
  }
  return false;
}

void ReleasePath(const std::string& absolute_path) {
  if (std::size_t i = FindSlot(absolute_path); i < kSlots) g_guard.used[i] = 0;
  Fence();
}

void RemoveGuardedPaths() {
  for (std::size_t i = 0; i < kSlots; ++i) {
    if (!g_guard.used[i]) continue;
    unlink(g_guard.paths[i]);
    g_guard.used[i] = 0;
  }
  Fence();
}

void ReleaseAllPaths() {
  for (volatile sig_atomic_t& used : g_guard.used) used = 0;
  Fence();
}

bool HoldEndingSignals(bool hold) {
  const bool was = g_guard.holding;
  if (hold == was) return was;
  if (hold) {
    sigset_t set = EndingSet();
    pthread_sigmask(SIG_BLOCK, &set, &g_guard.mask_before_hold);
  } else {
    pthread_sigmask(SIG_SETMASK, &g_guard.mask_before_hold, nullptr);
  }
  g_guard.holding = hold;
  return was;
}

int WaitingStopSignal() {
  sigset_t waiting;
  sigemptyset(&waiting);
  if (sigpending(&waiting) != 0) return 0;
  for (int sig : {SIGHUP, SIGTERM, SIGINT, SIGQUIT}) {
    if (sigismember(&waiting, sig) != 1) continue;
    // Held, an ignored signal waits all the same (a hang-up under nohup),
    // and goes when the hold ends: it asks for nothing.
    struct sigaction now {};
    if (sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
    return sig;
  }
  return 0;
}

void GuardTerminal(const termios& modes, std::string_view restore_sequence) {
  g_guard.terminal_taken = 0;
  Fence();
  // A sequence cut short could leave the terminal in a worse state.
  if (restore_sequence.size() > sizeof g_guard.sequence) restore_sequence = "\r\n";
  std::memcpy(g_guard.sequence, restore_sequence.data(), restore_sequence.size());
  g_guard.sequence_length = restore_sequence.size();
  g_guard.modes = modes;
  Fence();
  g_guard.terminal_taken = 1;
  if (!g_guard.at_exit_registered) {
    std::atexit(RestoreTerminalNow);
    g_guard.at_exit_registered = true;
  }
}

void ReleaseTerminal() {
  g_guard.terminal_taken = 0;
  Fence();
}

}  // namespace velnor::platform
