#pragma once

#include <string>
#include <string_view>

struct termios;

namespace velnor::platform {

// What the program puts right when a signal ends it (Ctrl+C, a terminal that
// hangs up, kill, a crash): the work files it made are removed, the terminal
// gets its modes back, and the process ends by the same signal, so that a
// calling shell sees 128 + its number. A handler gets no argument, so all this
// sits in one process-wide record, the only one of the program. The record
// holds plain bytes, and the handler uses nothing but unlink, write,
// tcsetattr and raise, which are safe inside a handler.

/// Installs the handlers of the signals that end the program, except for
/// those that were ignored when the program started (under nohup, a hang-up
/// stays ignored), and ignores SIGXFSZ, so that a write beyond the file size
/// limit fails with a message instead of ending the run. Called again, it puts
/// the handlers back over those a library installed.
void InstallSignalGuard();

/// Remembers a path (absolute, so that a change of folder does not matter) to
/// be removed should a signal end the program. False when the record is full
/// or the path too long; a path remembered already is remembered once.
bool GuardPath(const std::string& absolute_path);
/// Forgets the path: it is no longer removed.
void ReleasePath(const std::string& absolute_path);
/// Removes every path remembered, and forgets them.
void RemoveGuardedPaths();
/// Forgets every path.
void ReleaseAllPaths();

/// While held, the signals that would end the program (not those of a crash)
/// wait; they take effect when the hold ends. Whether they were held before.
bool HoldEndingSignals(bool hold);
/// The signal held back that asks the program to stop (a hang-up, a request
/// to terminate, an interrupt or quit from the keyboard), 0 while none waits:
/// a program that holds them through a whole task can finish it in the way
/// that leaves its files sound, and ends when the hold ends.
int WaitingStopSignal();

/// The terminal's modes and the bytes that put its screen back, used should a
/// signal end the program, or the program exit, while the terminal is taken.
void GuardTerminal(const termios& modes, std::string_view restore_sequence);
/// The terminal has been given back: nothing to restore.
void ReleaseTerminal();

}  // namespace velnor::platform
