#pragma once

#include "platform/command_interpreter.h"
#include "platform/file_system.h"

namespace velnor::platform {

struct CommandWords;

/// Runs DOS command lines as child processes, never through a shell: the words
/// reach the program exactly as they stand in the line.
class PosixCommandInterpreter final : public CommandInterpreter {
 public:
  /// The built-ins COPY and ATTRIB work through `fs`, so DOS names apply.
  explicit PosixCommandInterpreter(FileSystem& fs) : fs_(fs) {}

  int Run(std::string_view command_line, const OutputSink* sink, std::string* err) override;
  std::optional<std::string> FindCommand(std::string_view word) override;

 private:
  /// The shell to DOS: the user's shell, interactive, with PROMPT=$P$G.
  int RunShell(const CommandWords& cmd, const OutputSink* sink, std::string* err);
  int Copy(const CommandWords& cmd, const OutputSink* sink, std::string* err);
  int Attrib(const CommandWords& cmd, const OutputSink* sink, std::string* err);

  FileSystem& fs_;
};

}  // namespace velnor::platform
