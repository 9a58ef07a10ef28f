#include "platform/signal_guard.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/child_process.h"
#include "platform/fakes/scratch_dir.h"
#include "platform/posix_file_system.h"

namespace velnor::platform {
namespace {

/// Runs `body` in a child process and returns its wait status; the body's
/// result is the child's exit code.
int InChild(const std::function<int()>& body) {
  pid_t pid = fork();
  // _exit skips the exit handlers and static destructors inherited from the parent, and keeps the
  // child from running on into the remaining tests.
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

bool Exists(const char* name) {
  return std::filesystem::exists(name);
}

TEST(SignalGuard, EndingSignalRemovesTheWorkFilesStillHeldAndEndsByItself) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    ScratchDir dir;
    std::filesystem::create_directory("elsewhere");
    int status = InChild([sig] {
      InstallSignalGuard();
      PosixFileSystem fs;
      fs.HoldWorkFile("temp2");
      fs.HoldWorkFile(".velnor2-new-VSIG.STT");
      ScratchDir::Put("temp2", "half a reply");
      ScratchDir::Put(".velnor2-new-VSIG.STT", "new run context");
      // Renamed into place, a work file is let go; the folder the run is in
      // when the signal comes does not matter.
      if (!fs.Rename(".velnor2-new-VSIG.STT", "VSIG.STT", nullptr)) return 1;
      if (!fs.ChangeDir("elsewhere", nullptr)) return 1;
      raise(sig);
      // Reached only if the signal did not end the child; WIFSIGNALED is then false in the parent.
      return 0;
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    // The child's change of folder does not move the parent, so the plain names still resolve
    // here.
    EXPECT_FALSE(Exists("temp2"));
    EXPECT_EQ(ScratchDir::Get("VSIG.STT"), "new run context");
  }
}

TEST(SignalGuard, HeldSignalWaitsUntilTheFilesAreInPlace) {
  ScratchDir dir;
  ScratchDir::Put("TM.MSG", "old reply");
  int status = InChild([] {
    InstallSignalGuard();
    PosixFileSystem fs;
    fs.HoldWorkFile("temp2");
    ScratchDir::Put("temp2", "new reply");
    fs.HoldInterrupts(true);
    raise(SIGTERM);
    bool renamed = fs.Rename("temp2", "TM.MSG", nullptr);
    // The blocked SIGTERM is due during this call, so a child that gets as far as the return fails
    // the test with either exit code.
    fs.HoldInterrupts(false);
    return renamed ? 0 : 1;
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(ScratchDir::Get("TM.MSG"), "new reply");
  EXPECT_FALSE(Exists("temp2"));
}

TEST(SignalGuard, StopSignalHeldIsToldAndEndsTheProgramWhenTheHoldEnds) {
  ScratchDir dir;
  int status = InChild([] {
    InstallSignalGuard();
    HoldEndingSignals(true);
    if (WaitingStopSignal() != 0) return 1;
    raise(SIGPIPE);  // waits too, but asks no one to stop
    if (WaitingStopSignal() != 0) return 2;
    raise(SIGHUP);
    if (WaitingStopSignal() != SIGHUP) return 3;
    ScratchDir::Put("finished", "yes");
    HoldEndingSignals(false);
    return 4;
  });
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << status;
  EXPECT_EQ(ScratchDir::Get("finished"), "yes");
}

TEST(SignalGuard, KeyboardSignalWhileAChildRunsIsTheChildsAndAHangUpWaits) {
  // The child signals the program that waits for it, as a terminal signals
  // every program in it.
  struct Case {
    int sig;
    int waiting_after;
  };
  for (Case c : {Case{SIGINT, 0}, Case{SIGQUIT, 0}, Case{SIGHUP, SIGHUP}, Case{SIGTERM, SIGTERM}}) {
    SCOPED_TRACE(strsignal(c.sig));
    int status = InChild([c] {
      InstallSignalGuard();
      HoldEndingSignals(true);
      const std::string kill = "kill -" + std::to_string(c.sig) + " $PPID";
      if (RunChild("/bin/sh", {"sh", "-c", kill}, {}, nullptr) != 0) return 1;
      if (WaitingStopSignal() != c.waiting_after) return 2;
      HoldEndingSignals(false);
      return 0;
    });
    if (c.waiting_after == 0)
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    else
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status;
  }
}

TEST(SignalGuard, SignalIgnoredWhenTheProgramStartedStaysIgnored) {
  int status = InChild([] {
    signal(SIGHUP, SIG_IGN);
    InstallSignalGuard();
    raise(SIGHUP);
    // Held, it waits, yet asks no one to stop, and goes with the hold.
    HoldEndingSignals(true);
    raise(SIGHUP);
    if (WaitingStopSignal() != 0) return 1;
    HoldEndingSignals(false);
    return 7;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << status;
}

TEST(SignalGuard, WriteBeyondTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
  ScratchDir dir;
  int status = InChild([] {
    InstallSignalGuard();
    rlimit limit{16, 16};
    setrlimit(RLIMIT_FSIZE, &limit);
    PosixFileSystem fs;
    auto file = fs.OpenNew("temp2", nullptr);
    if (!file) return 1;
    bool written = file->WriteLine(std::string(100, 'x')) && file->Close();
    // The 100 characters cross the 16-byte limit; the failure counts whether it surfaces in
    // WriteLine or only in Close.
    return !written && file->Error() == "File too large" ? 0 : 2;
  });
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
}  // namespace velnor::platform
