#pragma once

#include "platform/fakes/fake_services.h"
#include "platform/fakes/recording_window_kit.h"
#include "platform/platform.h"
#include "platform/posix_command_interpreter.h"
#include "platform/posix_file_system.h"

namespace velnor::platform {

/// The host's files and command interpreter, with the keyboard, clock, random
/// source and screen faked: for whole runs on real folders.
struct HostPlatform {
  PosixFileSystem files;
  PosixCommandInterpreter shell{files};
  FakeShiftState shift;
  FakeKeyStuffer stuffer;
  FixedClock clock;
  SequenceRandom random;
  RecordingWindowKit kit;
  Platform services{files, shell, shift, stuffer, clock, random, kit};
};

}  // namespace velnor::platform
