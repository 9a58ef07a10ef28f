/*
 * Tests ScreenKit through a fake terminal whose log counts presents, clock reads and pauses and
 * lists events such as beeps and key waits. Tests move the clock by adding to the terminal's now,
 * and so decide when a paced update is due. The headless test passes no terminal and collects
 * reported lines in a vector instead. Cells are read back through the kit, so the screen in memory
 * and what reached the terminal are checked separately.
 */
#include "platform/screen_kit.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/fakes/fake_terminal.h"

namespace velnor::platform {
namespace {

// The kit owns the terminal, so the raw pointer is valid only until Shutdown or the kit's
// destruction. log is declared before kit and therefore destroyed after it: the kit's destructor
// shuts the terminal down, which still writes an event.
struct KitWithTerminal {
  explicit KitWithTerminal(bool animate = false) {
    auto t = std::make_unique<FakeTerminal>(log);
    terminal = t.get();
    kit = std::make_unique<ScreenKit>(std::move(t), nullptr, animate);
  }
  FakeTerminal::Log log;
  FakeTerminal* terminal;
  std::unique_ptr<ScreenKit> kit;
};

TEST(ScreenKitTest, HeadlessDrawsInMemoryReportsLinesAndNeverWaits) {
  std::vector<std::string> reported;
  ScreenKit kit(
      nullptr, [&](std::string_view l) { reported.emplace_back(l); }, true);
  EXPECT_TRUE(kit.Headless());
  kit.PrintAt(1, 1, "Velnor", 0x0E);
  EXPECT_EQ(kit.At(1, 1), (Cell{'V', 0x0E}));
  EXPECT_EQ(kit.ReadKey(), 13);
  EXPECT_TRUE(kit.KeyPressed());  // a polling loop ends at once
  // An empty message is not reported without a terminal, so the sink gets two lines, not three.
  kit.AlertLine("");
  kit.AlertLine("Disk full");
  kit.ReportLine("Unable to locate file TM.MSG");
  EXPECT_EQ(reported, (std::vector<std::string>{"Disk full", "Unable to locate file TM.MSG"}));
  EXPECT_EQ(kit.VideoAdapter(), 8);
  kit.Shutdown();
}

TEST(ScreenKitTest, VideoAdapterFollowsTheTerminalsColours) {
  KitWithTerminal colour;
  EXPECT_EQ(colour.kit->VideoAdapter(), 8);
  KitWithTerminal mono;
  mono.terminal->colours = false;
  EXPECT_EQ(mono.kit->VideoAdapter(), 0x8001);
}

TEST(ScreenKitTest, UpdatesAreCoalescedAndAKeyWaitShowsEverything) {
  KitWithTerminal k;
  k.kit->PrintAt(1, 1, "a", 7);  // the first change shows at once
  // last_update_ms_ starts at -30, so at clock 0 the interval has already passed.
  EXPECT_EQ(k.log.presents, 1);
  for (int i = 0; i < 1000; ++i) k.kit->PrintAt(2, 1, std::to_string(i), 7);
  EXPECT_EQ(k.log.presents, 1);  // the clock has not moved
  k.terminal->now += ScreenKit::kUpdateIntervalMs;
  k.kit->PrintAt(3, 1, "b", 7);
  EXPECT_EQ(k.log.presents, 2);
  k.kit->PrintAt(4, 1, "c", 7);
  EXPECT_EQ(k.log.presents, 2);
  k.kit->ReadKey();
  EXPECT_EQ(k.log.presents, 3);  // pending changes show before waiting
}

TEST(ScreenKitTest, OpeningAndClosingShowAtOnce) {
  // The program may block right after (a packer that prints nothing, a long
  // step without drawing): what they change must not wait for a later draw.
  struct Case {
    const char* name;
    void (*act)(ScreenKit&);
  } cases[] = {
      {"window open", [](ScreenKit& kit) { kit.OpenWindow(5, 5, 5, 20, 9, 1, 2, 0); }},
      {"window close", [](ScreenKit& kit) { kit.CloseWindow(40); }},
      {"status open", [](ScreenKit& kit) { kit.StatusBox(kStatusOpen, "Attaching file", 9, 0); }},
      {"status close", [](ScreenKit& kit) { kit.StatusBox(kStatusClose, "", 9, 0); }},
  };
  KitWithTerminal k;
  k.kit->PrintAt(1, 1, "shown", 7);  // the clock stands still from here
  // The order matters: each close needs the open before it. Animation is off, so an open presents
  // once, without extra presents for growing steps.
  for (const Case& c : cases) {
    int presents = k.log.presents;
    c.act(*k.kit);
    EXPECT_EQ(k.log.presents, presents + 1) << c.name;
  }
}

TEST(ScreenKitTest, AnUnchangedProgressCostsNoUpdateAndNoClockRead) {
  KitWithTerminal k;
  k.kit->StatusBox(kStatusOpen, "Processing file...", 9, 0);
  k.kit->ReadKey();  // everything shown
  int presents = k.log.presents, reads = k.log.clock_reads;
  // 2 * 2 / 5 is 0, the count already drawn, so SetStatus changes nothing, dirty() stays false and
  // Update returns before it reads the clock.
  for (int i = 0; i < 10000; ++i) k.kit->StatusBox(kStatusSet, "", 9, 2);  // 2% fills no cell
  EXPECT_EQ(k.log.presents, presents);
  EXPECT_EQ(k.log.clock_reads, reads);
  k.terminal->now += 100;
  k.kit->StatusBox(kStatusSet, "", 9, 50);
  EXPECT_EQ(k.log.presents, presents + 1);
  // 50 percent fills 20 cells, so offset 19 is the last filled one.
  EXPECT_EQ(k.kit->At(kStatusBarRow, kStatusBarColumn + 19).ch, 0xDB);
}

TEST(ScreenKitTest, AlertLinePromptsOnTheBottomRowAndPutsTheRowBack) {
  KitWithTerminal k;
  k.kit->PrintAt(25, 1, std::string(80, '\xB1'), 8);
  const Cells before = k.kit->screen().cells();
  k.terminal->keys = {'x', 'y'};  // typed ahead: dropped
  k.kit->AlertLine("");
  // The order is the point: type-ahead is dropped just before the wait, so an old key cannot
  // dismiss the alert.
  EXPECT_EQ(k.log.events, (std::vector<std::string>{"beep", "discard", "key"}));
  ASSERT_EQ(k.log.bottom_rows_at_key.size(), 1u);
  const std::string& shown = k.log.bottom_rows_at_key[0];
  EXPECT_NE(shown.find("Press a key"), std::string::npos);
  EXPECT_EQ(shown.find('\xB1'), std::string::npos);  // the whole row is the prompt's
  EXPECT_EQ(k.kit->screen().cells(), before);

  k.kit->AlertLine("Disk full");
  EXPECT_NE(k.log.bottom_rows_at_key[1].find("Disk full  Press a key"), std::string::npos);
}

TEST(ScreenKitTest, AnimationsAreShortAndEndOnTheSameScreen) {
  KitWithTerminal still(false), moving(true);
  for (KitWithTerminal* k : {&still, &moving}) {
    k->kit->PrintAt(5, 1, std::string(80, '\xB1'), 8);
    k->kit->OpenWindow(3, 5, 17, 70, 0x1F, kDoubleFrame, kShadowRight, 100);
    k->kit->OpenWindow(5, 10, 5, 20, 0x1F, kSingleFrame, kShadowLeft, -1);
    k->kit->StatusBox(kStatusOpen, "Processing file...", 9, 0);
    k->kit->ExplodeClear(9, 1, 25, 80, 0, 20);
    k->kit->WipeScreen(40, 0);
  }
  EXPECT_EQ(still.log.paused_ms, 0);
  EXPECT_GT(moving.log.paused_ms, 0);
  // Each animation shows three steps of min(speed, 100) / 4 ms, with -1 taken as 20. The pauses
  // asked for are 75 + 15 + 15 + 15 + 30 = 150 ms.
  EXPECT_LT(moving.log.paused_ms, 5 * 200);
  EXPECT_EQ(still.kit->screen().cells(), moving.kit->screen().cells());
  KitWithTerminal one(true);
  // 32767 is cut to 100, so three steps of 25 ms give 75.
  one.kit->OpenWindow(1, 1, 25, 80, 0x1F, kDoubleFrame, kNoShadow, 32767);
  EXPECT_LT(one.log.paused_ms, 200);  // however slow the caller asks
}

TEST(ScreenKitTest, DosOutputScrollsInsideItsRectangleOnlyWhileOn) {
  KitWithTerminal k;
  k.kit->DosOutputLine("before");
  EXPECT_EQ(k.kit->At(20, 6).ch, ' ');
  k.kit->DosOutputWindow(true, 8, 6, 20, 62, 9);
  k.kit->DosOutputLine("one");
  k.kit->DosOutputLine("two");
  // The second line pushed the first up from row 20 to row 19.
  EXPECT_EQ(k.kit->At(19, 6), (Cell{'o', 9}));
  EXPECT_EQ(k.kit->At(20, 6), (Cell{'t', 9}));
  // The program blocks on the child between its lines: each shows at once,
  // or a line followed by a silent spell of work would stay hidden.
  int presents = k.log.presents;
  k.kit->DosOutputLine("three");
  EXPECT_EQ(k.log.presents, presents + 1);
  k.kit->DosOutputLine("four");
  EXPECT_EQ(k.log.presents, presents + 2);
  k.kit->SuspendTerminal();
  k.kit->ResumeTerminal();
  k.kit->DosOutputWindow(false, 8, 6, 20, 62, 9);
  k.kit->SuspendTerminal();
  k.kit->ResumeTerminal();
  k.kit->DosOutputLine("after");
  EXPECT_EQ(k.kit->At(20, 6), (Cell{'f', 9}));
  // SuspendTerminal passes the output rectangle only while output is on; otherwise it passes a
  // default Rect, rows 1 to 0, which is empty.
  EXPECT_EQ(k.log.events,
            (std::vector<std::string>{"suspend 8-20", "resume", "suspend 1-0", "resume"}));
}

TEST(ScreenKitTest, AfterShutdownTheKitIsHeadless) {
  KitWithTerminal k;
  k.kit->Shutdown();
  // The first call released the terminal, so the second returns early and logs no further event.
  k.kit->Shutdown();
  EXPECT_EQ(k.log.events, (std::vector<std::string>{"shutdown"}));
  EXPECT_TRUE(k.kit->Headless());
  EXPECT_EQ(k.kit->ReadKey(), 13);
}

}  // namespace
}  // namespace velnor::platform
