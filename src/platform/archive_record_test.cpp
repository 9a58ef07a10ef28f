/*
 * Checks that the DOS archive bit emulated through PosixFileSystem reads as clear only while a
 * file keeps the identity recorded for it. The parameterised cases run once per store, start from
 * a new tm.msg, and change the bit through SetArchive, writes and renames before reading it back
 * as an attribute number. The plain tests after them pin what belongs to one store: the record
 * file's place, text and mode, a FIFO under its name, and an extended attribute copied to another
 * file.
 */
#include "platform/archive_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/fakes/scratch_dir.h"
#include "platform/posix_file_system.h"

namespace velnor::platform {
namespace {

constexpr int kArchive = 32;

/// Both ways of keeping the record: an extended attribute where the file
/// system takes one (else the record file), and the record file alone.
class ArchiveEmulation : public ::testing::TestWithParam<ArchiveStore> {
 protected:
  ArchiveEmulation() : fs_(GetParam()) { ScratchDir::Put("tm.msg", "reply\r\n"); }

  int Attributes() { return fs_.FileAttributes("TM.MSG"); }
  void Clear() {
    std::string err;
    ASSERT_TRUE(fs_.SetArchive("TM.MSG", false, &err)) << err;
  }

  // Declared before fs_, so it is built first and destroyed last; the constructor's Put runs once
  // both exist.
  ScratchDir dir_;
  PosixFileSystem fs_;
};

TEST_P(ArchiveEmulation, ClearedUntilTheFileIsWrittenOrReplaced) {
  EXPECT_EQ(Attributes(), kArchive);
  Clear();
  EXPECT_EQ(Attributes(), 0);
  EXPECT_EQ(Attributes(), 0) << "reading the attribute changes nothing";

  // Written in place, a line longer.
  auto f = fs_.OpenAppend("tm.msg", nullptr);
  ASSERT_TRUE(f && f->WriteLine("more") && f->Close());
  EXPECT_EQ(Attributes(), kArchive);

  // Written in place with the same length, later.
  Clear();
  // The rewrite keeps device, inode and size, so only the modification time can give it away; the
  // pause lets a coarse file clock move on.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  auto g = fs_.OpenWrite("tm.msg", nullptr);
  ASSERT_TRUE(g && g->WriteLine("REPLY") && g->WriteLine("MORE") && g->Close());
  EXPECT_EQ(Attributes(), kArchive);

  // Replaced by a new file, as editors that write a copy and rename it do.
  Clear();
  // The copy exists beside the original, so its inode differs although bytes and size are the
  // same.
  ScratchDir::Put("tm.msg.new", ScratchDir::Get("tm.msg"));
  ASSERT_TRUE(fs_.Rename("tm.msg.new", "TM.MSG", nullptr));
  EXPECT_EQ(Attributes(), kArchive);
}

TEST_P(ArchiveEmulation, ClearedUnderAWorkNameAndKeptWhenItTakesTheReplysName) {
  // The finishing steps clear the attribute on "temp2" before it replaces
  // the reply, so that nothing can fail once the reply is replaced.
  ScratchDir::Put("temp2", "processed\r\n");
  std::string err;
  ASSERT_TRUE(fs_.SetArchive("temp2", false, &err)) << err;
  // A rename within the folder keeps inode, size and modification time, so an entry still filed
  // under "temp2" matches by identity.
  ASSERT_TRUE(fs_.Rename("temp2", "TM.MSG", &err)) << err;
  EXPECT_EQ(Attributes(), 0) << "not saved";

  auto f = fs_.OpenAppend("tm.msg", nullptr);
  ASSERT_TRUE(f && f->WriteLine("edited") && f->Close());
  EXPECT_EQ(Attributes(), kArchive) << "saved in place";

  ScratchDir::Put("temp2", "processed again\r\n");
  ASSERT_TRUE(fs_.SetArchive("temp2", false, &err)) << err;
  ASSERT_TRUE(fs_.Rename("temp2", "TM.MSG", &err)) << err;
  ScratchDir::Put("tm.msg.new", "edited\r\n");
  ASSERT_TRUE(fs_.Rename("tm.msg.new", "TM.MSG", &err)) << err;
  EXPECT_EQ(Attributes(), kArchive) << "saved as a new file";

  // +A drops the record, under whatever name it was made.
  ScratchDir::Put("temp2", "processed\r\n");
  ASSERT_TRUE(fs_.SetArchive("temp2", false, &err)) << err;
  ASSERT_TRUE(fs_.Rename("temp2", "TM.MSG", &err)) << err;
  // In the record file the entry is still named "temp2", so erasing by the name tm.msg would miss
  // it; the identity match removes it, and the emptied record file is unlinked.
  ASSERT_TRUE(fs_.SetArchive("TM.MSG", true, &err)) << err;
  EXPECT_EQ(Attributes(), kArchive);
  EXPECT_FALSE(std::filesystem::exists(kArchiveRecordFile));

  // A reply in another folder than the work file.
  ScratchDir::Put("mail/tm.msg", "reply\r\n");
  ScratchDir::Put("temp2", "processed\r\n");
  ASSERT_TRUE(fs_.SetArchive("temp2", false, &err)) << err;
  // An extended attribute moves with the file, but a record file entry has to be carried into
  // mail, which leaves the old folder's record file empty and so removed.
  ASSERT_TRUE(fs_.Rename("temp2", "MAIL\\TM.MSG", &err)) << err;
  EXPECT_EQ(fs_.FileAttributes("mail\\tm.msg"), 0) << "not saved";
  EXPECT_FALSE(std::filesystem::exists(kArchiveRecordFile));
}

TEST_P(ArchiveEmulation, PlusADropsTheRecordAndFilesAreKeptApart) {
  ScratchDir::Put("other", "x");
  Clear();
  std::string err;
  ASSERT_TRUE(fs_.SetArchive("OTHER", false, &err)) << err;
  ASSERT_TRUE(fs_.SetArchive("tm.msg", true, &err)) << err;
  EXPECT_EQ(Attributes(), kArchive);
  EXPECT_EQ(fs_.FileAttributes("other"), 0);
  ASSERT_TRUE(fs_.SetArchive("other", true, &err)) << err;
  EXPECT_EQ(fs_.FileAttributes("other"), kArchive);
  EXPECT_FALSE(std::filesystem::exists(kArchiveRecordFile)) << "no records left, no record file";
  EXPECT_EQ(fs_.List("."), (std::vector<std::string>{"other", "tm.msg"}));
}

TEST_P(ArchiveEmulation, MissingFolderReadOnlyAndNul) {
  std::string err;
  EXPECT_EQ(fs_.FileAttributes("absent"), -1);
  EXPECT_FALSE(fs_.SetArchive("absent", false, &err));
  EXPECT_EQ(err, "No such file or directory");
  std::filesystem::create_directory("Dir");
  EXPECT_EQ(fs_.FileAttributes("DIR"), 16);
  EXPECT_EQ(fs_.FileAttributes("nul"), 0);
  if (geteuid() != 0) {  // root may write anything
    Clear();
    ASSERT_TRUE(fs_.SetMode("tm.msg", 0444, &err)) << err;
    // Changing the mode leaves the modification time alone, so the record still matches and only
    // the read-only bit shows: 1, not 33.
    EXPECT_EQ(Attributes(), 1);
  }
}

// Where the file system refuses user attributes, the Auto run falls back to the record file, so
// these cases must hold for either outcome.
INSTANTIATE_TEST_SUITE_P(Stores, ArchiveEmulation,
                         ::testing::Values(ArchiveStore::kAuto, ArchiveStore::kRecordFile),
                         [](const auto& p) {
                           return p.param == ArchiveStore::kAuto ? "Auto" : "RecordFile";
                         });

TEST(ArchiveRecordFile, HoldsTheRecordBesideTheFile) {
  ScratchDir dir;
  ScratchDir::Put("Mail/tm.msg", "reply\r\n");
  PosixFileSystem fs(ArchiveStore::kRecordFile);
  std::string err;
  ASSERT_TRUE(fs.SetArchive("MAIL\\TM.MSG", false, &err)) << err;
  std::string record = ScratchDir::Get(std::string("Mail/") + kArchiveRecordFile);
  EXPECT_NE(record.find("\ttm.msg\n"), std::string::npos) << record;
  // mkstemp creates the file with mode 0600, so this fails if WriteRecords stops widening it
  // before the rename.
  EXPECT_EQ(std::filesystem::status(std::string("Mail/") + kArchiveRecordFile).permissions(),
            std::filesystem::perms(0644))
      << "another user of the folder reads the records too";
  EXPECT_EQ(fs.FileAttributes("mail\\tm.msg"), 0);
  EXPECT_EQ(fs.List("mail"), std::vector<std::string>{"tm.msg"});
}

TEST(ArchiveRecordFile, AFifoInItsPlaceIsNotWaitedFor) {
  ScratchDir dir;
  ScratchDir::Put("tm.msg", "reply\r\n");
  ASSERT_EQ(mkfifo(kArchiveRecordFile, 0600), 0);
  PosixFileSystem fs(ArchiveStore::kRecordFile);
  // The non-blocking open returns without a writer, the FIFO is refused as not regular, and an
  // unreadable record counts as none, so the bit reads set.
  EXPECT_EQ(fs.FileAttributes("TM.MSG"), kArchive);
  std::string err;
  EXPECT_FALSE(fs.SetArchive("TM.MSG", false, &err));
  EXPECT_EQ(err, std::string(kArchiveRecordFile) + ": Not a regular file");
}

TEST(ArchiveAttribute, KeptOnTheFileAndNotFooledByACopiedAttribute) {
  ScratchDir dir;
  ScratchDir::Put("tm.msg", "reply\r\n");
  PosixFileSystem fs;
  ASSERT_TRUE(fs.SetArchive("TM.MSG", false, nullptr));
  char value[128];
  // SetArchive succeeds with either store, so only reading the attribute back tells whether the
  // fallback was taken.
  ssize_t n = getxattr("tm.msg", "user.velnor.archive", value, sizeof value);
  if (n < 0) GTEST_SKIP() << "this file system refuses user attributes";
  EXPECT_FALSE(std::filesystem::exists(kArchiveRecordFile));
  // An editor that carries the attributes over to the copy it renames.
  ScratchDir::Put("tm.msg.new", "reply\r\n");
  ASSERT_EQ(setxattr("tm.msg.new", "user.velnor.archive", value, static_cast<size_t>(n), 0), 0);
  ASSERT_TRUE(fs.Rename("tm.msg.new", "tm.msg", nullptr));
  // The copied value still holds the old file's inode, so it differs from the new file's identity
  // and the bit reads set.
  EXPECT_EQ(fs.FileAttributes("TM.MSG"), kArchive);
}

}  // namespace
}  // namespace velnor::platform
