#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/keyboard.h"
#include "platform/random.h"

namespace velnor::platform {

/// Records command lines; `on_run` may act them out (write a file, fail).
class FakeShell final : public CommandInterpreter {
 public:
  int Run(std::string_view command_line, const OutputSink* sink, std::string* err) override {
    commands.emplace_back(command_line);
    if (on_run) return on_run(std::string(command_line), sink, err);
    return 0;
  }
  /// Every command word but those in `missing` is found, in /usr/bin.
  std::optional<std::string> FindCommand(std::string_view word) override {
    for (const std::string& m : missing)
      if (m == word) return std::nullopt;
    return "/usr/bin/" + std::string(word);
  }
  std::vector<std::string> commands;
  std::vector<std::string> missing;
  std::function<int(const std::string&, const OutputSink*, std::string*)> on_run;
};

/// Answers each query with the next scripted state, then with `steady`.
class FakeShiftState final : public ShiftState {
 public:
  int Query() override {
    ++queries;
    if (script.empty()) return steady;
    int s = script.front();
    script.pop_front();
    return s;
  }
  std::deque<int> script;
  int steady = 0;
  int queries = 0;
};

class FakeKeyStuffer final : public KeyStuffer {
 public:
  bool StuffKeys(std::string_view text) override {
    stuffed.emplace_back(text);
    return permitted;
  }
  std::vector<std::string> stuffed;
  bool permitted = true;
};

class FixedClock final : public Clock {
 public:
  CalendarDate Date() override { return date; }
  TimeOfDay Time() override { return time; }
  double SecondsSinceMidnight() override {
    return seconds >= 0 ? seconds : time.hour * 3600.0 + time.minute * 60.0 + time.second;
  }
  CalendarDate date{1996, 1, 5};
  TimeOfDay time{9, 5, 7};
  double seconds = -1;  ///< when negative, derived from `time`
};

/// Gives the scripted values in turn, then repeats the last (0 when none).
class SequenceRandom final : public Random {
 public:
  SequenceRandom() = default;
  explicit SequenceRandom(std::vector<double> v) : values(std::move(v)) {}
  double Next() override {
    if (values.empty()) return 0.0;
    double v = values[next < values.size() ? next : values.size() - 1];
    if (next < values.size()) ++next;
    return v;
  }
  void SeedFromSeconds(double seconds) override { seeds.push_back(seconds); }
  std::vector<double> values;
  size_t next = 0;
  std::vector<double> seeds;
};

}  // namespace velnor::platform
