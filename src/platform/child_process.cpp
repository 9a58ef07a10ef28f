#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/errno_text.h"

extern char** environ;

namespace velnor::platform {

namespace {

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry = *e;
    bool replaced = false;
    for (const auto& x : extra) {
      auto eq = x.find('=');
      if (entry.size() > eq && entry.substr(0, eq + 1) == std::string_view(x).substr(0, eq + 1))
        replaced = true;
    }
    if (!replaced) env.emplace_back(entry);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (auto& t : texts) out.push_back(t.data());
  out.push_back(nullptr);
  return out;
}

/// True once the child has ended; it is left to be waited for.
bool Ended(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

/// The number of bytes waiting in the pipe.
size_t Waiting(int fd) {
  int n = 0;
  return ioctl(fd, FIONREAD, &n) == 0 && n > 0 ? static_cast<size_t>(n) : 0;
}

/// Splits the child's output into lines for the sink, at CR LF, a lone CR or
/// a lone LF as in text files, the last one even without an ending. A line is
/// kept only up to kMaxOutputLine bytes: a program that pours out bytes
/// without a line end must not fill the memory. Once the child has ended,
/// only what is in the pipe then is read: a program it left running in the
/// background may hold the pipe open for ever.
void Drain(int fd, pid_t pid, const CommandInterpreter::OutputSink& sink) {
  const auto keep = [](std::string& pending, std::string_view part) {
    pending.append(part.substr(0, CommandInterpreter::kMaxOutputLine - pending.size()));
  };
  std::string pending;
  bool after_cr = false;  // a CR ended the last read: an LF next is its pair
  char buf[65536];
  std::optional<size_t> left;  // the bytes still to read after the child ended
  for (;;) {
    if (!left && Ended(pid)) left = Waiting(fd);
    if (!left) {
      pollfd ready{fd, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0) continue;
    }
    if (left && *left == 0) break;
    ssize_t n = read(fd, buf, left ? std::min(*left, sizeof buf) : sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (left) *left -= static_cast<size_t>(n);
    std::string_view in(buf, static_cast<size_t>(n));
    if (after_cr && in.front() == '\n') in.remove_prefix(1);
    after_cr = false;
    // Only the new bytes are searched, so one long line costs linear time.
    for (size_t end; (end = in.find_first_of("\r\n")) != std::string_view::npos;) {
      keep(pending, in.substr(0, end));
      sink(pending);
      pending.clear();
      bool crlf = in[end] == '\r' && end + 1 < in.size() && in[end + 1] == '\n';
      after_cr = in[end] == '\r' && end + 1 == in.size();
      in.remove_prefix(end + (crlf ? 2 : 1));
    }
    keep(pending, in);
  }
  if (!pending.empty()) sink(pending);
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

/// Like system(): while the child runs, the keyboard's interrupt and quit
/// signals are the child's business.
class IgnoreInterrupts {
 public:
  IgnoreInterrupts() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &old_int_);
    sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~IgnoreInterrupts() {
    // Ignored again first: one that came while the program held its ending
    // signals waits despite being ignored, and would end the program later.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, nullptr);
    sigaction(SIGQUIT, &ignore, nullptr);
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  IgnoreInterrupts(const IgnoreInterrupts&) = delete;
  IgnoreInterrupts& operator=(const IgnoreInterrupts&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
};

}  // namespace

int RunChild(const std::string& program, const std::vector<std::string>& args,
             const ChildOptions& options, std::string* err) {
  int pipe_fds[2] = {-1, -1};
  if (options.sink && pipe2(pipe_fds, O_CLOEXEC) != 0) {
    FailWith(errno, err);
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.sink) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  }
  if (options.output_to_null)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> argv_text = args;
  std::vector<std::string> env_text = ChildEnvironment(options.environment);
  std::vector<char*> argv = Pointers(argv_text);
  std::vector<char*> envp = Pointers(env_text);

  IgnoreInterrupts quiet;
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (options.sink) close(pipe_fds[1]);
  if (rc != 0) {
    if (options.sink) close(pipe_fds[0]);
    if (err) *err = program + ": " + ErrnoText(rc);
    return -1;
  }
  if (options.sink) {
    Drain(pipe_fds[0], pid, *options.sink);
    close(pipe_fds[0]);
  }
  return WaitFor(pid);
}

}  // namespace velnor::platform
