/*
 * One constant table ties each setting key to a pointer to its member of Settings and to its
 * first-run value. Lookups walk that table by key or by member and hand out pointers and
 * references into it, never copies, so callers may compare entries by address or use them as map
 * keys. The value functions then follow an entry's member pointer into the Settings they are
 * given.
 */
#include "config/setting_table.h"

#include <array>
#include <cstdlib>

#include "core/text.h"

namespace velnor {

namespace {

using K = SettingKind;
using S = Settings;
using F = FirstRunFamily;

constexpr SettingField Number(std::string_view key, int S::*member, int first_run) {
  return {key, K::kNumber, member, nullptr, nullptr, first_run};
}
constexpr SettingField Text(std::string_view key, std::string S::*member,
                            std::string_view first_run, std::string_view alias = {}) {
  return {key, K::kText, nullptr, member, nullptr, 0, first_run, false, nullptr, alias};
}
// Leaves text_default empty: the value sits behind family_default, so code that compares with
// text_default, as IsWritten does, would not see it.
constexpr SettingField FamilyText(std::string_view key, std::string S::*member,
                                  std::string_view F::*first_run) {
  return {key, K::kText, nullptr, member, nullptr, 0, {}, false, first_run};
}
constexpr SettingField Flag(std::string_view key, bool S::*member, bool first_run) {
  return {key, K::kFlag, nullptr, nullptr, member, 0, {}, first_run};
}

constexpr std::array kFields = {
    Number("Margin", &S::Margin, 72),
    Number("Phazer", &S::Phazer, 4),
    Number("TemplateMargin", &S::TemplateMargin, 72),
    FamilyText("TmNiceLocation", &S::TmNiceLocation, &F::TmNiceLocation),
    FamilyText("TerMailLocation", &S::TerMailLocation, &F::TerMailLocation),
    FamilyText("TerMailFile", &S::TerMailFile, &F::TerMailFile),
    Text("TmNiceFile", &S::TmNiceFile, "TMAIL.MSG"),
    FamilyText("OldFile", &S::OldFile, &F::OldFile),
    FamilyText("NoRejectFile", &S::NoRejectFile, &F::NoRejectFile),
    Text("TagId", &S::TagId, "VN2"),
    Text("DefaultTagFile", &S::DefaultTagFile, "TAGLINES", "DEFAULTTAGLINEFILE"),
    SettingField{"SearchDir", K::kFolder, nullptr, &S::SearchDir, nullptr, 0, "VELNOR2\\"},
    Number("LookLevel", &S::LookLevel, 5),
    Number("MaxQuote", &S::MaxQuote, 50),
    SettingField{"DosDrives",
                 K::kHostText,
                 nullptr,
                 &S::DosDrives,
                 nullptr,
                 0,
                 {},
                 false,
                 nullptr,
                 {},
                 true},
    SettingField{
        "Charset", K::kText, nullptr, &S::Charset, nullptr, 0, "CP437", false, nullptr, {}, true},
    Flag("SingleArrow", &S::SingleArrow, false),
    Flag("ForceLeft", &S::ForceLeft, false),
    Flag("ForceBlank", &S::ForceBlank, true),
    Flag("ChompLong", &S::ChompLong, false),
    Flag("NoTmNice", &S::NoTmNice, false),
    Flag("NoRunTmNice", &S::NoRunTmNice, false),
    Flag("NoStuff", &S::NoStuff, false),
    Flag("NoBackup", &S::NoBackup, false),
    Flag("PreScan", &S::PreScan, true),
    Flag("PostScan", &S::PostScan, true),
};

// The member must not be null: entries of another kind hold null in that place, and the first of
// them would match.
template <typename Member>
const SettingField& EntryOf(Member member, Member SettingField::*of) {
  for (const SettingField& f : kFields)
    if (f.*of == member) return f;
  // Only a member left out of the table gets here: a fault of the program.
  std::abort();
}

}  // namespace

const SettingField& SettingOf(int Settings::*member) {
  return EntryOf(member, &SettingField::number);
}
const SettingField& SettingOf(std::string Settings::*member) {
  return EntryOf(member, &SettingField::text);
}
const SettingField& SettingOf(bool Settings::*member) {
  return EntryOf(member, &SettingField::flag);
}

std::span<const SettingField> SettingFields() {
  return kFields;
}

namespace {

/// Whether `key` is `spelt` in capitals, without a copy of either.
bool IsInCapitals(std::string_view key, std::string_view spelt) {
  // Equal lengths first keep spelt[i] in range and rule out a mere beginning such as MARGI.
  if (key.size() != spelt.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (key[i] != ToCapital(spelt[i])) return false;
  return true;
}

}  // namespace

const SettingField* FindSetting(std::string_view key) {
  // The alias is compared as it stands, being in capitals already. Without the test for an empty
  // alias, an empty key would match the first entry that has none.
  for (const SettingField& f : kFields)
    if (IsInCapitals(key, f.key) || (!f.alias.empty() && f.alias == key)) return &f;
  return nullptr;
}

// Charset at CP437 is not written, but an empty Charset is, as it differs from its default;
// DosDrives has an empty default and is written once it holds something.
bool IsWritten(const Settings& s, const SettingField& f) {
  return !f.only_when_set || SettingValueText(s, f) != f.text_default;
}

std::string SettingValueText(const Settings& s, const SettingField& f) {
  // The kind decides which member pointer is followed, as the other two are null; the three text
  // kinds share the return below.
  switch (f.kind) {
    case K::kNumber:
      return NumberText(s.*f.number);
    case K::kFlag:
      return YesNoText(s.*f.flag);
    case K::kText:
    case K::kFolder:
    case K::kHostText:
      break;
  }
  return s.*f.text;
}

}  // namespace velnor
