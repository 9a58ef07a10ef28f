#pragma once

#include <optional>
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

/// The TmNice request file as named from the folder the run works in, with
/// the drive letters of `drives`.
std::string TmNiceRequestName(const Settings& s, const platform::DosDrives& drives);

/// Why a run would refuse its files: the file (its setting and value, or what
/// it is, in capitals at its start) and what is wrong with it.
struct SharedFilesProblem {
  std::string label;
  std::string why;
};

/// Two of the run's files (the TmNice request file among them) that are one
/// file, a name the run keeps for its new files, a device, FIFO or socket, or
/// a file put in place after the reply that is a folder; nothing when the
/// files are sound. `after_edit`: for the pass after the edit.
std::optional<SharedFilesProblem> FindSharedFiles(RunContext& ctx, bool after_edit = false);

/// Before anything is created or replaced: when `FindSharedFiles` finds a
/// problem, a box names the setting and the file and the result is true.
/// Nothing is changed either way.
bool RefuseSharedFiles(RunContext& ctx, bool after_edit = false);

}  // namespace velnor
