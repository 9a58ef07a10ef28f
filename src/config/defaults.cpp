/*
 * Picks one of two constant families by the size of TM.EXE and copies first-run values into the
 * settings through the field table, where a text field that points into the family takes the
 * family's text and others their own default; the reject list is filled apart from both.
 */
#include "config/defaults.h"

#include "config/setting_table.h"

namespace velnor {

const FirstRunFamily& FamilyForExeSize(std::int64_t bytes) {
  // The limit itself still counts as the older family: 100000 gives kTerMail151, 100001 gives
  // kTerMail3.
  return bytes > kTerMail3MinimumExceeded ? kTerMail3 : kTerMail151;
}

void ApplyFirstRunDefaults(Settings& s, const FirstRunFamily& family) {
  for (const SettingField& f : SettingFields()) {
    switch (f.kind) {
      case SettingKind::kNumber:
        s.*f.number = f.number_default;
        break;
      case SettingKind::kText:
      case SettingKind::kFolder:
      case SettingKind::kHostText:
        s.*f.text = f.family_default ? family.*f.family_default : f.text_default;
        break;
      case SettingKind::kFlag:
        s.*f.flag = f.flag_default;
        break;
    }
  }
}

void LoadDefaultRejects(RejectList& rejects) {
  int needed = static_cast<int>(kDefaultRejectPatterns.size());  // entries 0..8, then 9 empty
  if (rejects.highest() < needed) {
    // A list made smaller by RejectSpace still has to take the whole default set.
    RejectList grown;
    grown.Resize(needed);
    for (int i = 0; i < rejects.size(); ++i) grown[i] = rejects[i];
    rejects = grown;
  }
  for (int i = 0; i < needed; ++i) rejects[i] = std::string(kDefaultRejectPatterns[i]);
  rejects[needed] = "";
}

}  // namespace velnor
