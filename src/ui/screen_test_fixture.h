#pragma once

#include <memory>
#include <string>

#include "core/run_context.h"
#include "platform/fakes/fake_platform.h"
#include "platform/fakes/fake_terminal.h"
#include "platform/random.h"
#include "platform/screen_kit.h"

namespace velnor {

/// A run context whose window kit is the real one over a scripted terminal, so
/// that tests of the screens read the cells the user would see.
struct ScreenFixture {
  explicit ScreenFixture(bool with_terminal = true) {
    std::unique_ptr<platform::Terminal> t;
    if (with_terminal) {
      auto fake = std::make_unique<platform::FakeTerminal>(log);
      terminal = fake.get();
      t = std::move(fake);
    }
    kit = std::make_unique<platform::ScreenKit>(
        std::move(t), [this](std::string_view l) { reported.emplace_back(l); }, false);
    platform = std::make_unique<platform::Platform>(
        platform::Platform{fp.fs, fp.shell, fp.shift, fp.stuffer, fp.clock, random, *kit});
    ctx = std::make_unique<RunContext>(*platform);
    ctx->colours = kColourDisplay;
  }

  void Keys(std::initializer_list<int> keys) { terminal->keys.assign(keys); }
  platform::Cell At(int row, int column) const { return kit->At(row, column); }
  /// Columns `from` to `to` of a row, as text.
  std::string Text(int row, int from, int to) const {
    std::string s;
    for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(At(row, c).ch));
    return s;
  }
  /// The same, on the screen as it was at the n-th key wait.
  std::string TextAtKey(std::size_t n, int row, int from, int to) const {
    std::string s;
    for (int c = from; c <= to; ++c)
      s.push_back(static_cast<char>(log.screens_at_key.at(n)[row - 1][c - 1].ch));
    return s;
  }
  platform::Cell AtKey(std::size_t n, int row, int column) const {
    return log.screens_at_key.at(n)[row - 1][column - 1];
  }

  platform::FakePlatform fp;
  platform::LcgRandom random{12345};
  platform::FakeTerminal::Log log;
  platform::FakeTerminal* terminal = nullptr;
  std::vector<std::string> reported;
  std::unique_ptr<platform::ScreenKit> kit;
  std::unique_ptr<platform::Platform> platform;
  std::unique_ptr<RunContext> ctx;
};

}  // namespace velnor
