#pragma once

#include <pthread.h>
#include <signal.h>

#include <thread>
#include <utility>

namespace velnor::platform {

/// Starts `body` on a thread that takes no signal: the signals are for the
/// thread that runs the program, whose handler removes the work files and
/// which holds them back while the files take their names. The new thread
/// starts with every signal blocked, so none can reach it before it would
/// block them itself. Throws std::system_error when no thread can be made.
template <class Body>
std::thread StartQuietThread(Body&& body) {
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  struct Restore {
    const sigset_t& mask;
    ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
  } restore{before};
  return std::thread(std::forward<Body>(body));
}

}  // namespace velnor::platform
