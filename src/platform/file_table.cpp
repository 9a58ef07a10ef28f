/*
 * Keeps open files in slots indexed by number and passes each call on to the file in its slot. The
 * opening calls differ only in the `FileSystem` method they hand to `Open`, which reports a
 * refusal through `err`. Once a file is open, its failures go to `Fail` instead, so a caller can
 * run many operations and look at `failure()` afterwards. Calls that may move a read position also
 * raise `read_moves_`, even when the number turns out not to be open.
 */
#include "platform/file_table.h"

#include "platform/host_path.h"

namespace velnor::platform {

namespace {
constexpr const char* kNotOpen = "file is not open";
}

bool FileTable::OpenRead(int number, std::string_view name, std::string* err) {
  return Open(number, name, &FileSystem::OpenRead, err);
}

bool FileTable::OpenWrite(int number, std::string_view name, std::string* err) {
  return Open(number, name, &FileSystem::OpenWrite, err);
}

bool FileTable::OpenAppend(int number, std::string_view name, std::string* err) {
  return Open(number, name, &FileSystem::OpenAppend, err);
}

bool FileTable::OpenWork(int number, std::string_view name, std::string* err) {
  // Held before the file exists, so a signal arriving between creation and holding cannot leave it
  // behind.
  fs_.HoldWorkFile(name);
  return Open(number, name, &FileSystem::OpenNew, err);
}

bool FileTable::OpenStaged(int number, std::string_view name, std::string* err) {
  if (!IsNullDevice(name)) fs_.HoldWorkFile(StagingName(name));
  return Open(number, name, &FileSystem::OpenNew, err, true);
}

bool FileTable::Open(int number, std::string_view name, Opener open, std::string* err,
                     bool staged) {
  if (number < 0) {
    if (err) *err = "Bad file number";
    return false;
  }
  // The null device is replaced by nothing.
  staged = staged && !IsNullDevice(name);
  // The old file goes first, so a failed open still leaves the number free. An error in this close
  // lands in `failure_`, not in `err`.
  Close(number);
  std::string reason;
  auto file = (fs_.*open)(staged ? StagingName(name) : std::string(name), &reason);
  if (!file) {
    if (err) *err = reason;
    return false;
  }
  // Opening 5 in a table of 3 slots makes 6; slots 3 and 4 hold no file, so `Find` treats them as
  // not open.
  if (static_cast<size_t>(number) >= files_.size()) files_.resize(number + 1);
  files_[number] = Entry{std::string(name), std::move(file), staged};
  return true;
}

bool FileTable::IsStaged(int number) const {
  const Entry* entry = Find(number);
  return entry && entry->staged;
}

int FileTable::LowestFree() const {
  // Starts at 1, so 0 is never handed out. With 1, 2 and 4 open the answer is 3; past the last
  // slot `IsOpen` is false, which ends the loop.
  int n = 1;
  while (IsOpen(n)) ++n;
  return n;
}

// Reached when `ReadLine` got no line. An ordinary end of file has an empty `Error()` and records
// nothing.
bool FileTable::ReadFailed(int number, const TextFile* f, std::string& line) {
  if (!f)
    line.clear();
  else if (!f->Error().empty())
    Fail(NameOf(number), f->Error());
  return false;
}

bool FileTable::SkipPastLine(int number, std::string_view text) {
  ++read_moves_;
  TextFile* f = Get(number);
  if (!f) return false;
  if (f->SkipPastLine(text)) return true;
  if (!f->Error().empty()) Fail(NameOf(number), f->Error());
  return false;
}

void FileTable::WriteFailed(int number, const TextFile* f) {
  // With no entry there is no name to report, so an unopened 7 is recorded as "#7".
  if (!f)
    Fail("#" + std::to_string(number), kNotOpen);
  else
    Fail(NameOf(number), f->Error());
}

bool FileTable::AtEnd(int number) {
  ++read_moves_;
  TextFile* f = Get(number);
  if (!f) return true;
  // A failure to read is no end of the text: it must not pass for one.
  if (!f->AtEnd()) return false;
  if (!f->Error().empty()) Fail(NameOf(number), f->Error());
  return true;
}

std::int64_t FileTable::Length(int number) {
  TextFile* f = Get(number);
  return f ? f->Length() : 0;
}

void FileTable::Rewind(int number) {
  ++read_moves_;
  TextFile* f = Get(number);
  if (f && !f->Rewind()) Fail(NameOf(number), f->Error());
}

void FileTable::Seek(int number, std::int64_t position) {
  ++read_moves_;
  TextFile* f = Get(number);
  if (f && !f->Seek(position)) Fail(NameOf(number), f->Error());
}

bool FileTable::Sync(int number) {
  TextFile* f = Get(number);
  if (!f) return false;
  if (f->Sync()) return true;
  Fail(NameOf(number), f->Error());
  return false;
}

bool FileTable::StartSync(int number) {
  TextFile* f = Get(number);
  if (!f) return false;
  if (f->StartSync()) return true;
  Fail(NameOf(number), f->Error());
  return false;
}

void FileTable::Settle(int number) {
  TextFile* f = Get(number);
  if (f && !f->Settle()) Fail(NameOf(number), f->Error());
}

void FileTable::Close(int number) {
  ++read_moves_;
  if (!Find(number)) return;
  Entry& entry = files_[number];
  // `Fail` copies the name before the slot is cleared. The slot is emptied even when closing
  // fails, so the close is not tried again.
  if (!entry.file->Close()) Fail(entry.name, entry.file->Error());
  entry = Entry{};
}

void FileTable::CloseAll() {
  // Goes upwards, so if several closes fail and nothing was recorded before, the lowest number's
  // failure is kept.
  for (size_t n = 0; n < files_.size(); ++n) Close(static_cast<int>(n));
}

std::string FileTable::NameOf(int number) const {
  const Entry* entry = Find(number);
  return entry ? entry->name : std::string();
}

void FileTable::Fail(std::string_view file, std::string_view reason) {
  if (!failure_) failure_ = FileFailure{std::string(file), std::string(reason)};
}

}  // namespace velnor::platform
