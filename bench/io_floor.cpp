// The I/O floor of a processing run: what the files of a run cost when
// nothing is processed. Run in a folder holding TM.MSG and VELNOR.CFG, as
// velnor2 is; it reads the settings, copies the reply to the backup's staging
// name, reads the reply in 64 KB reads and writes each piece to the new reply
// ("temp2") and to the complete output's staging name, writes the signal
// file, syncs them all, renames them into place in the order a run does and
// syncs the folder. What is left is the same set of files a run leaves, each
// output a copy of the reply.
//
//   io_floor            exit status 0, or 1 with the failing step on stderr

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void Die(const char* what) {
  std::fprintf(stderr, "io_floor: %s: %s\n", what, std::strerror(errno));
  std::exit(1);
}

int Create(const char* name, int mode) {
  unlink(name);
  int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) Die(name);
  return fd;
}

void WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0) Die("write");
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void Sync(int fd, const char* name) {
  if (fsync(fd) != 0) Die(name);
  if (close(fd) != 0) Die(name);
}

}  // namespace

int main() {
  constexpr size_t kChunk = 64 * 1024;
  std::vector<char> buffer(kChunk);

  int config = open("VELNOR.CFG", O_RDONLY | O_CLOEXEC);
  if (config < 0) Die("VELNOR.CFG");
  while (read(config, buffer.data(), kChunk) > 0) {
  }
  close(config);

  int reply = open("TM.MSG", O_RDONLY | O_CLOEXEC);
  if (reply < 0) Die("TM.MSG");
  struct stat st {};
  if (fstat(reply, &st) != 0) Die("TM.MSG");

  // The backup is copied first, so that the disk writes it meanwhile.
  int backup = Create(".velnor2-new-TM.BAK", 0600);
  off_t from = 0;
  while (from < st.st_size) {
    ssize_t n =
        copy_file_range(reply, &from, backup, nullptr, static_cast<size_t>(st.st_size - from), 0);
    if (n < 0) Die("copy_file_range");
    if (n == 0) break;
  }
  sync_file_range(backup, 0, 0, SYNC_FILE_RANGE_WRITE);

  int work = Create("temp2", 0666);
  int complete = Create(".velnor2-new-TM.NRJ", 0666);
  for (;;) {
    ssize_t n = read(reply, buffer.data(), kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Die("read");
    if (n == 0) break;
    WriteAll(work, buffer.data(), static_cast<size_t>(n));
    WriteAll(complete, buffer.data(), static_cast<size_t>(n));
  }
  close(reply);
  sync_file_range(work, 0, 0, SYNC_FILE_RANGE_WRITE);
  sync_file_range(complete, 0, 0, SYNC_FILE_RANGE_WRITE);

  int signal = Create(".velnor2-new-VSIG.STT", 0666);
  static const char kSignal[] = "1-Jan-27\r\n00:00:00\r\n";
  WriteAll(signal, kSignal, sizeof kSignal - 1);
  Sync(signal, "VSIG.STT");
  Sync(work, "temp2");
  Sync(complete, "TM.NRJ");
  Sync(backup, "TM.BAK");

  if (rename(".velnor2-new-TM.BAK", "TM.BAK") != 0) Die("rename TM.BAK");
  if (rename("temp2", "TM.MSG") != 0) Die("rename TM.MSG");
  if (rename(".velnor2-new-VSIG.STT", "VSIG.STT") != 0) Die("rename VSIG.STT");
  if (rename(".velnor2-new-TM.NRJ", "TM.NRJ") != 0) Die("rename TM.NRJ");
  int folder = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0 || fsync(folder) != 0) Die("folder");
  close(folder);
  return 0;
}
