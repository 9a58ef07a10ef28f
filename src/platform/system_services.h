#pragma once

#include "platform/platform.h"
#include "platform/posix_command_interpreter.h"
#include "platform/posix_file_system.h"
#include "platform/random.h"
#include "platform/system_clock.h"
#include "platform/terminal_shift_state.h"
#include "platform/tty_key_stuffer.h"

namespace velnor::platform {

/// The real platform services, as `main` hands them to the run context (the
/// window kit comes from MakeWindowKit). The random source starts from the
/// time of day.
struct SystemServices {
  SystemServices();
  SystemServices(const SystemServices&) = delete;
  SystemServices& operator=(const SystemServices&) = delete;

  /// These services with the given window kit, for a run context.
  Platform With(WindowKit& kit) { return Platform{fs, shell, shift, stuffer, clock, random, kit}; }

  PosixFileSystem fs;
  PosixCommandInterpreter shell{fs};
  TerminalShiftState shift;
  TtyKeyStuffer stuffer;
  SystemClock clock;
  LcgRandom random;
};

}  // namespace velnor::platform
