#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velnor::platform {

/// Runs DOS command lines without a shell: own word splitting, a final ">NUL",
/// the built-ins COPY and ATTRIB, other command words found on PATH without
/// regard to case, and an interactive shell for an empty command.
class CommandInterpreter {
 public:
  virtual ~CommandInterpreter() = default;

  /// Receives each line a child program prints, when output is captured, cut
  /// to its first kMaxOutputLine bytes.
  using OutputSink = std::function<void(std::string_view line)>;
  static constexpr size_t kMaxOutputLine = 4096;

  /// Runs the command and waits. Returns the program's exit status, or -1 when
  /// the command could not be started (not found, not executable); `err` then
  /// says why. With a sink, the child's standard input is the null device and
  /// its output lines go to the sink; without one it shares the terminal.
  virtual int Run(std::string_view command_line, const OutputSink* sink, std::string* err) = 0;
  /// The program a command word other than a built-in would start (found on
  /// PATH without regard to case), or nothing when there is none.
  virtual std::optional<std::string> FindCommand(std::string_view word) = 0;
};

}  // namespace velnor::platform
