#include "platform/file_table.h"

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

bool FileTable::Open(int number, std::string_view name, Opener open, std::string* err) {
  Close(number);
  std::string reason;
  auto file = (fs_.*open)(name, &reason);
  if (!file) {
    if (err) *err = reason;
    return false;
  }
  files_[number] = Entry{std::string(name), std::move(file)};
  return true;
}

int FileTable::LowestFree() const {
  int n = 1;
  while (files_.count(n)) ++n;
  return n;
}

TextFile* FileTable::Get(int number) {
  auto it = files_.find(number);
  return it == files_.end() ? nullptr : it->second.file.get();
}

bool FileTable::ReadLine(int number, std::string& line) {
  TextFile* f = Get(number);
  if (!f) {
    line.clear();
    return false;
  }
  if (f->ReadLine(line)) return true;
  if (!f->Error().empty()) Fail(NameOf(number), f->Error());
  return false;
}

void FileTable::WriteLine(int number, std::string_view line) {
  TextFile* f = Get(number);
  if (!f) {
    Fail("#" + std::to_string(number), kNotOpen);
    return;
  }
  if (!f->WriteLine(line)) Fail(NameOf(number), f->Error());
}

bool FileTable::AtEnd(int number) {
  TextFile* f = Get(number);
  return !f || f->AtEnd();
}

std::int64_t FileTable::Length(int number) {
  TextFile* f = Get(number);
  return f ? f->Length() : 0;
}

std::int64_t FileTable::Position(int number) {
  TextFile* f = Get(number);
  return f ? f->Position() : 0;
}

void FileTable::Rewind(int number) {
  TextFile* f = Get(number);
  if (f && !f->Rewind()) Fail(NameOf(number), f->Error());
}

bool FileTable::Sync(int number) {
  TextFile* f = Get(number);
  if (!f) return false;
  if (f->Sync()) return true;
  Fail(NameOf(number), f->Error());
  return false;
}

void FileTable::Close(int number) {
  auto it = files_.find(number);
  if (it == files_.end()) return;
  if (!it->second.file->Close()) Fail(it->second.name, it->second.file->Error());
  files_.erase(it);
}

void FileTable::CloseAll() {
  while (!files_.empty()) Close(files_.begin()->first);
}

std::string FileTable::NameOf(int number) const {
  auto it = files_.find(number);
  return it == files_.end() ? std::string() : it->second.name;
}

void FileTable::Fail(std::string_view file, std::string_view reason) {
  if (!failure_) failure_ = FileFailure{std::string(file), std::string(reason)};
}

}  // namespace velnor::platform
