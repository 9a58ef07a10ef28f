#pragma once

#include "platform/command_interpreter.h"
#include "platform/file_system.h"

namespace velnor::platform {

/// Runs DOS command lines as child processes, never through a shell.
class PosixCommandInterpreter final : public CommandInterpreter {
 public:
  /// The built-ins COPY and ATTRIB work through `fs`, so DOS names apply.
  explicit PosixCommandInterpreter(FileSystem& fs) : fs_(fs) {}

  int Run(std::string_view command_line, const OutputSink* sink, std::string* err) override;

 private:
  FileSystem& fs_;
};

}  // namespace velnor::platform
