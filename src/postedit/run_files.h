#pragma once

#include <string>
#include <vector>

#include "core/run_context.h"
#include "core/settings.h"

namespace velnor {

/// A file the run reads, writes or replaces, named from the folder the run
/// works in, and how a message names it.
struct RunFile {
  std::string name;
  std::string label;  ///< the setting and its value, or what the file is
  /// Takes its name only after the reply is replaced, when a failure could no
  /// longer leave everything as it was.
  bool after_reply = false;
};

/// The reply, "temp2", the complete output, the backup (unless `NoBackup`),
/// "VSIG.STT" and "VELNOR.CFG".
std::vector<RunFile> RunFiles(const Settings& s);

/// The TmNice request file as named from the folder the run works in.
std::string TmNiceRequestName(const Settings& s);

/// Before anything is created or replaced: when two of the run's files
/// (the TmNice request file among them) are one file, one is a device, a
/// FIFO or a socket, or a file put in place after the reply is a folder, a
/// box names the setting and the file and the result is true. Nothing is
/// changed either way.
bool RefuseSharedFiles(RunContext& ctx);

}  // namespace velnor
