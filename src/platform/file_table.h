#pragma once

#include <cstdint>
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
  bool ReadLine(int number, std::string& line) {
    ++read_moves_;
    TextFile* f = Get(number);
    return (f && f->ReadLine(line)) || ReadFailed(number, f, line);
  }
  /// Reads on past the next line that is `text` (`TextFile::SkipPastLine`);
  /// false when there is none (or the file is not open).
  bool SkipPastLine(int number, std::string_view text);
  /// Writes a line with CR LF; a failure is remembered. Here in the header
  /// because the run writes every output line twice through it.
  void WriteLine(int number, std::string_view line) {
    TextFile* f = Get(number);
    if (!f || !f->PutLine(line)) WriteFailed(number, f);
  }
  /// True at the end of the file or when it is not open; a failure to read
  /// is remembered.
  bool AtEnd(int number);
  std::int64_t Length(int number);
  /// Here in the header because the progress bar asks after most lines.
  std::int64_t Position(int number) {
    TextFile* f = Get(number);
    return f ? f->Position() : 0;
  }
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

  /// Changes whenever a read position may have moved: a line read or
  /// skipped, a seek or rewind, an end test, a file opened or closed. What
  /// follows only from where the reading stands need not be asked again
  /// while it stays the same.
  std::uint64_t read_moves() const { return read_moves_; }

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
  /// The end of a file read, or why there is no line: false.
  bool ReadFailed(int number, const TextFile* f, std::string& line);
  const Entry* Find(int number) const {
    if (number < 0 || static_cast<size_t>(number) >= files_.size()) return nullptr;
    const Entry& entry = files_[number];
    return entry.file ? &entry : nullptr;
  }
  TextFile* Get(int number) {
    const Entry* entry = Find(number);
    return entry ? entry->file.get() : nullptr;
  }

  FileSystem& fs_;
  /// Indexed by number: the numbers are small and every line looks one up.
  std::vector<Entry> files_;
  std::optional<FileFailure> failure_;
  std::uint64_t read_moves_ = 0;
};

}  // namespace velnor::platform
