#include "platform/posix_file_system.h"

namespace velnor::platform {

namespace {
void NotYet(std::string* err) {
  if (err) *err = "not available yet";
}
}  // namespace

std::unique_ptr<TextFile> PosixFileSystem::OpenRead(std::string_view, std::string* err) {
  NotYet(err);
  return nullptr;
}
std::unique_ptr<TextFile> PosixFileSystem::OpenWrite(std::string_view, std::string* err) {
  NotYet(err);
  return nullptr;
}
std::unique_ptr<TextFile> PosixFileSystem::OpenAppend(std::string_view, std::string* err) {
  NotYet(err);
  return nullptr;
}
bool PosixFileSystem::Delete(std::string_view, std::string* err) {
  NotYet(err);
  return false;
}
bool PosixFileSystem::Rename(std::string_view, std::string_view, std::string* err) {
  NotYet(err);
  return false;
}
bool PosixFileSystem::Copy(std::string_view, std::string_view, std::string* err) {
  NotYet(err);
  return false;
}
bool PosixFileSystem::ChangeDir(std::string_view, std::string* err) {
  NotYet(err);
  return false;
}
std::string PosixFileSystem::CurrentDir() {
  return ".";
}
FileInfo PosixFileSystem::Stat(std::string_view) {
  return {};
}
bool PosixFileSystem::SetMode(std::string_view, std::uint32_t, std::string* err) {
  NotYet(err);
  return false;
}
std::vector<std::string> PosixFileSystem::List(std::string_view) {
  return {};
}
int PosixFileSystem::FileAttributes(std::string_view) {
  return -1;
}
bool PosixFileSystem::SetArchive(std::string_view, bool, std::string* err) {
  NotYet(err);
  return false;
}
std::string PosixFileSystem::HostPath(std::string_view name) const {
  return std::string(name);
}

}  // namespace velnor::platform
