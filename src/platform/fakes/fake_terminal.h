#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/terminal.h"

namespace velnor::platform {

/// A terminal for tests of the window kit and the screens above it: records
/// what it was asked to do, answers keys from a script (Enter once the script
/// is empty) and has a clock that stands still unless a test or a pause moves it.
struct FakeTerminal final : Terminal {
  /// Kept outside the terminal, which the kit owns.
  struct Log {
    int presents = 0, clock_reads = 0, beeps = 0, discards = 0, paused_ms = 0, key_waits = 0;
    std::vector<std::string> bottom_rows_at_key;  ///< row 25 whenever a key was awaited
    std::vector<Cells> screens_at_key;            ///< the whole screen then
    struct Cursor {
      int row, column;
      CursorShape shape;
    };
    std::vector<Cursor> cursors_at_key;  ///< and the cursor
    std::vector<std::string> events;     ///< beep, discard, key, suspend, ...
  };
  explicit FakeTerminal(Log& l) : log(l) {}

  /// A mark in the key script: the keys before it are typed ahead (and
  /// dropped by a wait that discards type-ahead), those after it come later.
  static constexpr int kTypedLater = 0;

  void Present(const Screen&) override { ++log.presents; }
  int ReadKey(const Screen& screen) override {
    std::string row;
    for (int c = 1; c <= kScreenColumns; ++c) row.push_back(static_cast<char>(screen.At(25, c).ch));
    log.bottom_rows_at_key.push_back(row);
    log.screens_at_key.push_back(screen.cells());
    log.cursors_at_key.push_back(
        {screen.cursor_row(), screen.cursor_column(), screen.cursor_shape()});
    log.events.push_back("key");
    ++log.key_waits;
    while (!keys.empty() && keys.front() == kTypedLater) keys.pop_front();
    // A question asked again and again of a terminal that has gone away
    // would hang the test: end it at once.
    if (Gone() && ++waits_after_gone > 1000) {
      std::fputs("FakeTerminal: key waits without end after the terminal went away\n", stderr);
      std::abort();
    }
    if (keys.empty()) return 13;
    int k = keys.front();
    keys.pop_front();
    return k;
  }
  /// A key counts as waiting once `polls_before_key` polls have passed.
  bool KeyPressed() override {
    if (polls_before_key > 0) {
      --polls_before_key;
      return false;
    }
    return !keys.empty();
  }
  bool TakeKey(int key) override {
    if (keys.empty() || keys.front() != key) return false;
    keys.pop_front();
    log.events.push_back("take " + std::to_string(key));
    return true;
  }
  void DiscardTypeAhead() override {
    ++log.discards;
    log.events.push_back("discard");
    // Keys after a `kTypedLater` mark are typed once the wait has begun.
    auto mark = std::find(keys.begin(), keys.end(), kTypedLater);
    keys.erase(keys.begin(), mark == keys.end() ? mark : mark + 1);
  }
  void Beep() override {
    ++log.beeps;
    log.events.push_back("beep");
  }
  bool HasColours() const override { return colours; }
  std::int64_t NowMs() override {
    ++log.clock_reads;
    return now;
  }
  void Pause(int ms) override {
    log.paused_ms += ms;
    now += ms;
  }
  void Suspend(Rect r) override {
    log.events.push_back("suspend " + std::to_string(r.top) + "-" + std::to_string(r.bottom));
  }
  void Resume(const Screen&) override { log.events.push_back("resume"); }
  void Shutdown() override { log.events.push_back("shutdown"); }
  bool Gone() const override { return hangs_up && keys.empty(); }

  Log& log;
  std::deque<int> keys;
  int polls_before_key = 0;
  /// Once the script is done, the terminal has gone away.
  bool hangs_up = false;
  int waits_after_gone = 0;
  bool colours = true;
  std::int64_t now = 1000;
};

}  // namespace velnor::platform
