#include "platform/posix_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/errno_text.h"

namespace velnor::platform {

namespace {

// Large enough that reading and writing cost a system call per quarter
// megabyte, not per line.
constexpr size_t kBufferSize = 256 * 1024;

class PosixTextFile final : public TextFile {
 public:
  PosixTextFile(int fd, OpenMode mode, std::int64_t start)
      : fd_(fd), writing_(mode != OpenMode::kRead), written_(start) {
    if (writing_)
      out_.reserve(kBufferSize);
    else
      in_.resize(kBufferSize);
  }
  ~PosixTextFile() override { Close(); }
  PosixTextFile(const PosixTextFile&) = delete;
  PosixTextFile& operator=(const PosixTextFile&) = delete;

  bool ReadLine(std::string& line) override {
    line.clear();
    error_.clear();
    if (writing_) return Fail(EBADF);
    bool partial = false;
    for (;;) {
      if (begin_ == end_ && !Fill()) return error_.empty() && partial;
      const char* start = in_.data() + begin_;
      size_t avail = end_ - begin_;
      if (const void* lf = std::memchr(start, '\n', avail)) {
        size_t n = static_cast<size_t>(static_cast<const char*>(lf) - start);
        line.append(start, n);
        begin_ += n + 1;
        consumed_ += static_cast<std::int64_t>(n + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      line.append(start, avail);
      partial = true;
      begin_ = end_;
      consumed_ += static_cast<std::int64_t>(avail);
    }
  }

  bool WriteLine(std::string_view line) override { return Write(line) && Write("\r\n"); }

  bool Write(std::string_view bytes) override {
    if (!writing_ || fd_ < 0) return Fail(EBADF);
    if (out_.size() + bytes.size() > kBufferSize && !Flush()) return false;
    written_ += static_cast<std::int64_t>(bytes.size());
    if (bytes.size() >= kBufferSize) return WriteAll(bytes);
    out_.append(bytes);
    return true;
  }

  bool AtEnd() override {
    if (writing_) return true;
    return begin_ == end_ && !Fill();
  }

  std::int64_t Length() override {
    if (writing_ && !Flush()) return 0;
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
      Fail(errno);
      return 0;
    }
    return static_cast<std::int64_t>(st.st_size);
  }

  std::int64_t Position() override { return writing_ ? written_ : consumed_; }

  bool Rewind() override {
    if (writing_ && !Flush()) return false;
    if (lseek(fd_, 0, SEEK_SET) < 0) return Fail(errno);
    begin_ = end_ = 0;
    eof_ = false;
    consumed_ = written_ = 0;
    return true;
  }

  bool Sync() override {
    if (!writing_) return true;
    if (!Flush()) return false;
    // Devices and pipes cannot be synced; that is no failure of the write.
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return Fail(errno);
    return true;
  }

  bool Close() override {
    if (fd_ < 0) return error_.empty();
    bool ok = !writing_ || Flush();
    if (close(fd_) != 0 && ok) ok = Fail(errno);
    fd_ = -1;
    return ok;
  }

  const std::string& Error() const override { return error_; }

 private:
  bool Fail(int errnum) {
    error_ = ErrnoText(errnum);
    return false;
  }

  /// Refills the read buffer; false at the end of the file or on a failure.
  bool Fill() {
    if (eof_ || fd_ < 0) return false;
    for (;;) {
      ssize_t n = read(fd_, in_.data(), in_.size());
      if (n > 0) {
        begin_ = 0;
        end_ = static_cast<size_t>(n);
        return true;
      }
      if (n == 0) {
        eof_ = true;
        return false;
      }
      if (errno != EINTR) return Fail(errno);
    }
  }

  bool WriteAll(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return Fail(errno);
      }
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }

  bool Flush() {
    if (out_.empty()) return true;
    bool ok = WriteAll(out_);
    out_.clear();
    return ok;
  }

  int fd_;
  bool writing_;
  std::vector<char> in_;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool eof_ = false;
  std::int64_t consumed_ = 0;
  std::string out_;
  std::int64_t written_;
  std::string error_;
};

class NullTextFile final : public TextFile {
 public:
  bool ReadLine(std::string& line) override {
    line.clear();
    return false;
  }
  bool WriteLine(std::string_view) override { return true; }
  bool Write(std::string_view) override { return true; }
  bool AtEnd() override { return true; }
  std::int64_t Length() override { return 0; }
  std::int64_t Position() override { return 0; }
  bool Rewind() override { return true; }
  bool Sync() override { return true; }
  bool Close() override { return true; }
  const std::string& Error() const override { return error_; }

 private:
  std::string error_;
};

int OpenFlags(OpenMode mode) {
  int common = O_CLOEXEC | O_NOCTTY;
  switch (mode) {
    case OpenMode::kRead:
      return O_RDONLY | common;
    case OpenMode::kWrite:
      return O_WRONLY | O_CREAT | O_TRUNC | common;
    case OpenMode::kAppend:
      return O_WRONLY | O_CREAT | O_APPEND | common;
    case OpenMode::kCreate:
      return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | common;
  }
  return O_RDONLY | common;
}

}  // namespace

std::unique_ptr<TextFile> OpenTextFile(const std::string& path, OpenMode mode, std::string* err) {
  int fd = open(path.c_str(), OpenFlags(mode), 0666);
  if (fd < 0) {
    FailWith(errno, err);
    return nullptr;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    int errnum = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(fd);
    FailWith(errnum, err);
    return nullptr;
  }
  std::int64_t start = mode == OpenMode::kAppend ? static_cast<std::int64_t>(st.st_size) : 0;
  return std::make_unique<PosixTextFile>(fd, mode, start);
}

std::unique_ptr<TextFile> OpenNullFile() {
  return std::make_unique<NullTextFile>();
}

}  // namespace velnor::platform
