/*
 * Checks PrefixSet with chosen texts and against a plain comparison of every entry, then checks
 * that RejectList, which answers through such a set, notices changes to its patterns.
 */
#include "core/prefix_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "core/settings.h"
#include "core/text.h"

namespace velnor {
namespace {

TEST(PrefixSet, BeginningsInCapitals) {
  // "* O" begins "* ORIGIN:", so only the shorter text is kept and it answers for both. "z" passes
  // the first-byte test but sorts before "ZZ", so it is compared with "SEEN!BY" and fails.
  const PrefixSet set({"* Origin:", "", "SEEN!BY", "@", "-!-", "* O", "\xE9t\xE9", "zz"});
  const std::pair<std::string, bool> cases[] = {
      {"* ORIGIN: a BBS", true}, {"* o", true},  {"* ", false},   {"seen!by: 1/2", true},
      {"SEEN-BY: 1/2", false},   {"@PID", true}, {"", false},     {"\xE9T\xE9!", true},
      {"\xC9t\xE9", false},  // only a to z have capitals
      {"ZZ top", true},          {"z", false},   {"\xFF", false}, {"-!", false},
  };
  for (const auto& [text, begins] : cases)
    EXPECT_EQ(set.BeginsWithOne(text), begins) << "[" << text << "]";
  EXPECT_FALSE(PrefixSet().BeginsWithOne("anything"));
  EXPECT_FALSE(PrefixSet({"", ""}).BeginsWithOne("anything"));
}

// Against the plain rule (any entry the text begins with) on many small
// random lists, where entries often begin one another.
TEST(PrefixSet, AgreesWithComparingEveryEntry) {
  // The fixed start value gives the same lists on every run, so a failing round can be repeated.
  std::uint32_t state = 1;
  auto next = [&state](int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
  };
  auto word = [&](int max) {
    std::string w;
    // In capitals these five bytes become only three, which makes shared beginnings frequent; a
    // word may also be empty.
    for (int i = next(max + 1); i > 0; --i) w.push_back("abAB\xE1"[next(5)]);
    return w;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> entries;
    for (int i = next(8); i > 0; --i) entries.push_back(word(3));
    const PrefixSet set(entries);
    for (int i = 0; i < 20; ++i) {
      const std::string text = word(5);
      bool expected = std::any_of(entries.begin(), entries.end(), [&](const std::string& e) {
        return !e.empty() && StartsWithInCapitals(text, e);
      });
      ASSERT_EQ(set.BeginsWithOne(text), expected) << "[" << text << "] round " << round;
    }
  }
}

TEST(RejectList, MatchesFollowEveryChange) {
  RejectList list;
  EXPECT_FALSE(list.Matches("TEAR"));
  // Writing through the index operator marks the list as changed, so the next Matches rebuilds the
  // index that the question above had built.
  list[3] = "tear";
  EXPECT_TRUE(list.Matches("TEARLINE"));
  list[3].clear();
  EXPECT_FALSE(list.Matches("TEARLINE"));
  list[0] = "x";
  list.Resize(2);
  EXPECT_FALSE(list.Matches("x"));
}

}  // namespace
}  // namespace velnor
