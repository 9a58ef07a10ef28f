#include "ui/credits.h"

#include <array>
#include <numeric>
#include <string>
#include <string_view>

#include "platform/random.h"
#include "ui/window.h"

namespace velnor {

namespace {

constexpr int kBannerColumns = 40;
constexpr int kBannerCells = 560;  // 14 rows of 40

// The product's initials, each letter drawn with copies of itself.
constexpr std::array<std::string_view, 14> kBanner = {
    "****************************************",  //
    "*                                      *",  //
    "*    VV          VV      22222222      *",  //
    "*    VV          VV     22      22     *",  //
    "*     VV        VV              22     *",  //
    "*     VV        VV              22     *",  //
    "*      VV      VV              22      *",  //
    "*      VV      VV            22        *",  //
    "*       VV    VV           22          *",  //
    "*       VV    VV          22           *",  //
    "*        VV  VV          22            *",  //
    "*         VVVV          22             *",  //
    "*          VV           2222222222     *",  //
    "****************************************",
};

constexpr std::string_view kCreditsLine =
    "Velnor 2, the reply processor for TerMail.  Many thanks to its author, who wrote every "
    "line of it, and to its tester, who read every reply it ever mangled and kept on sending "
    "more.  Enjoy it!";

/// A random order of the cells 1..560, each position swapped with a random one.
std::array<int, kBannerCells> RandomOrder(platform::Random& random) {
  std::array<int, kBannerCells> order{};
  std::iota(order.begin(), order.end(), 1);
  for (int p = 0; p < kBannerCells; ++p) {
    int r = platform::RandomPick(random, kBannerCells);
    std::swap(order[p], order[r - 1]);
  }
  return order;
}

}  // namespace

std::string CreditsText() {
  // The blanks let the line scroll in from the right.
  return std::string(48, ' ') + std::string(kCreditsLine);
}

void ShowCredits(RunContext& ctx) {
  auto& kit = ctx.kit();
  auto& random = ctx.platform.random;
  auto& clock = ctx.platform.clock;
  Window window(
      kit, {5, 10, 17, 43},
      {ctx.colours.HighlightColour, platform::kDoubleFrame, platform::kShadowLeft, 20, 50});
  random.SeedFromSeconds(clock.SecondsSinceMidnight());
  const std::array<int, kBannerCells> order = RandomOrder(random);
  const std::string credits = CreditsText();
  std::size_t scroll = 0;  // how far the credits have rotated
  double next_scroll = 0;
  for (bool first_pass = true;; first_pass = false) {
    int drawn = 0;
    for (int c : order) {
      int colour = platform::RandomPick(random, 15);
      int row = (c - 1) / kBannerColumns + 1;
      int column = c % kBannerColumns == 0 ? kBannerColumns : c % kBannerColumns;
      kit.PrintAt(5 + row, 10 + column, kBanner[row - 1].substr(column - 1, 1), colour);
      double now = clock.SecondsSinceMidnight();
      // A clock that went back (past midnight) must not stop the scrolling.
      if (now >= next_scroll || next_scroll - now > 1.0) {
        scroll = (scroll + 1) % credits.size();
        std::string shown = (credits.substr(scroll) + credits.substr(0, scroll)).substr(0, 40);
        kit.PrintAt(20, 11, shown, colour);
        next_scroll = now + 0.1;
      }
      // The first pass reveals the banner cell by cell, in well under a second.
      if (first_pass && ++drawn % 8 == 0) kit.Pause(1);
    }
    if (kit.KeyPressed()) break;
    kit.Pause(10);
  }
  kit.ReadKey();
}

}  // namespace velnor
