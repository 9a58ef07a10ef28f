#include "platform/folder_locks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/child_process.h"
#include "platform/fakes/scratch_dir.h"

namespace velnor::platform {
namespace {

using std::chrono::milliseconds;

/// Two folders, `first` before `second` in the order the locks are taken in.
struct TwoFolders {
  TwoFolders() {
    std::filesystem::create_directory(dir.path() + "/a");
    std::filesystem::create_directory(dir.path() + "/b");
    struct stat a {
    }, b{};
    stat((dir.path() + "/a").c_str(), &a);
    stat((dir.path() + "/b").c_str(), &b);
    first = dir.path() + (a.st_ino < b.st_ino ? "/a" : "/b");
    second = dir.path() + (a.st_ino < b.st_ino ? "/b" : "/a");
  }
  ScratchDir dir;
  std::string first, second;
};

// Each FolderLocks opens the folders afresh, so two of them in one process
// keep each other out as two runs do.
bool Free(const std::string& folder) {
  FolderLocks probe(milliseconds(0));
  return probe.Hold({folder}, nullptr).held;
}

TEST(FolderLocks, WaitsForAFolderAnotherHolderLetsGoAndGivesUpAfterTheWait) {
  ScratchDir dir;
  int notes = 0;
  auto other = std::make_unique<FolderLocks>();
  ASSERT_TRUE(other->Hold({dir.path()}, [&] { ++notes; }).held);
  EXPECT_EQ(notes, 0);  // free: no wait
  EXPECT_FALSE(Free(dir.path()));

  FolderLocks gives_up(milliseconds(100));
  FolderLockResult result = gives_up.Hold({dir.path()}, [&] { ++notes; });
  EXPECT_FALSE(result.held);
  EXPECT_EQ(result.busy_folder, dir.path());
  EXPECT_GE(notes, 1);

  notes = 0;
  std::thread ends([&] {
    std::this_thread::sleep_for(milliseconds(150));
    other.reset();
  });
  FolderLocks waits(milliseconds(5000));
  EXPECT_TRUE(waits.Hold({dir.path()}, [&] { ++notes; }).held);
  ends.join();
  EXPECT_GE(notes, 1);
  EXPECT_FALSE(Free(dir.path()));
}

TEST(FolderLocks, NeverWaitsForAnEarlierFolderWhileHoldingALaterOne) {
  TwoFolders f;
  FolderLocks run(milliseconds(3000));
  ASSERT_TRUE(run.Hold({f.second}, nullptr).held);
  auto other = std::make_unique<FolderLocks>();
  ASSERT_TRUE(other->Hold({f.first}, nullptr).held);

  // While the run waits for the first folder, it has let go of the second:
  // the other run, about to wait for it, gets it and ends.
  std::atomic<bool> second_was_free = false;
  std::thread the_other([&] {
    std::this_thread::sleep_for(milliseconds(100));
    second_was_free = Free(f.second);
    other.reset();
  });
  EXPECT_TRUE(run.Hold({f.first}, nullptr).held);
  the_other.join();
  EXPECT_TRUE(second_was_free);
  EXPECT_FALSE(Free(f.first));
  EXPECT_FALSE(Free(f.second));

  // Free at once, an earlier folder is taken without letting go of any.
  TwoFolders g;
  FolderLocks quick(milliseconds(0));
  ASSERT_TRUE(quick.Hold({g.second}, nullptr).held);
  EXPECT_TRUE(quick.Hold({g.first}, nullptr).held);
  EXPECT_FALSE(Free(g.first));
  EXPECT_FALSE(Free(g.second));
}

TEST(FolderLocks, TakesEachFolderOnceAndLeavesOutWhatIsNoFolder) {
  ScratchDir dir;
  std::filesystem::create_directory("sub");
  ScratchDir::Put("file", "x");
  ASSERT_EQ(mkfifo("fifo", 0600), 0);
  FolderLocks run(milliseconds(0));
  EXPECT_TRUE(run.Hold({dir.path() + "/sub", dir.path() + "/./sub", dir.path() + "/missing",
                        dir.path() + "/file", dir.path() + "/fifo"},
                       nullptr)
                  .held);
  EXPECT_TRUE(run.Hold({dir.path() + "/sub/"}, nullptr).held);  // held already: no wait
  EXPECT_FALSE(Free(dir.path() + "/sub"));
  EXPECT_TRUE(Free(dir.path()));
}

TEST(FolderLocks, NoChildProgramGetsTheirDescriptors) {
  ScratchDir dir;
  FolderLocks run;
  ASSERT_TRUE(run.Hold({dir.path()}, nullptr).held);
  std::string listing;
  CommandInterpreter::OutputSink sink = [&](std::string_view line) {
    listing.append(line).push_back('\n');
  };
  ChildOptions options;
  options.sink = &sink;
  std::string err;
  ASSERT_EQ(RunChild("/bin/sh", {"sh", "-c", "ls -l /proc/$$/fd"}, options, &err), 0) << err;
  EXPECT_NE(listing.find("/dev/null"), std::string::npos) << listing;
  EXPECT_EQ(listing.find(dir.path()), std::string::npos) << listing;
}

}  // namespace
}  // namespace velnor::platform
