#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velnor::platform {

/// The variable that maps drive letters for a run and for the companions it
/// starts, over the DosDrives setting.
inline constexpr const char* kDosDrivesVariable = "VELNOR2_DOSDRIVES";

/// The folders that DOS drive letters stand for, as a reader running under a
/// DOS emulator keeps its drive C: in a folder of the user's. A letter that is
/// not mapped is dropped from a name, as before.
class DosDrives {
 public:
  /// Reads "C=~/.dosemu/drive_c;D=/mnt/d": entries apart at ";", each a
  /// letter (any case), an optional colon, "=" and a folder, blanks around
  /// them left out. An entry not so is skipped and, with `skipped`, listed
  /// there; of a letter given twice the later entry counts.
  static DosDrives Parse(std::string_view text, std::vector<std::string>* skipped = nullptr);

  /// The folder of a letter, or null when the letter is not mapped.
  const std::string* Folder(char letter) const;
  /// Every folder as a full host path: "~" at its start is `home`, and a
  /// relative one lies in `current`, so that a change of folder (the TmNice
  /// step) leaves the letters where they were.
  DosDrives Resolved(std::string_view home, std::string_view current) const;
  /// The mapping in the form `Parse` reads, letters in order ("" when none).
  std::string Text() const;
  bool empty() const;
  bool operator==(const DosDrives&) const = default;

 private:
  std::array<std::string, 26> folders_;
};

/// The mapping VELNOR2_DOSDRIVES gives, resolved against the home folder and
/// the current one: what a companion started by a run takes its letters from.
DosDrives DosDrivesFromEnvironment();

/// The host path of a DOS name for a companion, its drive letters as
/// VELNOR2_DOSDRIVES maps them (read at the first call).
std::string CompanionHostPath(std::string_view dos_name);

}  // namespace velnor::platform
