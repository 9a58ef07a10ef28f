#include "config/setting_table.h"

#include <gtest/gtest.h>

#include <set>

#include "core/text.h"

namespace velnor {
namespace {

TEST(SettingTable, EveryKeyAndAliasNamesItsOwnSetting) {
  std::set<std::string> keys;
  for (const SettingField& f : SettingFields()) {
    EXPECT_TRUE(keys.insert(InCapitals(f.key)).second) << f.key;  // no key twice
    EXPECT_EQ(FindSetting(InCapitals(f.key)), &f) << f.key;
    if (!f.alias.empty()) {
      EXPECT_EQ(FindSetting(f.alias), &f) << f.alias;
    }
    // Exactly the member of its kind.
    const bool number = f.number != nullptr, text = f.text != nullptr, flag = f.flag != nullptr;
    EXPECT_EQ(number + text + flag, 1) << f.key;
    EXPECT_EQ(number, f.kind == SettingKind::kNumber) << f.key;
    EXPECT_EQ(flag, f.kind == SettingKind::kFlag) << f.key;
    // And the member leads back to the entry.
    const SettingField& back = number ? SettingOf(f.number)
                               : text ? SettingOf(f.text)
                                      : SettingOf(f.flag);
    EXPECT_EQ(&back, &f) << f.key;
  }
  EXPECT_EQ(FindSetting("DEFAULTTAGLINEFILE")->key, "DefaultTagFile");
  // The reject list is no setting of the table, and keys are matched whole.
  for (const char* key : {"REJECT", "REJECTSPACE", "Margin", "MARGI", ""})
    EXPECT_EQ(FindSetting(key), nullptr) << key;
}

}  // namespace
}  // namespace velnor
