#include "platform/dos_drives.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/cp437.h"
#include "platform/environment.h"
#include "platform/host_path.h"

namespace velnor::platform {

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

int LetterIndex(char letter) {
  const char c = ToCapital(letter);
  return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

/// The folder without the separators at its end, which the rest of a name
/// brings ("/" itself stays).
std::string WithoutFinalSlashes(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return std::string(folder);
}

}  // namespace

DosDrives DosDrives::Parse(std::string_view text, std::vector<std::string>* skipped) {
  DosDrives drives;
  while (!text.empty()) {
    const size_t end = text.find(';');
    const std::string_view entry = TrimBlanks(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (entry.empty()) continue;
    std::string_view rest = TrimBlanks(entry.substr(1));
    if (rest.starts_with(':')) rest = TrimBlanks(rest.substr(1));
    const int letter = LetterIndex(entry[0]);
    const std::string_view folder = rest.starts_with('=') ? TrimBlanks(rest.substr(1)) : "";
    if (letter < 0 || folder.empty()) {
      if (skipped) skipped->emplace_back(entry);
      continue;
    }
    drives.folders_[static_cast<size_t>(letter)] = WithoutFinalSlashes(folder);
  }
  return drives;
}

const std::string* DosDrives::Folder(char letter) const {
  const int i = LetterIndex(letter);
  if (i < 0 || folders_[static_cast<size_t>(i)].empty()) return nullptr;
  return &folders_[static_cast<size_t>(i)];
}

DosDrives DosDrives::Resolved(std::string_view home, std::string_view current) const {
  DosDrives out;
  for (size_t i = 0; i < folders_.size(); ++i) {
    std::string_view folder = folders_[i];
    if (folder.empty()) continue;
    std::string full;
    if (folder == "~" || folder.starts_with("~/")) {
      full = std::string(home) + std::string(folder.substr(1));
    } else if (folder.front() != '/') {
      full = std::string(current);
      if (full.empty() || full.back() != '/') full.push_back('/');
      full += folder;
    } else {
      full = std::string(folder);
    }
    out.folders_[i] = WithoutFinalSlashes(full);
  }
  return out;
}

std::string DosDrives::Text() const {
  std::string text;
  for (size_t i = 0; i < folders_.size(); ++i) {
    if (folders_[i].empty()) continue;
    if (!text.empty()) text.push_back(';');
    text.push_back(static_cast<char>('A' + i));
    text.push_back('=');
    text += folders_[i];
  }
  return text;
}

bool DosDrives::empty() const {
  for (const std::string& f : folders_)
    if (!f.empty()) return false;
  return true;
}

DosDrives DosDrivesFromEnvironment() {
  std::vector<char> folder(4096);
  while (!getcwd(folder.data(), folder.size())) {
    if (errno != ERANGE) {
      folder.assign(2, '\0');
      folder[0] = '.';
      break;
    }
    folder.resize(folder.size() * 2);
  }
  return DosDrives::Parse(EnvironmentValue(kDosDrivesVariable))
      .Resolved(EnvironmentValue("HOME"), folder.data());
}

std::string CompanionHostPath(std::string_view dos_name) {
  static const DosDrives drives = DosDrivesFromEnvironment();
  return HostPath(dos_name, nullptr, &drives);
}

}  // namespace velnor::platform
