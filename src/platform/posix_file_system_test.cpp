#include "platform/posix_file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <tuple>

#include "platform/fakes/memory_file_system.h"
#include "platform/fakes/scratch_dir.h"
#include "platform/file_table.h"
#include "platform/folder_locks.h"
#include "platform/host_path.h"

namespace velnor::platform {
namespace {

using namespace std::string_literals;

// Starts where the file stands, not at its beginning: after two ReadLine calls it gives the
// remaining lines, and a test that wants them all again rewinds first.
std::vector<std::string> ReadAll(TextFile& f) {
  std::vector<std::string> lines;
  std::string line;
  while (f.ReadLine(line)) lines.push_back(line);
  return lines;
}

TEST(DosNames, SeparatorsAndDriveLetters) {
  // A letter and colon are dropped whether or not a separator follows, so "c:tm.msg" stays
  // relative while "C:\TERMINAT" starts at the root. A digit is no drive letter, hence "1:x" is
  // left whole. A trailing separator survives the change.
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"C:\\TERMINAT\\TERMAIL", "/TERMINAT/TERMAIL"},
      {"c:tm.msg", "tm.msg"},
      {"VELNOR2\\TAGLINES", "VELNOR2/TAGLINES"},
      {"HELP\\", "HELP/"},
      {"1:x", "1:x"},
      {"/home/user/x", "/home/user/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(DosToHostName(c.dos), c.host) << c.dos;
  EXPECT_TRUE(IsNullDevice("nul"));
  EXPECT_TRUE(IsNullDevice("NuL"));
  EXPECT_FALSE(IsNullDevice("NUL.TXT"));
  // The device is known by the bare name alone; with an extension or a folder before it the name
  // is an ordinary one.
  EXPECT_FALSE(IsNullDevice("dir\\NUL"));
  // New versions are written beside the file they replace.
  EXPECT_EQ(StagingName("TM.NRJ"), ".velnor2-new-TM.NRJ");
  // The prefix goes in after the last separator, or after the drive's colon, so that the staging
  // file shares the target's folder and a rename can put it in place. The null device has no
  // folder to stage in and keeps its name.
  EXPECT_EQ(StagingName("C:\\OUT\\TM.NRJ"), "C:\\OUT\\.velnor2-new-TM.NRJ");
  EXPECT_EQ(StagingName("c:tm.nrj"), "c:.velnor2-new-tm.nrj");
  EXPECT_EQ(StagingName("/mail/VSIG.STT"), "/mail/.velnor2-new-VSIG.STT");
  EXPECT_EQ(StagingName("nul"), "nul");
}

TEST(DosNames, MappedDriveLettersStandForTheirFolders) {
  std::vector<std::string> skipped;
  const DosDrives drives =
      DosDrives::Parse(" c = /home/ann/dosc/ ;D:=/mnt/d;;x;1=/y;E=;F /z;G=/old;g=/new", &skipped);
  EXPECT_EQ(skipped, (std::vector<std::string>{"x", "1=/y", "E=", "F /z"}));
  EXPECT_EQ(drives.Text(), "C=/home/ann/dosc;D=/mnt/d;G=/new");
  struct Case {
    const char* dos;
    const char* host;
  } cases[] = {
      {"C:\\TERMINAT\\TERMAIL", "/home/ann/dosc/TERMINAT/TERMAIL"},
      {"c:tm.msg", "/home/ann/dosc/tm.msg"},
      {"C:", "/home/ann/dosc"},
      {"C:\\", "/home/ann/dosc/"},
      {"d:/x", "/mnt/d/x"},
      {"E:\\TERMINAT", "/TERMINAT"},  // not mapped: dropped
      {"VELNOR2\\TAGLINES", "VELNOR2/TAGLINES"},
  };
  for (const auto& c : cases) EXPECT_EQ(DosToHostName(c.dos, &drives), c.host) << c.dos;
  const DosDrives root = DosDrives::Parse("C=/");
  EXPECT_EQ(DosToHostName("C:\\X", &root), "/X");
  EXPECT_EQ(DosToHostName("C:X", &root), "/X");
  // "~" is the home folder; a relative folder lies in the current one.
  EXPECT_EQ(DosDrives::Parse("C=~/dos;D=rel/;E=/abs;F=~").Resolved("/home/u", "/cwd").Text(),
            "C=/home/u/dos;D=/cwd/rel;E=/abs;F=/home/u");
  EXPECT_TRUE(DosDrives::Parse("").empty());
}

// The rest of a name after a mapped letter is found without regard to case,
// as every name is; a relative folder stays where it was mapped.
TEST(PosixFileSystem, MapsDriveLettersToTheirFolders) {
  ScratchDir dir;
  ScratchDir::Put("dosc/Terminat/TERMAIL/tm.msg", "mapped\r\n");
  ScratchDir::Put("TERMINAT/TERMAIL/TM.MSG", "dropped\r\n");
  PosixFileSystem fs;
  fs.MapDrives(DosDrives::Parse("C=dosc"));
  EXPECT_EQ(fs.Drives().Text(), "C=" + dir.path() + "/dosc");
  std::string err;
  ASSERT_TRUE(fs.ChangeDir("TERMINAT", &err)) << err;
  for (const char* name : {"C:\\TERMINAT\\termail\\TM.MSG", "c:/terminat/termail/tm.msg"}) {
    auto f = fs.OpenRead(name, &err);
    ASSERT_TRUE(f) << name << ": " << err;
    EXPECT_EQ(ReadAll(*f), std::vector<std::string>{"mapped"}) << name;
  }
  EXPECT_EQ(fs.ExistingName("C:\\TERMINAT\\TERMAIL"), dir.path() + "/dosc/Terminat/TERMAIL");
  // The run's lock is on the folder the mapped name lies in.
  ASSERT_TRUE(fs.LockFoldersOf({"C:\\TERMINAT\\TERMAIL\\TM.MSG"}, nullptr).held);
  FolderLocks probe(std::chrono::milliseconds(0));
  EXPECT_FALSE(probe.Hold({dir.path() + "/dosc/Terminat/TERMAIL"}, nullptr).held);
  ASSERT_TRUE(fs.ChangeDir("..", &err)) << err;
  auto f = fs.OpenRead("D:\\TERMINAT\\TERMAIL\\TM.MSG", &err);
  EXPECT_FALSE(f) << "D: is not mapped, so the name is /TERMINAT/...";
  fs.MapDrives(DosDrives{});
  EXPECT_EQ(fs.ExistingName("C:TERMINAT\\TERMAIL\\TM.MSG"), "TERMINAT/TERMAIL/TM.MSG");
}

TEST(PosixFileSystem, FindsEveryComponentWithoutRegardToCase) {
  ScratchDir dir;
  ScratchDir::Put("Velnor2/Taglines", "one\r\n");
  ScratchDir::Put("exact/ABC", "upper");
  ScratchDir::Put("exact/abc", "lower");
  PosixFileSystem fs;
  std::string err;
  auto f = fs.OpenRead("VELNOR2\\TAGLINES", &err);
  ASSERT_TRUE(f) << err;
  EXPECT_EQ(ReadAll(*f), std::vector<std::string>{"one"});
  // Exact spelling first; otherwise the first match in sorted order.
  EXPECT_EQ(HostPath("EXACT\\abc"), "exact/abc");
  // No entry is spelled "Abc", so the order decides: capitals sort before small letters by byte
  // value, which puts "ABC" ahead of "abc". Each component is matched by itself, so a folder found
  // by another case does not rule out an exact match below it.
  EXPECT_EQ(HostPath("Exact\\Abc"), "exact/ABC");
  EXPECT_EQ(HostPath(dir.path() + "/VELNOR2/taglines"), dir.path() + "/Velnor2/Taglines");
  // Once a component is not found, the rest is kept as written and only the separators change,
  // which is how a new file gets its name.
  EXPECT_EQ(HostPath("missing\\New"), "missing/New");
}

// A folder is read once for many names, and again once it has changed,
// through this program or another.
TEST(PosixFileSystem, FolderIndexFollowsChangesToTheFolder) {
  ScratchDir dir;
  ScratchDir::Put("aBC", "");
  ScratchDir::Put("Abc", "");
  // This index is separate from the one inside `fs`, which forgets its folders after its own
  // changes. Nothing tells this one of a change, so it must notice from the folder's times.
  FolderIndex index;
  EXPECT_EQ(HostPath("ABC", &index), "Abc");
  EXPECT_EQ(HostPath("TM.BAK", &index), "TM.BAK");
  PosixFileSystem fs;
  std::string err;
  // "abc" matches neither file exactly and goes to "Abc", the first in order. Only "aBC" is then
  // left to answer to "ABC"; a stale index would still name the file that has gone.
  ASSERT_TRUE(fs.Rename("abc", "other", &err)) << err;
  EXPECT_EQ(fs.ExistingName("ABC"), "aBC");
  ASSERT_TRUE(fs.OpenWrite("tm.bak", &err)) << err;
  EXPECT_EQ(fs.ExistingName("TM.BAK"), "tm.bak");
  // Changed by another program: seen by the folder's times, set apart here
  // as a coarse clock might not.
  std::filesystem::rename("tm.bak", "Tm.Bak");
  // Any time unlike the recorded one will do; the clock's epoch is far from the present.
  std::filesystem::last_write_time(".", std::filesystem::file_time_type{});
  EXPECT_EQ(HostPath("TM.BAK", &index), "Tm.Bak");
  EXPECT_EQ(fs.ExistingName("TM.BAK"), "Tm.Bak");
}

// What the search keeps of its lstat (and of a missing name's folder) is what
// asking the system afresh about the path it returns finds.
TEST(PosixFileSystem, TheLookKeptIsWhatTheSystemSays) {
  ScratchDir dir;
  ScratchDir::Put("Mail/tm.msg", "reply\r\n");
  std::filesystem::create_directory("Mail/Sub");
  std::filesystem::create_symlink("tm.msg", "Mail/soft.lnk");
  std::filesystem::create_symlink("absent", "Mail/dangling");
  FolderIndex index;
  for (const char* name : {"Mail/tm.msg", "MAIL\\TM.MSG", "Mail/SOFT.LNK", "mail/dangling",
                           "Mail/absent", "MAIL\\SUB\\NEW.TXT", "Mail/Sub/new.txt",
                           "MISSING\\NEW.TXT", "Mail/tm.msg/x", "Mail/", "NEW.TXT"}) {
    for (FolderIndex* with : {&index, static_cast<FolderIndex*>(nullptr)}) {
      PathLook look;
      const std::string path = HostPath(name, with, nullptr, &look);
      if (!look.known) continue;
      struct stat st {};
      const int looked = lstat(path.c_str(), &st);
      ASSERT_EQ(look.exists, looked == 0) << name;
      if (looked == 0) {
        EXPECT_EQ(std::tie(look.st.st_dev, look.st.st_ino, look.st.st_mode),
                  std::tie(st.st_dev, st.st_ino, st.st_mode))
            << name;
        EXPECT_FALSE(look.folder) << name;
        continue;
      }
      EXPECT_EQ(look.error, errno) << name;
      if (!look.folder) continue;
      struct stat folder {};
      ASSERT_EQ(stat(DirectoryOf(path).c_str(), &folder), 0) << name;
      EXPECT_EQ(std::tie(look.folder->st_dev, look.folder->st_ino),
                std::tie(folder.st_dev, folder.st_ino))
          << name;
    }
  }
  // Found as written or as missing as written, the path was looked at.
  PathLook look;
  HostPath("Mail/tm.msg", &index, nullptr, &look);
  EXPECT_TRUE(look.known && look.exists);
  HostPath("Mail/Sub/NEW.TXT", &index, nullptr, &look);
  EXPECT_TRUE(look.known && !look.exists && look.folder);
}

TEST(PosixFileSystem, WrittenAndRenamedFilesKeepAnExistingSpelling) {
  ScratchDir dir;
  ScratchDir::Put("tm.msg", "old\r\n");
  ScratchDir::Put("Temp2", "new\r\n");
  PosixFileSystem fs;
  std::string err;
  auto f = fs.OpenWrite("TM.MSG", &err);
  ASSERT_TRUE(f) << err;
  ASSERT_TRUE(f->WriteLine("rewritten") && f->Close());
  EXPECT_EQ(ScratchDir::Get("tm.msg"), "rewritten\r\n");
  // The target is looked up like any other name, so the rename lands on "tm.msg". Taken literally,
  // "TM.MSG" would become a second file beside it on a file system that tells case apart.
  ASSERT_TRUE(fs.Rename("temp2", "TM.MSG", &err)) << err;
  EXPECT_EQ(fs.List("."), std::vector<std::string>{"tm.msg"});
  EXPECT_EQ(ScratchDir::Get("tm.msg"), "new\r\n");
  // A new file gets the name as the program writes it.
  ASSERT_TRUE(fs.OpenWrite("VSIG.STT", &err));
  EXPECT_TRUE(std::filesystem::exists("VSIG.STT"));
}

// The real files and the in-memory ones read every line end alike: CR LF, a
// lone CR and a lone LF each end a line, as for DOS programs.
TEST(PosixFileSystem, ReadsEveryLineEndingAsTheFakeDoes) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
    // The offset just past each line and its end. In the first case "crlf" and CR LF take 6 bytes,
    // "lf" and LF reach 9, the empty line's CR LF reaches 11. "last" has no line end and stops at
    // the file's length, 33. In the third case LF CR is no pair: the LF closes "b" at 6 and the CR
    // makes an empty line ending at 7.
    std::vector<std::int64_t> positions;
  } cases[] = {
      {"crlf\r\nlf\n\r\nin\rside\n\nbin\0ary\r\nlast"s,
       {"crlf", "lf", "", "in", "side", "", "bin\0ary"s, "last"},
       {6, 9, 11, 14, 19, 20, 29, 33}},
      {"a\rb\rc\r", {"a", "b", "c"}, {2, 4, 6}},
      {"a\r\r\nb\n\rc", {"a", "", "b", "", "c"}, {2, 4, 6, 7, 8}},
      {"\r", {""}, {1}},
      {"\r\n", {""}, {2}},
      {"\n\n", {"", ""}, {1, 2}},
      {"", {}, {}},
  };
  ScratchDir dir;
  PosixFileSystem real;
  MemoryFileSystem fake;
  for (const Case& c : cases) {
    ScratchDir::Put("text", c.bytes);
    fake.Put("text", c.bytes);
    // Both systems get the same bytes and the same expectations, so tests that run on the
    // in-memory one can rely on its line handling.
    for (FileSystem* fs : {static_cast<FileSystem*>(&real), static_cast<FileSystem*>(&fake)}) {
      const char* which = fs == &real ? "real" : "fake";
      auto f = fs->OpenRead("TEXT", nullptr);
      ASSERT_TRUE(f);
      EXPECT_EQ(f->Length(), static_cast<std::int64_t>(c.bytes.size()));
      std::string line;
      std::vector<std::string> lines;
      std::vector<std::int64_t> positions;
      while (!f->AtEnd() && f->ReadLine(line)) {
        lines.push_back(line);
        positions.push_back(f->Position());
      }
      EXPECT_EQ(lines, c.lines) << which << " " << testing::PrintToString(c.bytes);
      EXPECT_EQ(positions, c.positions) << which << " " << testing::PrintToString(c.bytes);
      // Running into the end is no error: the read fails and the error text stays empty.
      EXPECT_FALSE(f->ReadLine(line));
      EXPECT_TRUE(f->Error().empty());
      ASSERT_TRUE(f->Rewind());
      EXPECT_EQ(f->Position(), 0);
      EXPECT_EQ(ReadAll(*f), c.lines) << which;
      // Reading goes on at any byte, as after the line that ended there.
      for (size_t i = 0; i + 1 < c.positions.size(); ++i) {
        ASSERT_TRUE(f->Seek(c.positions[i]));
        EXPECT_EQ(f->Position(), c.positions[i]);
        ASSERT_TRUE(f->ReadLine(line));
        EXPECT_EQ(line, c.lines[i + 1]) << which << " " << i;
      }
    }
  }
}

TEST(PosixFileSystem, LinesLongerThanTheBufferAndCrLfAcrossARefill) {
  ScratchDir dir;
  const size_t kBuffer = 256 * 1024;
  // 262143 letters fill offsets 0 to 262142, so the CR sits at 262143 and the LF at 262144. Taken
  // apart, the two would give an extra empty line; the position after the line, 262145, shows that
  // both were consumed.
  std::string first(kBuffer - 1, 'a');  // its CR ends the first buffer, the LF starts the next
  std::string huge(3 * kBuffer + 17, 'b');
  const std::string head = first + "\r\n" + huge + "\n";
  // The head is 4 * kBuffer + 19 bytes long, so this line gets kBuffer - 20 letters and its CR
  // falls at offset 5 * kBuffer - 1. The reader has to look into the next buffer for an LF, finds
  // "e" instead, and must not lose it.
  std::string lone(kBuffer - 1 - head.size() % kBuffer, 'c');  // its lone CR ends a buffer
  const std::string bytes = head + lone + "\re\rend\r\n";
  ScratchDir::Put("big", bytes);
  PosixFileSystem fs;
  auto f = fs.OpenRead("big", nullptr);
  ASSERT_TRUE(f);
  std::string line;
  ASSERT_TRUE(f->ReadLine(line));
  EXPECT_EQ(line, first);
  EXPECT_EQ(f->Position(), static_cast<std::int64_t>(kBuffer + 1));
  // A long line is held at its size, not in a string grown by doubling.
  std::string fresh;
  ASSERT_TRUE(f->ReadLine(fresh));
  EXPECT_EQ(fresh, huge);
  EXPECT_LT(fresh.capacity(), huge.size() + huge.size() / 8);
  EXPECT_EQ(ReadAll(*f), (std::vector<std::string>{lone, "e", "end"}));
  EXPECT_EQ(f->Position(), static_cast<std::int64_t>(bytes.size()));
}

// Looking through a file for a line finds and passes what reading line by
// line does, wherever the reads of a large file cut the text (lines of every
// ending, also a CR LF cut in two, and near misses), and reading it again
// from the start or from a line read before reads the same lines.
TEST(PosixFileSystem, SkippingToALineFindsWhatReadingLinesFinds) {
  const std::string mark = "-----QUOTE-";
  std::string big;
  for (int i = 0; big.size() < (3u << 20); ++i) {
    const char* endings[] = {"\r\n", "\n", "\r"};
    std::string text = i % 7 == 0    ? mark
                       : i % 11 == 0 ? "x" + mark
                       : i % 13 == 0 ? mark + "x"
                                     : std::string(static_cast<size_t>(i * 37 % 300), 'a');
    big += text + endings[i % 3];
  }
  // Where the reads cut it (64 KB each): a mark whose CR ends a read and
  // whose LF starts the next, then a mark cut in two.
  const size_t kRead = 64 * 1024;
  auto fill_to = [&](size_t end) {
    const size_t room = end - big.size() % kRead;
    big += std::string(room - 1, 'f') + "\n";
  };
  fill_to(kRead - mark.size() - 1);
  big += mark + "\r\n";
  fill_to(kRead - 4);
  big += mark + "\r\n";
  // Runs of the mark's own bytes, where nearly every place looks like it
  // from its end.
  const std::string dashes = std::string(3000, '-') + "\n" + mark + "\n" + std::string(100, '-') +
                             mark + "\r\n" + mark + "E-\n" + mark;
  const std::string cases[] = {
      big, mark,          mark + "\r", "a\r\n" + mark + "\r\n" + mark + mark + "\n\n" + mark,
      "",  "no mark\r\n", dashes,
  };
  ScratchDir dir;
  PosixFileSystem fs;
  for (const std::string& bytes : cases) {
    ScratchDir::Put("text", bytes);
    const std::string shown = bytes.size() < 100 ? testing::PrintToString(bytes) : "big";
    // Line by line: the lines and the position after each mark line.
    auto reference = fs.OpenRead("text", nullptr);
    ASSERT_TRUE(reference);
    std::vector<std::string> lines = ReadAll(*reference);
    std::vector<std::int64_t> marks;
    ASSERT_TRUE(reference->Rewind());
    for (std::string line; reference->ReadLine(line);)
      if (line == mark) marks.push_back(reference->Position());

    auto f = fs.OpenRead("text", nullptr);
    ASSERT_TRUE(f);
    std::vector<std::int64_t> skipped;
    while (f->SkipPastLine(mark)) skipped.push_back(f->Position());
    EXPECT_EQ(skipped, marks) << shown;
    EXPECT_EQ(f->Position(), static_cast<std::int64_t>(bytes.size())) << shown;
    EXPECT_TRUE(f->Error().empty());

    ASSERT_TRUE(f->Rewind());
    EXPECT_EQ(ReadAll(*f), lines) << shown;
    if (!marks.empty()) {
      ASSERT_TRUE(f->Seek(marks.front()));
      std::vector<std::string> rest = ReadAll(*f);
      const auto first = std::find(lines.begin(), lines.end(), mark);
      EXPECT_EQ(rest, std::vector<std::string>(first + 1, lines.end())) << shown;
    }
  }
}

TEST(PosixFileSystem, WritesCrLfAppendsAndSyncs) {
  ScratchDir dir;
  PosixFileSystem fs;
  std::string err;
  auto f = fs.OpenWrite("out", &err);
  ASSERT_TRUE(f) << err;
  std::string big(600 * 1024, 'x');  // more than the write buffer
  EXPECT_TRUE(f->WriteLine("one") && f->Write("two") && f->WriteLine(big));
  // "one" with its CR LF is 5 bytes, "two" has no line end and is 3, and the long line adds its
  // own length and 2. The position counts what was written, whether or not it has left the buffer.
  EXPECT_EQ(f->Position(), static_cast<std::int64_t>(5 + 3 + big.size() + 2));
  // The file is still open when its bytes are read back by other means, so the buffer has to be
  // emptied first.
  EXPECT_TRUE(f->Sync());
  EXPECT_EQ(ScratchDir::Get("out"), "one\r\ntwo" + big + "\r\n");
  EXPECT_TRUE(f->Close());
  auto a = fs.OpenAppend("OUT", &err);
  ASSERT_TRUE(a) << err;
  EXPECT_TRUE(a->WriteLine("more") && a->Close());
  EXPECT_EQ(ScratchDir::Get("out"), "one\r\ntwo" + big + "\r\nmore\r\n");
}

// Full buffers are written on a thread of their own while the next fills: the
// bytes still come in the order written, also around a line larger than the
// buffer (written from the caller's thread), a length asked on the way and a
// rewind.
TEST(PosixFileSystem, WritesMadeInTheBackgroundKeepTheirOrder) {
  ScratchDir dir;
  PosixFileSystem fs;
  std::string err;
  auto f = fs.OpenWrite("out", &err);
  ASSERT_TRUE(f) << err;
  std::string expected;
  const auto line = [&](const std::string& text) {
    expected += text + "\r\n";
    return f->WriteLine(text);
  };
  for (int i = 0; i < 30000; ++i) ASSERT_TRUE(line("line " + std::to_string(i)));
  ASSERT_TRUE(line(std::string(300 * 1024, 'y')));
  for (int i = 0; i < 60000; ++i)
    ASSERT_TRUE(line(std::string(i % 97, static_cast<char>('a' + i % 26))));
  EXPECT_EQ(f->Length(), static_cast<std::int64_t>(expected.size()));
  for (int i = 0; i < 40000; ++i) ASSERT_TRUE(line("after the length " + std::to_string(i)));
  EXPECT_EQ(f->Position(), static_cast<std::int64_t>(expected.size()));
  EXPECT_TRUE(f->Sync());
  EXPECT_EQ(ScratchDir::Get("out"), expected);

  // Rewritten from the start: the old bytes past the new ones stay.
  ASSERT_TRUE(f->Rewind());
  std::string again;
  for (int i = 0; i < 50000; ++i) {
    again += "again " + std::to_string(i) + "\r\n";
    ASSERT_TRUE(f->WriteLine("again " + std::to_string(i)));
  }
  EXPECT_TRUE(f->Close());
  ASSERT_LT(again.size(), expected.size());
  EXPECT_EQ(ScratchDir::Get("out"), again + expected.substr(again.size()));
}

// Lines put straight into the buffer come out as lines written by call, in
// order with them and with raw bytes, at every place a buffer can end; once
// the file is closed, or when it is read, a line put is refused.
TEST(PosixFileSystem, LinesPutIntoTheBufferAreLinesWritten) {
  ScratchDir dir;
  PosixFileSystem fs;
  std::string err;
  auto f = fs.OpenWrite("out", &err);
  ASSERT_TRUE(f) << err;
  std::string expected;
  for (int i = 0; i < 9000; ++i) {
    const std::string text(static_cast<size_t>(i % 211), static_cast<char>('a' + i % 26));
    bool ok = false;
    if (i % 7 == 3) {
      ok = f->WriteLine(text);
      expected += text + "\r\n";
    } else if (i % 7 == 5) {
      ok = f->Write(text);
      expected += text;
    } else {
      ok = f->PutLine(text);
      expected += text + "\r\n";
    }
    ASSERT_TRUE(ok) << i;
    ASSERT_EQ(f->Position(), static_cast<std::int64_t>(expected.size())) << i;
  }
  ASSERT_TRUE(f->PutLine(std::string(300 * 1024, 'z')));  // more than a buffer
  expected += std::string(300 * 1024, 'z') + "\r\n";
  EXPECT_TRUE(f->Close());
  EXPECT_EQ(ScratchDir::Get("out"), expected);
  EXPECT_FALSE(f->PutLine("late"));
  EXPECT_EQ(f->Error(), "Bad file descriptor");
  EXPECT_EQ(ScratchDir::Get("out"), expected);

  auto in = fs.OpenRead("out", &err);
  ASSERT_TRUE(in) << err;
  EXPECT_FALSE(in->PutLine("x"));
  EXPECT_EQ(in->Error(), "Bad file descriptor");
}

/// Limits the size of the files this process writes, for a write failure on
/// a regular file; the size past which a write fails is "File too large".
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    // Without this the system ends the process at the limit.
    ignored_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, ignored_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit before_{};
  sighandler_t ignored_;
};

// A write that fails on the writing thread is not lost: it is reported by a
// later line, by the wait for the background writes, or by the sync, with
// the system's reason, and the table remembers it under the file's name.
TEST(PosixFileSystem, AWriteFailingInTheBackgroundIsReported) {
  const std::string text(98, 'x');  // 100 bytes a line
  struct Case {
    const char* what;
    int lines;
    bool settle;
  } cases[] = {
      // The second buffer, the last handed over, fails.
      {"waited for", 6000, true},
      {"synced", 6000, false},
      // Failures found by the lines after them.
      {"written on", 20000, true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    PosixFileSystem fs;
    FileTable files(fs);
    ASSERT_TRUE(files.OpenWrite(2, "out"));
    {
      const FileSizeLimit limit(400000);
      for (int i = 0; i < c.lines && !files.failure(); ++i) files.WriteLine(2, text);
      if (c.settle)
        files.Settle(2);
      else
        EXPECT_FALSE(files.Sync(2)) << c.what;
    }
    ASSERT_TRUE(files.failure()) << c.what;
    EXPECT_EQ(files.failure()->file, "out") << c.what;
    EXPECT_EQ(files.failure()->reason, "File too large") << c.what;
    files.CloseAll();
  }
}

TEST(PosixFileSystem, LengthsAndPositionsPastFourGigabytes) {
  ScratchDir dir;
  // 5368709120 bytes, more than 32 bits can count; the LL keeps the shift itself from overflowing
  // an int. Growing the file by resizing leaves a hole, so the test needs hardly any disk space
  // where sparse files exist.
  const std::int64_t kSize = 5LL << 30;
  ScratchDir::Put("huge", "");
  std::error_code ec;
  std::filesystem::resize_file("huge", static_cast<std::uintmax_t>(kSize), ec);
  if (ec) GTEST_SKIP() << "no sparse files here: " << ec.message();
  PosixFileSystem fs;
  auto f = fs.OpenAppend("HUGE", nullptr);
  ASSERT_TRUE(f);
  // Appending starts at the old end, and "end" with its CR LF moves it on by 5.
  EXPECT_EQ(f->Position(), kSize);
  ASSERT_TRUE(f->WriteLine("end"));
  EXPECT_EQ(f->Length(), kSize + 5);
  EXPECT_TRUE(f->Close());
  EXPECT_EQ(fs.Stat("huge").size, kSize + 5);
}

TEST(PosixFileSystem, SameFileByWhatTheNamesLeadTo) {
  ScratchDir dir;
  ScratchDir::Put("Mail/tm.msg", "reply\r\n");
  ScratchDir::Put("Mail/TM.BAK", "reply\r\n");
  std::filesystem::create_directory("Mail/Sub");
  std::filesystem::create_hard_link("Mail/tm.msg", "Mail/hard.lnk");
  std::filesystem::create_symlink("tm.msg", "Mail/soft.lnk");
  std::filesystem::create_symlink("absent", "Mail/dangling");
  std::filesystem::create_directory_symlink(".", "Mail/here");
  std::filesystem::current_path("Mail");
  const std::string full = dir.path() + "/Mail/TM.MSG";
  // What exists is compared by device and inode, so links and detours through folders count as the
  // same file. What does not exist is compared by its folder's identity and its name in capitals:
  // "new.txt" and "HERE\NEW.TXT" agree because "here" leads back to the same folder. A dangling
  // link counts as missing under its own name, not its target's. A name whose folder cannot be
  // found, and the null device, match nothing, not even themselves.
  struct Case {
    const char* a;
    std::string b;
    bool same;
  } cases[] = {
      {"TM.MSG", ".\\tm.msg", true},      {"TM.MSG", "SUB\\..\\TM.MSG", true},
      {"TM.MSG", "C:" + full, true},      {"TM.MSG", "HARD.LNK", true},
      {"TM.MSG", "soft.lnk", true},       {"TM.MSG", "TM.BAK", false},
      {"TM.MSG", "TM.MSG\\", false},      {"new.txt", "HERE\\NEW.TXT", true},
      {"new.txt", "SUB\\new.txt", false}, {"new.txt", "MISSING\\..\\new.txt", false},
      {"DANGLING", "absent", false},      {"NUL", "nul", false},
      {"TM.MSG", "NUL", false},
  };
  PosixFileSystem fs;
  for (const auto& c : cases) {
    EXPECT_EQ(fs.SameFile(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(fs.SameFile(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

// One look at a name tells what `Stat` and `FileKey` tell of it, for every
// kind of name they know.
TEST(PosixFileSystem, StatWithKeyIsStatAndFileKey) {
  ScratchDir dir;
  ScratchDir::Put("Mail/tm.msg", "reply\r\n");
  std::filesystem::create_directory("Mail/Sub");
  std::filesystem::create_symlink("tm.msg", "Mail/soft.lnk");
  std::filesystem::create_symlink("absent", "Mail/dangling");
  std::filesystem::create_symlink("Sub", "Mail/folder.lnk");
  std::filesystem::current_path("Mail");
  PosixFileSystem fs;
  for (const char* name :
       {"TM.MSG", "tm.msg", "SOFT.LNK", "DANGLING", "absent", "Sub", "FOLDER.LNK", "SUB\\NEW.TXT",
        "MISSING\\NEW.TXT", "NUL", "TM.MSG\\", ""}) {
    std::string key = "left over";
    const FileInfo info = fs.StatWithKey(name, &key);
    const FileInfo expected = fs.Stat(name);
    EXPECT_EQ(key, fs.FileKey(name)) << name;
    EXPECT_EQ(std::tie(info.exists, info.directory, info.special, info.link, info.foreign,
                       info.read_only, info.size, info.mode, info.error),
              std::tie(expected.exists, expected.directory, expected.special, expected.link,
                       expected.foreign, expected.read_only, expected.size, expected.mode,
                       expected.error))
        << name;
  }
}

TEST(PosixFileSystem, NewFilesReplaceLinksInsteadOfWritingThroughThem) {
  ScratchDir dir;
  ScratchDir::Put("TM.MSG", "reply\r\n");
  std::filesystem::create_symlink("TM.MSG", "temp2");
  std::filesystem::create_hard_link("TM.MSG", "VSIG.STT");
  std::filesystem::create_directory("Folder");
  PosixFileSystem fs;
  std::string err;
  // A symbolic link, a hard link and a name not in use. OpenNew unlinks the name before creating
  // it; opening the first two for writing would have emptied TM.MSG.
  for (const char* name : {"temp2", "vsig.stt", "fresh"}) {
    auto f = fs.OpenNew(name, &err);
    ASSERT_TRUE(f) << name << ": " << err;
    ASSERT_TRUE(f->WriteLine(name) && f->Close());
  }
  EXPECT_EQ(ScratchDir::Get("TM.MSG"), "reply\r\n");
  EXPECT_FALSE(std::filesystem::is_symlink("temp2"));
  EXPECT_EQ(ScratchDir::Get("temp2"), "temp2\r\n");
  EXPECT_EQ(ScratchDir::Get("VSIG.STT"), "vsig.stt\r\n") << "keeps the existing spelling";
  EXPECT_EQ(std::filesystem::hard_link_count("TM.MSG"), 1u);
  // The unlink step refuses a folder, so the call fails before anything is created.
  EXPECT_FALSE(fs.OpenNew("FOLDER", &err));
  EXPECT_EQ(err, "Is a directory");
  EXPECT_TRUE(std::filesystem::is_directory("Folder"));
}

TEST(PosixFileSystem, ReplaceWithCopyKeepsTheSourceItsModeAndTimes) {
  ScratchDir dir;
  ScratchDir::Put("TM.MSG", "reply\r\n");
  ScratchDir::Put("TM.BAK", "older backup\r\n");
  // Unlike the 0600 a staging file is created with, so the later check proves that the source's
  // mode was carried over.
  std::filesystem::permissions("TM.MSG", std::filesystem::perms(0640));
  // Far enough back that the moment of copying cannot pass for it. The times are set after the
  // bytes are written, since each write would renew them.
  auto when = std::filesystem::file_time_type::clock::now() - std::chrono::hours(50);
  std::filesystem::last_write_time("TM.MSG", when);
  std::filesystem::create_directory("Folder");
  PosixFileSystem fs;
  std::string err;
  ASSERT_TRUE(fs.ReplaceWithCopy("tm.msg", "TM.BAK", &err)) << err;
  ASSERT_TRUE(fs.SyncFolderOf("TM.BAK", &err)) << err;
  EXPECT_EQ(ScratchDir::Get("TM.MSG"), "reply\r\n");
  EXPECT_EQ(ScratchDir::Get("TM.BAK"), "reply\r\n");
  EXPECT_FALSE(std::filesystem::equivalent("TM.MSG", "TM.BAK")) << "a copy, not a link";
  EXPECT_EQ(std::filesystem::status("TM.BAK").permissions(), std::filesystem::perms(0640));
  EXPECT_EQ(std::filesystem::last_write_time("TM.BAK"), when);
  // Succeeds without staging anything, though the source is still opened and must be readable.
  EXPECT_TRUE(fs.ReplaceWithCopy("TM.MSG", "NUL", &err));

  // A target that cannot be replaced stays, and nothing is left beside it.
  EXPECT_FALSE(fs.ReplaceWithCopy("TM.MSG", "FOLDER", &err));
  EXPECT_EQ(err, "Is a directory");
  EXPECT_FALSE(fs.ReplaceWithCopy("absent", "TM.BAK", &err));
  EXPECT_EQ(err, "No such file or directory");
  EXPECT_EQ(ScratchDir::Get("TM.BAK"), "reply\r\n");
  EXPECT_EQ(fs.List("."), (std::vector<std::string>{"Folder", "TM.BAK", "TM.MSG"}));
}

// A copy prepared ahead is what the replacement puts in place while the
// source is unchanged; otherwise a copy of the source as it is then. One not
// taken goes with the work files.
TEST(PosixFileSystem, APreparedCopyServesOnlyWhileItsSourceIsUnchanged) {
  ScratchDir dir;
  ScratchDir::Put("TM.MSG", "reply\r\n");
  ScratchDir::Put("TM.BAK", "older backup\r\n");
  std::string err;
  {
    PosixFileSystem fs;
    // At 7 bytes the source is below the 1 MiB limit, so the copy is made within the call and no
    // thread starts.
    fs.PrepareCopy("TM.MSG", "TM.BAK");
    EXPECT_EQ(ScratchDir::Get("TM.BAK"), "older backup\r\n");
    ASSERT_TRUE(fs.ReplaceWithCopy("tm.msg", "tm.bak", &err)) << err;
    EXPECT_EQ(ScratchDir::Get("TM.BAK"), "reply\r\n");

    fs.PrepareCopy("TM.MSG", "TM.BAK");
    // The size goes from 7 to 14 bytes, so the recorded identity differs even if a coarse clock
    // leaves the modification time alike. The prepared copy is dropped and a new one made.
    ScratchDir::Put("TM.MSG", "edited reply\r\n");
    ASSERT_TRUE(fs.ReplaceWithCopy("TM.MSG", "TM.BAK", &err)) << err;
    EXPECT_EQ(ScratchDir::Get("TM.BAK"), "edited reply\r\n");

    fs.PrepareCopy("TM.MSG", "TM.BAK");
    fs.RemoveWorkFiles();
    EXPECT_EQ(fs.List("."), (std::vector<std::string>{"TM.BAK", "TM.MSG"}));
    // Prepared for one target and asked for another: the staging paths differ, so the first copy
    // is discarded, not left in the folder.
    fs.PrepareCopy("TM.MSG", "OTHER.BAK");
    ASSERT_TRUE(fs.ReplaceWithCopy("TM.MSG", "TM.BAK", &err)) << err;
    // Nothing takes this one; the destructor at the end of the block has to remove it.
    fs.PrepareCopy("TM.MSG", "TM.BAK");
  }
  EXPECT_EQ(ScratchDir::Get("TM.BAK"), "edited reply\r\n");
  EXPECT_EQ(PosixFileSystem().List("."), (std::vector<std::string>{"TM.BAK", "TM.MSG"}));

  // The copy lands beside its name, also when the run changes its folder
  // (the TmNice step) while the copy is made.
  const std::string big(8 << 20, 'x');
  ScratchDir::Put("TM.MSG", big);
  std::filesystem::create_directory("TMNICE");
  PosixFileSystem fs;
  fs.PrepareCopy("TM.MSG", "TM.BAK");
  ASSERT_TRUE(fs.ChangeDir("TMNICE", &err)) << err;
  ASSERT_TRUE(fs.ChangeDir("..", &err)) << err;
  ASSERT_TRUE(fs.ReplaceWithCopy("TM.MSG", "TM.BAK", &err)) << err;
  EXPECT_EQ(ScratchDir::Get("TM.BAK"), big);
  EXPECT_TRUE(fs.List("TMNICE").empty());
}

TEST(PosixFileSystem, CopyBesideIsAWorkFileUntilItTakesItsName) {
  ScratchDir dir;
  ScratchDir::Put("TM.MSG", "reply\r\n");
  ScratchDir::Put("tm.bak", "older backup\r\n");
  ScratchDir::Put("TM.NRJ", "older complete output\r\n");
  PosixFileSystem fs;
  std::string err;
  ASSERT_TRUE(fs.CopyBeside("TM.MSG", "TM.BAK", &err)) << err;
  ASSERT_TRUE(fs.CopyBeside("TM.MSG", "TM.NRJ", &err)) << err;
  EXPECT_EQ(ScratchDir::Get("tm.bak"), "older backup\r\n");
  // The rename of the staging name finds the copy, and lets it go.
  ASSERT_TRUE(fs.Rename(StagingName("TM.BAK"), "TM.BAK", &err)) << err;
  fs.RemoveWorkFiles();
  EXPECT_EQ(ScratchDir::Get("tm.bak"), "reply\r\n");
  EXPECT_EQ(ScratchDir::Get("TM.NRJ"), "older complete output\r\n");
  EXPECT_EQ(fs.List("."), (std::vector<std::string>{"TM.MSG", "TM.NRJ", "tm.bak"}));
}

TEST(PosixFileSystem, NulIsTheNullDevice) {
  ScratchDir dir;
  ScratchDir::Put("src", "data\r\n");
  PosixFileSystem fs;
  std::string err;
  auto w = fs.OpenWrite("nul", &err);
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->WriteLine("gone") && w->Close());
  auto r = fs.OpenRead("NUL", &err);
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->AtEnd());
  EXPECT_TRUE(fs.Copy("src", "NUL", &err)) << err;
  // Reading, writing and copying accept the null device; deleting it is refused with a reason.
  EXPECT_FALSE(fs.Delete("NUL", &err));
  // A file named "nul" or "NUL" here would mean that one of the calls took the name literally.
  EXPECT_EQ(fs.List("."), std::vector<std::string>{"src"});
}

TEST(PosixFileSystem, FailuresCarryTheSystemsReason) {
  ScratchDir dir;
  std::filesystem::create_directory("folder");
  PosixFileSystem fs;
  std::string err;
  EXPECT_FALSE(fs.OpenRead("TM.MSG", &err));
  EXPECT_EQ(err, "No such file or directory");
  EXPECT_FALSE(fs.OpenRead("FOLDER", &err));
  EXPECT_EQ(err, "Is a directory");
  EXPECT_FALSE(fs.Rename("absent", "x", &err));
  EXPECT_EQ(err, "No such file or directory");
  EXPECT_FALSE(fs.Delete("absent", &err));
  EXPECT_FALSE(fs.ChangeDir("absent", &err));
  // A NUL byte inside a name must not open the file named by the bytes before it.
  ScratchDir::Put("tag", "x");
  // The s suffix matters: a plain literal would be cut at the NUL on its way to the string_view
  // and simply name "tag".
  EXPECT_FALSE(fs.OpenRead("tag\0.txt"s, &err));
  EXPECT_EQ(err, "Invalid argument");
  EXPECT_FALSE(fs.Delete("tag\0"s, &err));
  EXPECT_EQ(fs.FileAttributes("tag\0"s), -1);
  EXPECT_TRUE(std::filesystem::exists("tag"));
  // Neither a FIFO nor a device such as /dev/zero is read as a file: the
  // first would wait for a writer for good, the second never end.
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  for (const char* odd : {"pipe", "/dev/zero"}) {
    EXPECT_FALSE(fs.OpenRead(odd, &err)) << odd;
    EXPECT_EQ(err, "Not a regular file") << odd;
    // The source is opened and refused before the target is touched, so no "copy" appears, as is
    // checked further down.
    EXPECT_FALSE(fs.Copy(odd, "copy", &err)) << odd;
    EXPECT_EQ(err, "Not a regular file") << odd;
    EXPECT_FALSE(fs.ReplaceWithCopy(odd, "tag", &err)) << odd;
  }
  // Nor is a FIFO with no reader waited for to write.
  EXPECT_FALSE(fs.OpenWrite("pipe", &err));
  // The text of ENXIO, which POSIX gives for a non-blocking open for writing when no one has the
  // FIFO open to read.
  EXPECT_EQ(err, "No such device or address");
  EXPECT_FALSE(std::filesystem::exists("copy"));
  // A write failure held in the buffer still surfaces, at the latest on Close.
  if (std::filesystem::exists("/dev/full")) {
    auto full = fs.OpenWrite("/dev/full", &err);
    ASSERT_TRUE(full) << err;
    // The result is left alone on purpose: a short line may fit the buffer and seem to succeed.
    // Close has to write it out, and the reason must still be there afterwards.
    full->WriteLine("lost");
    EXPECT_FALSE(full->Close());
    EXPECT_EQ(full->Error(), "No space left on device");
  }
}

TEST(PosixFileSystem, FileTableRemembersAnUntrappedWriteFailure) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  PosixFileSystem fs;
  FileTable files(fs);
  ASSERT_TRUE(files.OpenWrite(2, "/dev/full"));
  // Neither this call nor CloseAll is checked, as in a program that does not trap errors; the
  // table must keep the file's name and the reason past the closing.
  files.WriteLine(2, "x");
  files.CloseAll();
  ASSERT_TRUE(files.failure());
  EXPECT_EQ(files.failure()->file, "/dev/full");
  EXPECT_EQ(files.failure()->reason, "No space left on device");
}

TEST(PosixFileSystem, CopyDeleteChangeDirStatAndList) {
  ScratchDir dir;
  ScratchDir::Put("Code.uue", "begin 644 x\r\nend\r\n");
  ScratchDir::Put("Sub/Help.hlp", "h");
  PosixFileSystem fs;
  std::string err;
  ASSERT_TRUE(fs.Copy("CODE.UUE", "VLN2ATT.UUE", &err)) << err;
  EXPECT_EQ(ScratchDir::Get("VLN2ATT.UUE"), "begin 644 x\r\nend\r\n");
  // Onto itself (under another spelling) the copy must not empty the file.
  EXPECT_FALSE(fs.Copy("code.uue", "CODE.UUE", &err));
  EXPECT_EQ(ScratchDir::Get("Code.uue"), "begin 644 x\r\nend\r\n");
  EXPECT_FALSE(fs.Copy("absent", "x", &err));
  EXPECT_EQ(err, "No such file or directory");
  EXPECT_FALSE(std::filesystem::exists("x"));

  FileInfo info = fs.Stat("vln2att.uue");
  EXPECT_TRUE(info.exists);
  EXPECT_FALSE(info.directory);
  // 13 bytes for "begin 644 x" and 5 for "end", each with its CR LF.
  EXPECT_EQ(info.size, 18);
  EXPECT_TRUE(fs.Stat("SUB").directory);
  EXPECT_FALSE(fs.Stat("absent").exists);
  EXPECT_TRUE(fs.SetMode("VLN2ATT.UUE", 0600, &err));
  EXPECT_EQ(fs.Stat("VLN2ATT.UUE").mode, 0600u);

  EXPECT_EQ(fs.List("."), (std::vector<std::string>{"Code.uue", "Sub", "VLN2ATT.UUE"}));
  ASSERT_TRUE(fs.Delete("vln2att.uue", &err)) << err;
  // A drive letter with no separator after it leaves the name relative, so this enters Sub below
  // the current folder.
  ASSERT_TRUE(fs.ChangeDir("C:SUB", &err)) << err;
  // The system reports the current folder with links resolved, and the scratch folder may be
  // reached through one, so the expected path is made canonical too.
  EXPECT_EQ(fs.CurrentDir(), std::filesystem::canonical(dir.path()).string() + "/Sub");
  // An empty name lists the current folder, which by now is Sub.
  EXPECT_EQ(fs.List(""), std::vector<std::string>{"Help.hlp"});
}

// The current folder is asked once until the program changes it: the work
// files a signal removes are those of the folder the run is in.
TEST(PosixFileSystem, TheCurrentFolderFollowsEveryChangeOfIt) {
  ScratchDir dir;
  ScratchDir::Put("Sub/keep", "");
  const std::string top = std::filesystem::canonical(dir.path()).string();
  PosixFileSystem fs;
  std::string err;
  EXPECT_EQ(fs.CurrentDir(), top);
  ASSERT_TRUE(fs.ChangeDir("SUB", &err)) << err;
  EXPECT_EQ(fs.CurrentDir(), top + "/Sub");
  fs.HoldWorkFile("below");
  ScratchDir::Put("below", "");
  ASSERT_TRUE(fs.ReturnToDir(top, &err)) << err;
  EXPECT_EQ(fs.CurrentDir(), top);
  fs.HoldWorkFile("above");
  ScratchDir::Put("above", "");
  fs.RemoveWorkFiles();
  EXPECT_FALSE(std::filesystem::exists("Sub/below"));
  EXPECT_FALSE(std::filesystem::exists("above"));
  EXPECT_TRUE(std::filesystem::exists("Sub/keep"));
}

}  // namespace
}  // namespace velnor::platform
