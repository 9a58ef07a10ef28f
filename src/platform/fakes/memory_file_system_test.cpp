#include "platform/fakes/memory_file_system.h"

#include <gtest/gtest.h>

#include "platform/file_table.h"

namespace velnor::platform {
namespace {

TEST(MemoryFileSystem, ReadsCrLfLfAndUnendedLastLine) {
  MemoryFileSystem fs;
  fs.Put("C:\\WORK\\tm.msg", "one\r\ntwo\nthree");
  FileTable files(fs);
  ASSERT_TRUE(files.OpenRead(1, "work\\TM.MSG"));
  std::string line;
  std::vector<std::string> lines;
  while (files.ReadLine(1, line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_TRUE(files.AtEnd(1));
}

TEST(FileTable, LowestFreeNumberAndFailureRemembered) {
  MemoryFileSystem fs;
  FileTable files(fs);
  ASSERT_TRUE(files.OpenWrite(1, "a"));
  ASSERT_TRUE(files.OpenWrite(3, "b"));
  EXPECT_EQ(files.LowestFree(), 2);
  files.WriteLine(3, "x");
  EXPECT_EQ(fs.Get("b"), "x\r\n");
  fs.Delete("b", nullptr);
  files.WriteLine(3, "y");
  ASSERT_TRUE(files.failure());
  EXPECT_EQ(files.failure()->file, "b");
}

}  // namespace
}  // namespace velnor::platform
