/*
 * Pins the generator's sequence, its seeding and the scaling to 1..n against fixed tables, with
 * the draws for the scaling supplied by SequenceRandom instead of the generator.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/fakes/fake_services.h"

namespace velnor::platform {
namespace {

TEST(LcgRandom, FollowsItsFixedFormulaFromAnyState) {
  // Runs are reproducible only while these exact values come out.
  LcgRandom random(0);
  // From state 0 the product vanishes, so the first value is the increment itself; each later one
  // builds on the state before it.
  const std::uint32_t states[] = {1013904223u, 1196435762u, 3519870697u};
  for (std::uint32_t state : states) {
    double r = random.Next();
    EXPECT_EQ(random.state(), state);
    EXPECT_DOUBLE_EQ(r, state / 4294967296.0);
  }
  LcgRandom top(0xFFFFFFFFu);  // the largest state still gives r < 1
  for (int i = 0; i < 1000; ++i) {
    double r = top.Next();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
}

TEST(LcgRandom, SeedsFromHundredthsOfASecond) {
  struct Case {
    double seconds;
    std::uint32_t state;
  } cases[] = {
      {0.0, 0u},         {100.567, 10056u}, {86399.99, 8639999u},
      {5e7, 705032704u},  // past 2^32 hundredths: taken modulo 2^32
      {-3.0, 0u},
  };
  for (const Case& c : cases) {
    // A nonzero start shows that the cases expecting 0 really overwrite the state.
    LcgRandom random(77);
    random.SeedFromSeconds(c.seconds);
    EXPECT_EQ(random.state(), c.state) << c.seconds;
  }
}

TEST(RandomPick, StaysWithinOneToN) {
  // For n = 10, 0.05 gives 1.5, cut to 1, and 0.95 gives 10.5, cut to 10; n = 0 returns 1 without
  // a draw.
  struct Case {
    int n;
    double r;
    int k;
  } cases[] = {
      {10, 0.0, 1},           {10, 0.05, 1}, {10, 0.1, 2}, {10, 0.95, 10},
      {10, 0.9999999999, 10}, {1, 0.7, 1},   {0, 0.5, 1},
  };
  for (const Case& c : cases) {
    SequenceRandom random({c.r});
    EXPECT_EQ(RandomPick(random, c.n), c.k) << c.n << " " << c.r;
  }
}

}  // namespace
}  // namespace velnor::platform
