/*
 * Stands in for disk files and standard streams with a map and three strings, which a test fills
 * beforehand and inspects afterwards. Reads take from `files` or `in`, and output gathers in `out`
 * and `error`. Failures pass through one helper that stores the reason and returns false.
 */
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/stream_files.h"

namespace velnor::platform {

/// Whole files and standard streams in memory, for the stream modes' tests.
/// A file named in `unreadable` (or "-" there) fails to read with its reason.
class MemoryStreamFiles final : public StreamFiles {
 public:
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> unreadable;
  // `in` is what "-" reads, whole each time, as reading does not use it up.
  std::string in, out, error;
  // While set, WriteOut fails and `out` stays as it was.
  bool out_fails = false;
  int kept = 0;

  bool ReadAll(const std::string& path, std::string& bytes, std::string* err) override {
    // Checked before anything else, so that "-" and paths absent from `files` can also be made to
    // fail with a chosen reason.
    if (auto it = unreadable.find(path); it != unreadable.end()) return Fail(it->second, err);
    if (path == "-") {
      bytes = in;
      return true;
    }
    auto it = files.find(path);
    if (it == files.end()) return Fail("No such file or directory", err);
    bytes = it->second;
    return true;
  }
  bool WriteOut(std::string_view bytes, std::string* err) override {
    if (out_fails) return Fail("No space left on device", err);
    out.append(bytes);
    return true;
  }
  void WriteError(std::string_view text) override { error.append(text); }
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  std::optional<std::string> KeepBeside(const std::string& path, std::string* err) override {
    auto it = files.find(path);
    if (it == files.end()) {
      Fail("No such file or directory", err);
      return std::nullopt;
    }
    // The counter is shared by all paths: keeping "a" and then "b" gives "a.orig-1" and
    // "b.orig-2".
    std::string name = path + ".orig-" + std::to_string(++kept);
    files[name] = it->second;
    return name;
  }
  bool Replace(const std::string& path, std::string_view bytes, std::string* err) override {
    // Replaces only what exists; a missing path is an error and is not created.
    if (!files.count(path)) return Fail("No such file or directory", err);
    files[path] = std::string(bytes);
    return true;
  }
  bool RenameOver(const std::string& from, const std::string& to, std::string* err) override {
    auto it = files.find(from);
    if (it == files.end()) return Fail("No such file or directory", err);
    files[to] = it->second;
    files.erase(from);
    return true;
  }
  bool Remove(const std::string& path, std::string* err) override {
    // Fail returns false, so it supplies both the reason and the result when nothing was erased.
    return files.erase(path) != 0 || Fail("No such file or directory", err);
  }

 private:
  static bool Fail(const std::string& why, std::string* err) {
    if (err) *err = why;
    return false;
  }
};

}  // namespace velnor::platform
