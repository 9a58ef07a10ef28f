/*
 * Checks the in-memory file system both directly and through `FileTable`, which opens files under
 * numbers. The tests put files in place, act through open files, and then compare the stored bytes
 * by name. They cover line endings and name lookup, links, the life of staged and held files, and
 * how a failed write is remembered.
 */
#include "platform/fakes/memory_file_system.h"

#include <gtest/gtest.h>

#include "platform/file_table.h"

namespace velnor::platform {
namespace {

// The file is stored with a drive letter and one spelling and opened with another, so name lookup
// is tested along with the three line endings.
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

TEST(MemoryFileSystem, LinksAreOneFileUntilANewFileTakesTheName) {
  MemoryFileSystem fs;
  fs.Put("TM.MSG", "reply\r\n");
  fs.Link("TM.MSG", "temp2");
  EXPECT_TRUE(fs.SameFile("tm.msg", "TEMP2"));
  // Neither name exists, so they are compared by resolved path without regard to case.
  EXPECT_TRUE(fs.SameFile("new", ".\\NEW"));
  EXPECT_FALSE(fs.SameFile("NUL", "nul"));
  // Appending changes the shared entry in place, so the text shows up under the other name.
  auto through = fs.OpenAppend("temp2", nullptr);
  ASSERT_TRUE(through && through->WriteLine("more"));
  EXPECT_EQ(fs.Get("TM.MSG"), "reply\r\nmore\r\n");
  // `OpenNew` gives "temp2" an entry of its own, which ends the link and leaves "TM.MSG" with both
  // of its lines.
  auto fresh = fs.OpenNew("temp2", nullptr);
  ASSERT_TRUE(fresh && fresh->WriteLine("new"));
  EXPECT_EQ(fs.Get("TM.MSG"), "reply\r\nmore\r\n");
  EXPECT_FALSE(fs.SameFile("TM.MSG", "temp2"));
}

TEST(FileTable, WorkFilesStayBesideTheirNamesUntilRenamedOrRemoved) {
  MemoryFileSystem fs;
  fs.Put("TM.NRJ", "old\r\n");
  fs.Put("VSIG.STT", "old\r\n");
  FileTable files(fs);
  ASSERT_TRUE(files.OpenWork(2, "temp2"));
  ASSERT_TRUE(files.OpenStaged(3, "TM.NRJ"));
  ASSERT_TRUE(files.OpenStaged(4, "VSIG.STT"));
  for (int n : {2, 3, 4}) files.WriteLine(n, "new");
  EXPECT_TRUE(files.IsStaged(3));
  EXPECT_EQ(files.NameOf(3), "TM.NRJ");
  // Until the rename, the new text is found only under the staging name.
  EXPECT_EQ(fs.Get("TM.NRJ"), "old\r\n");
  EXPECT_EQ(fs.Get(".velnor2-new-TM.NRJ"), "new\r\n");
  files.CloseAll();
  // Renamed into place, a work file is let go; the rest goes.
  ASSERT_TRUE(fs.Rename(".velnor2-new-VSIG.STT", "VSIG.STT", nullptr));
  // "temp2" and the staged "TM.NRJ" are still held and go; "VSIG.STT" was renamed into place and
  // stays with its new text.
  fs.RemoveWorkFiles();
  EXPECT_FALSE(fs.Exists("temp2"));
  EXPECT_FALSE(fs.Exists(".velnor2-new-TM.NRJ"));
  EXPECT_EQ(fs.Get("TM.NRJ"), "old\r\n");
  EXPECT_EQ(fs.Get("VSIG.STT"), "new\r\n");
  EXPECT_TRUE(fs.held().empty());
}

TEST(FileTable, LowestFreeNumberAndFailureRemembered) {
  MemoryFileSystem fs;
  FileTable files(fs);
  ASSERT_TRUE(files.OpenWrite(1, "a"));
  ASSERT_TRUE(files.OpenWrite(3, "b"));
  // Numbers 1 and 3 are in use, so the gap at 2 is chosen rather than 4.
  EXPECT_EQ(files.LowestFree(), 2);
  files.WriteLine(3, "x");
  EXPECT_EQ(fs.Get("b"), "x\r\n");
  // Deleting the file under the open number makes the next write fail, because the file looks its
  // path up for that write.
  fs.Delete("b", nullptr);
  files.WriteLine(3, "y");
  ASSERT_TRUE(files.failure());
  EXPECT_EQ(files.failure()->file, "b");
}

}  // namespace
}  // namespace velnor::platform
