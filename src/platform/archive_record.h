#pragma once

#include <string>

namespace velnor::platform {

/// Where clearing the archive attribute records the file's identity.
enum class ArchiveStore {
  kAuto,        ///< an extended attribute, else the record file of the folder
  kRecordFile,  ///< always the record file (file systems without xattrs, tests)
};

/// Name of the hidden file that holds the records of a folder whose file
/// system refuses extended attributes.
inline constexpr const char* kArchiveRecordFile = ".velnor2-archive";

// Linux files have no archive attribute. Clearing it records the file's
// identity (device, inode, size, modification time to the nanosecond); the
// bit reads as set again once the file is written in place or replaced.

/// ATTRIB -A on an existing host path.
bool RecordArchiveClear(const std::string& path, ArchiveStore store, std::string* err);
/// ATTRIB +A: drops any record.
bool DropArchiveRecord(const std::string& path, ArchiveStore store, std::string* err);
/// After `from` was renamed to `to` in another folder: a record in the record
/// file of the old folder goes with the file, as an extended attribute does.
/// Best effort, since the rename is done: without the record the bit reads set.
void CarryArchiveRecord(const std::string& from, const std::string& to);
/// True unless the file's identity still equals its record.
bool ArchiveBitSet(const std::string& path, ArchiveStore store);

}  // namespace velnor::platform
