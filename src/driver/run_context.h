#pragma once

#include <string>

#include "attach/attach_state.h"
#include "config/settings.h"
#include "driver/line_hooks.h"
#include "driver/run_flags.h"
#include "engine/engine_state.h"
#include "platform/file_table.h"
#include "platform/platform.h"
#include "templates/template_state.h"
#include "ui/message_lines.h"

namespace velnor {

/// Everything a run shares, owned for the life of the process (a test makes a
/// fresh one). Subsystems are free functions over this.
struct RunContext {
  explicit RunContext(platform::Platform& p) : platform(p), files(p.fs) {}
  RunContext(const RunContext&) = delete;
  RunContext& operator=(const RunContext&) = delete;

  platform::Platform& platform;
  Settings settings;
  RejectList rejects;
  RunFlags flags;
  Colours colours;
  EngineOptions options;
  platform::FileTable files;
  EngineState engine;
  TemplateStateData templ;
  AttachState attach;
  MessageLines message_lines;
  /// The template processor, once installed; null runs the engine alone.
  LineHooks* hooks = nullptr;
  /// The command line after the program name, as given.
  std::string command_line;
  /// The directory the run started in.
  std::string start_dir;

  platform::FileSystem& fs() { return platform.fs; }
  platform::WindowKit& kit() { return platform.kit; }
};

/// A run that has ended, and the exit code the process returns.
struct [[nodiscard]] RunEnd {
  int code = 0;
};

/// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitRestored = 2;

}  // namespace velnor
