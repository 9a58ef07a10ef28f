#pragma once

#include <string>
#include <vector>

#include "platform/command_interpreter.h"

namespace velnor::platform {

struct ChildOptions {
  /// Standard output to the null device.
  bool output_to_null = false;
  /// When set, standard input is the null device and every line the child
  /// prints (output and errors) goes here; otherwise the child shares the
  /// terminal.
  const CommandInterpreter::OutputSink* sink = nullptr;
  /// "NAME=value" entries that replace or join the environment.
  std::vector<std::string> environment;
};

/// Starts `program` directly (no shell) with `args` (args[0] its name) and
/// waits for it. Returns its exit status (128 + the signal when a signal ended
/// it), or -1 with the reason in `err` when it could not be started.
int RunChild(const std::string& program, const std::vector<std::string>& args,
             const ChildOptions& options, std::string* err);

}  // namespace velnor::platform
