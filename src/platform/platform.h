#pragma once

#include "platform/clock.h"
#include "platform/command_interpreter.h"
#include "platform/file_system.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/window_kit.h"

namespace velnor::platform {

/// The services the program uses, by reference: the real ones in `main`, fakes
/// in tests.
struct Platform {
  FileSystem& fs;
  CommandInterpreter& shell;
  ShiftState& shift;
  KeyStuffer& stuffer;
  Clock& clock;
  Random& random;
  WindowKit& kit;
};

}  // namespace velnor::platform
