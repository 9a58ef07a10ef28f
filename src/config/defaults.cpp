/*
 * Supplies the values of a first run. The size of TM.EXE picks one of two families, which gives
 * the folders and the reply, backup and reject file names; the remaining settings and the reject
 * patterns are the same for both.
 */
#include "config/defaults.h"

namespace velnor {

const FirstRunFamily& FamilyForExeSize(std::int64_t bytes) {
  // The limit itself still belongs to the older family: 100000 bytes give kTerMail151, 100001 give
  // kTerMail3.
  return bytes > kTerMail3MinimumExceeded ? kTerMail3 : kTerMail151;
}

void ApplyFirstRunDefaults(Settings& s, const FirstRunFamily& family) {
  s.TerMailLocation = family.TerMailLocation;
  s.TmNiceLocation = family.TmNiceLocation;
  s.TerMailFile = family.TerMailFile;
  s.OldFile = family.OldFile;
  s.NoRejectFile = family.NoRejectFile;

  s.Margin = 72;
  s.Phazer = 4;
  // Copies Margin, so Margin must be set first.
  s.TemplateMargin = s.Margin;
  s.TmNiceFile = "TMAIL.MSG";
  s.LookLevel = 5;
  s.MaxQuote = 50;
  s.SingleArrow = false;
  s.ForceLeft = false;
  s.ForceBlank = true;
  s.ChompLong = false;
  s.NoTmNice = false;
  s.NoRunTmNice = false;
  s.NoStuff = false;
  s.NoBackup = false;
  s.PreScan = true;
  s.PostScan = true;
  s.TagId = "VN2";
  s.DefaultTagFile = "TAGLINES";
  s.SearchDir = "VELNOR2\\";
}

void LoadDefaultRejects(RejectList& rejects) {
  // The number of patterns, 9, is also the index of the emptied entry, so the list must reach
  // index 9.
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
