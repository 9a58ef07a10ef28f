#pragma once

#include <span>
#include <string>
#include <string_view>

#include "config/defaults.h"
#include "core/settings.h"

namespace velnor {

/// How a setting's value is read and written.
enum class SettingKind {
  kNumber,    ///< a 16-bit integer
  kText,      ///< held in capitals
  kFolder,    ///< text that always ends in a backslash
  kHostText,  ///< as written: it names the host's folders
  kFlag,      ///< Yes or No
};

/// One setting of "VELNOR.CFG": its key as the writer spells it, where it
/// lives in `Settings` and its first-run value. A new setting is one entry
/// here (and its member in `Settings`): reading, writing, the first-run
/// defaults and the settings check follow from the table.
struct SettingField {
  std::string_view key;
  SettingKind kind;
  int Settings::*number = nullptr;
  std::string Settings::*text = nullptr;  ///< kText and kFolder
  bool Settings::*flag = nullptr;
  int number_default = 0;
  std::string_view text_default = {};
  bool flag_default = false;
  /// A text whose first-run value depends on the TerMail generation.
  std::string_view FirstRunFamily::*family_default = nullptr;
  /// A second key the reader also takes for it (in capitals).
  std::string_view alias = {};
  /// Written only when it is not at its first-run value (holds something,
  /// for one without), so that a file a first run wrote is as it always was;
  /// a file without it means what it always did.
  bool only_when_set = false;
};

/// Every setting, in the order the writer writes them.
std::span<const SettingField> SettingFields();

/// The setting a key names (in capitals, as the reader holds it), or null.
const SettingField* FindSetting(std::string_view key);

/// The entry of a member of `Settings`; every member the table holds has one.
const SettingField& SettingOf(int Settings::*member);
const SettingField& SettingOf(std::string Settings::*member);
const SettingField& SettingOf(bool Settings::*member);

/// Whether the writer writes the setting's line (and the settings check
/// lists it).
bool IsWritten(const Settings& settings, const SettingField& field);

/// The value as the writer writes it.
std::string SettingValueText(const Settings& settings, const SettingField& field);

}  // namespace velnor
