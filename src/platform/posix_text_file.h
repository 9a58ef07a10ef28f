#pragma once

#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace velnor::platform {

/// kCreate makes a new file and fails where any entry of the name exists, a
/// link included.
enum class OpenMode { kRead, kWrite, kAppend, kCreate };

/// Opens a host path as a buffered text file; null with the system's reason in
/// `err` when it cannot be opened (a folder cannot be opened as a file).
std::unique_ptr<TextFile> OpenTextFile(const std::string& path, OpenMode mode, std::string* err);

/// Opens a host path to read from, without waiting: a FIFO (or a device such
/// as /dev/zero) under a file's name would hold a run up for good. -1, with
/// the reason in `err`, unless it is a regular file or /dev/null; `st` gets
/// its status.
int OpenToRead(const std::string& path, struct stat* st, std::string* err);

/// The null device: reads nothing, swallows every write.
std::unique_ptr<TextFile> OpenNullFile();

}  // namespace velnor::platform
