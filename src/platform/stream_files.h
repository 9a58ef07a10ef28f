#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velnor::platform {

/// Whole files named by host paths as given (no DOS names, no search without
/// regard to case), and the standard streams: what the filter and the editor
/// wrapper of other mail readers use. Failures give false with the system's
/// reason in `err`.
class StreamFiles {
 public:
  virtual ~StreamFiles() = default;
  /// All bytes of a file, or of standard input for "-".
  virtual bool ReadAll(const std::string& path, std::string& bytes, std::string* err) = 0;
  virtual bool WriteOut(std::string_view bytes, std::string* err) = 0;
  /// A message for the user: standard error, but the terminal when standard
  /// error is standard output.
  virtual void WriteError(std::string_view text) = 0;
  virtual bool Exists(const std::string& path) = 0;

  /// Keeps the file beside itself under a new name in its folder (a second
  /// link, else a copy with its permissions and times) and returns the name.
  virtual std::optional<std::string> KeepBeside(const std::string& path, std::string* err) = 0;
  /// Writes `bytes` into a new file beside `path` with its permissions,
  /// synced, and renames it over `path`: the name leads to the old or the
  /// new text at every instant.
  virtual bool Replace(const std::string& path, std::string_view bytes, std::string* err) = 0;
  virtual bool RenameOver(const std::string& from, const std::string& to, std::string* err) = 0;
  virtual bool Remove(const std::string& path, std::string* err) = 0;
};

/// The real files and streams.
class PosixStreamFiles final : public StreamFiles {
 public:
  bool ReadAll(const std::string& path, std::string& bytes, std::string* err) override;
  bool WriteOut(std::string_view bytes, std::string* err) override;
  void WriteError(std::string_view text) override;
  bool Exists(const std::string& path) override;
  std::optional<std::string> KeepBeside(const std::string& path, std::string* err) override;
  bool Replace(const std::string& path, std::string_view bytes, std::string* err) override;
  bool RenameOver(const std::string& from, const std::string& to, std::string* err) override;
  bool Remove(const std::string& path, std::string* err) override;
};

}  // namespace velnor::platform
