#pragma once

// Test support: a fresh folder under $TMPDIR made current for the life of the
// object, so that relative DOS names land in it; removed afterwards.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/fakes/host_files.h"

namespace velnor::platform {

class ScratchDir {
 public:
  ScratchDir() : previous_(std::filesystem::current_path()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velnor-test-XXXXXX";
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    std::filesystem::current_path(path_);
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }

  /// Writes `bytes` to a file relative to the folder, creating its folders.
  static void Put(const std::string& name, const std::string& bytes) { WriteHostFile(name, bytes); }
  static std::string Get(const std::string& name) { return ReadHostFile(name); }

 private:
  std::filesystem::path previous_;
  std::string path_;
};

/// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace velnor::platform
