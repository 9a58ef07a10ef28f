#pragma once

#include <string>

#include "core/attach_state.h"
#include "core/colours.h"
#include "core/engine_options.h"
#include "core/file_numbers.h"
#include "core/run_flags.h"
#include "core/settings.h"
#include "platform/file_table.h"
#include "platform/platform.h"
#include "text/charset.h"

namespace velnor {

/// What the whole run shares, owned for the life of the process (a test makes
/// a fresh one): the platform, the settings and reject list, what the user
/// chose for the run (display colours, clean-up options, the attachment), the
/// open files and the run's flags. What one pass over the reply carries lives
/// in that pass's objects (the engine, the template language, its output), so
/// a restart starts from new ones.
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
  /// The options the run was started with, switched on again in every pass.
  StartOptions start_options;
  /// The open files, by the numbers of file_numbers.h.
  platform::FileTable files;
  AttachState attach;
  /// The set the reply is read and written in, settled before each pass
  /// from the Charset setting (and, for AUTO, the answered message).
  text::Charset charset = text::Charset::kCp437;
  /// The command line after the program name, as given.
  std::string command_line;
  /// The directory the run started in.
  std::string start_dir;
  /// VELNOR2_DOSDRIVES as the run found it; when not empty, it maps the drive
  /// letters in place of the DosDrives setting.
  std::string dos_drives_variable;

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
/// A command line the program does not understand; nothing was touched.
inline constexpr int kExitUsage = 64;

}  // namespace velnor
