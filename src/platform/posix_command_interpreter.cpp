#include "platform/posix_command_interpreter.h"

namespace velnor::platform {

int PosixCommandInterpreter::Run(std::string_view, const OutputSink*, std::string* err) {
  if (err) *err = "not available yet";
  return -1;
}

}  // namespace velnor::platform
