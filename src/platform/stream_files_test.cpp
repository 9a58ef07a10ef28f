#include "platform/stream_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/fakes/host_files.h"
#include "platform/fakes/scratch_dir.h"

namespace velnor::platform {
namespace {

TEST(StreamFilesTest, KeepBesideAndReplaceKeepTheOriginalWithItsTimes) {
  ScratchDir dir;
  WriteHostFile("m", "old\n");
  ASSERT_EQ(chmod("m", 0640), 0);
  const struct timespec times[2] = {{1000000000, 5}, {1000000000, 7}};
  ASSERT_EQ(utimensat(AT_FDCWD, "m", times, 0), 0);

  PosixStreamFiles io;
  std::string err;
  std::optional<std::string> kept = io.KeepBeside("m", &err);
  ASSERT_TRUE(kept) << err;
  ASSERT_TRUE(io.Replace("m", "new\n", &err)) << err;
  EXPECT_EQ(ReadHostFile("m"), "new\n");
  struct stat now;
  ASSERT_EQ(stat("m", &now), 0);
  EXPECT_EQ(now.st_mode & 07777, 0640u);

  ASSERT_TRUE(io.RenameOver(*kept, "m", &err)) << err;
  EXPECT_EQ(ReadHostFile("m"), "old\n");
  ASSERT_EQ(stat("m", &now), 0);
  EXPECT_EQ(now.st_mtim.tv_sec, 1000000000);
  EXPECT_EQ(now.st_mtim.tv_nsec, 7);
  // Nothing else is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

TEST(StreamFilesTest, FailuresSayWhy) {
  ScratchDir dir;
  PosixStreamFiles io;
  std::string bytes, err;
  EXPECT_FALSE(io.ReadAll("missing", bytes, &err));
  EXPECT_EQ(err, "No such file or directory");
  std::filesystem::create_directory("d");
  EXPECT_FALSE(io.ReadAll("d", bytes, &err));
  EXPECT_EQ(err, "Is a directory");
  EXPECT_FALSE(io.KeepBeside("d", &err));
  EXPECT_FALSE(io.Replace("missing", "x", &err));
}

}  // namespace
}  // namespace velnor::platform
