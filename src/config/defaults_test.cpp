/*
 * Checks the choice of family at its size limit, the settings filled from it, the reject list for
 * both a roomy and a shrunken list, and the texts for numbers and flags.
 */
#include "config/defaults.h"

#include <gtest/gtest.h>

#include "core/text.h"

namespace velnor {
namespace {

TEST(FirstRunDefaults, FamilyFollowsTheSizeOfTmExe) {
  // Addresses are compared, so a returned copy with equal texts would fail.
  EXPECT_EQ(&FamilyForExeSize(100001), &kTerMail3);
  EXPECT_EQ(&FamilyForExeSize(100000), &kTerMail151);

  Settings s;
  ApplyFirstRunDefaults(s, kTerMail151);
  EXPECT_EQ(s.TerMailFile, "TMAIL.MSG");
  EXPECT_EQ(s.OldFile, "TMAIL.BAK");
  EXPECT_EQ(s.NoRejectFile, "TMAIL.NRJ");
  EXPECT_EQ(s.TerMailLocation, "C:\\TERMINAT\\TMAIL");
  EXPECT_EQ(s.TmNiceFile, "TMAIL.MSG");
  EXPECT_EQ(s.TemplateMargin, 72);
  EXPECT_TRUE(s.ForceBlank && s.PreScan && s.PostScan);
  EXPECT_EQ(s.SearchDir, "VELNOR2\\");
}

TEST(FirstRunDefaults, RejectsFillEntriesZeroToEightAndEmptyNine) {
  RejectList list;
  list[9] = "OLD";
  list[12] = "KEPT";
  LoadDefaultRejects(list);
  EXPECT_EQ(list[0], "@");
  EXPECT_EQ(list[8], "-=>");
  EXPECT_EQ(list[9], "");
  EXPECT_EQ(list[12], "KEPT");
  // Highest entry 15 is not below the 9 needed, so the list is filled in place and keeps its
  // length.
  EXPECT_EQ(list.highest(), 15);

  RejectList small;
  // Highest entry 2 is below 9, which takes the path through a larger copy.
  small.Resize(2);
  LoadDefaultRejects(small);  // grows rather than writing past the end
  EXPECT_EQ(small.highest(), 9);
  EXPECT_EQ(small[8], "-=>");
}

TEST(SettingText, NumbersAndFlags) {
  EXPECT_EQ(NumberText(72), "72");
  EXPECT_EQ(NumberText(-5), "-5");
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(YesNoText(true), "Yes");
  EXPECT_EQ(YesNoText(false), "No");
  EXPECT_EQ(YesNoCell(true), "Yes");
  EXPECT_EQ(YesNoCell(false), "No ");
}

}  // namespace
}  // namespace velnor
