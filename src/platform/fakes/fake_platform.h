#pragma once

#include "platform/fakes/fake_services.h"
#include "platform/fakes/memory_file_system.h"
#include "platform/fakes/recording_window_kit.h"
#include "platform/platform.h"

namespace velnor::platform {

/// Every platform service as a fake, ready to hand to a run context.
struct FakePlatform {
  MemoryFileSystem fs;
  FakeShell shell;
  FakeShiftState shift;
  FakeKeyStuffer stuffer;
  FixedClock clock;
  SequenceRandom random;
  RecordingWindowKit kit;
  Platform platform{fs, shell, shift, stuffer, clock, random, kit};
};

}  // namespace velnor::platform
