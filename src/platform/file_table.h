#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace velnor::platform {

/// A file operation that failed where no trap guards it: the run must end with
/// a message naming the file and the reason.
struct FileFailure {
  std::string file;
  std::string reason;
};

/// The open files by small numbers: the run gives its own files fixed ones,
/// any other file takes the lowest free number.
///
/// Reading and writing through the table never throws: an untrapped failure is
/// remembered in `failure()` (the first one wins) and the driver ends the run.
class FileTable {
 public:
  explicit FileTable(FileSystem& fs) : fs_(fs) {}

  /// Opens for reading as `number`, closing what had that number. False with
  /// `err` set when it cannot be opened; nothing is remembered as a failure.
  bool OpenRead(int number, std::string_view name, std::string* err = nullptr);
  /// Creates or truncates the file as `number`.
  bool OpenWrite(int number, std::string_view name, std::string* err = nullptr);
  bool OpenAppend(int number, std::string_view name, std::string* err = nullptr);
  /// Creates a work file afresh as `number` ("temp2"): an existing file or link
  /// of the name is removed first, never written through, and the new one is
  /// held until it is renamed (FileSystem::HoldWorkFile).
  bool OpenWork(int number, std::string_view name, std::string* err = nullptr);
  /// Creates the file afresh under its staging name, held as a work file, so
  /// that the file of that name stays as it was until the run renames the new
  /// one over it. The table still knows it by `name`.
  bool OpenStaged(int number, std::string_view name, std::string* err = nullptr);
  int LowestFree() const;
  bool IsOpen(int number) const { return Find(number) != nullptr; }
  bool IsStaged(int number) const;

  /// Reads a line; false at end of file (or when the file is not open).
  bool ReadLine(int number, std::string& line);
  /// Reads on past the next line that is `text` (`TextFile::SkipPastLine`);
  /// false when there is none (or the file is not open).
  bool SkipPastLine(int number, std::string_view text);
  /// Writes a line with CR LF; a failure is remembered.
  void WriteLine(int number, std::string_view line);
  /// True at the end of the file or when it is not open; a failure to read
  /// is remembered.
  bool AtEnd(int number);
  std::int64_t Length(int number);
  std::int64_t Position(int number);
  void Rewind(int number);
  void Seek(int number, std::int64_t position);
  /// Syncs a written file to disk; false (and remembered) on failure.
  bool Sync(int number);
  /// Hands a written file to the system and starts it on its way to the disk
  /// (`TextFile::StartSync`); false (and remembered) on failure.
  bool StartSync(int number);
  /// Waits for the writes of a file made in the background
  /// (`TextFile::Settle`); a failure is remembered.
  void Settle(int number);
  void Close(int number);
  void CloseAll();

  /// The name a number was opened with, or empty.
  std::string NameOf(int number) const;
  const std::optional<FileFailure>& failure() const { return failure_; }
  void Fail(std::string_view file, std::string_view reason);
  void ClearFailure() { failure_.reset(); }

 private:
  struct Entry {
    std::string name;
    std::unique_ptr<TextFile> file;
    bool staged = false;
  };
  using Opener = std::unique_ptr<TextFile> (FileSystem::*)(std::string_view, std::string*);
  bool Open(int number, std::string_view name, Opener open, std::string* err, bool staged = false);
  /// Out of line, so that the path of every line written saves no registers
  /// for the message of a failure.
  [[gnu::cold, gnu::noinline]] void WriteFailed(int number, const TextFile* f);
  const Entry* Find(int number) const;
  TextFile* Get(int number);

  FileSystem& fs_;
  /// Indexed by number: the numbers are small and every line looks one up.
  std::vector<Entry> files_;
  std::optional<FileFailure> failure_;
};

}  // namespace velnor::platform
