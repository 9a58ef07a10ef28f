#include "platform/posix_text_file.h"

#include <fcntl.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/errno_text.h"
#include "platform/quiet_thread.h"

namespace velnor::platform {

namespace {

// Large enough that writing costs a system call per quarter megabyte, not
// per line.
constexpr size_t kBufferSize = 256 * 1024;
/// Reading takes at most this much at a time: the bytes a read brings are
/// still in the processor's cache when the lines are split, which makes each
/// read several times faster than one of a quarter megabyte.
constexpr size_t kReadSize = 64 * 1024;
/// A file to read up to this size is held whole once read, so that reading
/// it again from the start, or from a place read before, reads nothing.
constexpr size_t kKeepBytes = 1 << 20;
/// How much of a file being written goes to the disk in one background push.
constexpr std::int64_t kPushBytes = 4 << 20;

/// A buffer whose bytes are not cleared when it is made: reading and writing
/// fill them, and a large one is only touched as far as it is used.
class Bytes {
 public:
  void Allocate(size_t size) {
    data_.reset(new char[size]);
    size_ = size;
  }
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  size_t size() const { return size_; }
  char& operator[](size_t i) { return data_[i]; }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_ = 0;
};

/// Finds a text in bytes by the shift its window's last byte allows
/// (Horspool's rule), the shifts kept from one search to the next: a reply
/// is searched for the same line many times, each time from where the last
/// search stopped. Bytes that make it compare more than it passes over go to
/// the library's search, which stays linear in any bytes.
class TextSearch {
 public:
  void For(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    shift_.fill(text.size());
    for (size_t i = 0; i + 1 < text.size(); ++i)
      shift_[static_cast<unsigned char>(text[i])] = text.size() - 1 - i;
  }

  /// The first place of the text in `p[0..n)`, or null.
  const char* Find(const char* p, size_t n) const {
    const size_t m = text_.size();
    if (m < 4) return static_cast<const char*>(memmem(p, n, text_.data(), m));
    const char last = text_.back();
    size_t compared = 0;
    for (size_t i = 0; i + m <= n;) {
      const char c = p[i + m - 1];
      if (c == last) {
        if (std::memcmp(p + i, text_.data(), m - 1) == 0) return p + i;
        compared += m;
        if (compared > 2 * i + 4 * m)
          return static_cast<const char*>(memmem(p + i + 1, n - i - 1, text_.data(), m));
      }
      i += shift_[static_cast<unsigned char>(c)];
    }
    return nullptr;
  }

 private:
  std::string text_;
  std::array<size_t, 256> shift_{};
};

class PosixTextFile final : public TextFile {
 public:
  PosixTextFile(int fd, OpenMode mode, const struct stat& st)
      : fd_(fd),
        writing_(mode != OpenMode::kRead),
        regular_(S_ISREG(st.st_mode)),
        write_here_(!regular_),
        length_(static_cast<std::int64_t>(st.st_size)),
        written_(mode == OpenMode::kAppend ? length_ : 0),
        handed_over_(written_),
        pushed_(written_) {
    if (writing_) {
      out_.Allocate(kBufferSize);
      put_ = out_.data();
      put_end_ = put_ + kBufferSize;
    } else {
      // A small file needs no large buffer to clear and fault in.
      in_.Allocate(regular_ && static_cast<size_t>(length_) < kKeepBytes
                       ? std::max<size_t>(static_cast<size_t>(length_) + 1, 4096)
                       : kReadSize);
    }
  }
  ~PosixTextFile() override { Close(); }
  PosixTextFile(const PosixTextFile&) = delete;
  PosixTextFile& operator=(const PosixTextFile&) = delete;

  bool ReadLine(std::string& line) override {
    // The usual line ends in the buffer with a byte after its end, which
    // tells a CR LF from a lone CR: it is taken here, in a call that needs
    // few registers. Anything else goes the long way, and so does every call
    // on a file being written, whose read buffer stays empty.
    const size_t stop = NextLineEnd();
    if (stop + 1 >= end_) return ReadLineAcross(line);
    line.clear();
    line.append(in_.data() + begin_, stop - begin_);
    const size_t next = stop + 1 + (in_[stop] == '\r' && in_[stop + 1] == '\n');
    Consume(next - begin_);
    error_.clear();
    return true;
  }

  /// `ReadLine` where the line may run on into the next read, or none is left.
  [[gnu::noinline]] bool ReadLineAcross(std::string& line) {
    line.clear();
    error_.clear();
    if (writing_) return Fail(EBADF);
    bool partial = false;
    bool measured = false;
    for (;;) {
      if (begin_ == end_ && !Fill()) return error_.empty() && partial;
      const size_t stop = NextLineEnd();
      if (stop < end_) {
        const char ending = in_[stop];
        line.append(in_.data() + begin_, stop - begin_);
        Consume(stop + 1 - begin_);
        // CR LF is one line end, also when the LF starts the next buffer.
        if (ending == '\r' && (begin_ < end_ || Fill()) && in_[begin_] == '\n') Consume(1);
        return true;
      }
      line.append(in_.data() + begin_, end_ - begin_);
      Consume(end_ - begin_);
      partial = true;
      if (!measured && line.size() >= in_.size()) {
        ReserveLongLine(line);
        measured = true;
      }
    }
  }

  /// A search for the text itself, which is far faster than splitting the
  /// lines it skips; a line that runs on into the next read is read whole.
  bool SkipPastLine(std::string_view text) override {
    error_.clear();
    if (writing_) return Fail(EBADF);
    std::string spill;
    search_.For(text);
    for (;;) {
      if (begin_ == end_ && !Fill()) return false;
      // Reading is at the start of a line here.
      const char* p = in_.data();
      for (size_t from = begin_; from < end_;) {
        const char* hit = search_.Find(p + from, end_ - from);
        if (!hit) break;
        const size_t at = static_cast<size_t>(hit - p);
        const size_t after = at + text.size();
        const bool starts = at == begin_ || p[at - 1] == '\r' || p[at - 1] == '\n';
        if (starts && after < end_ && (p[after] == '\r' || p[after] == '\n')) {
          const char ending = p[after];
          Consume(after + 1 - begin_);
          if (ending == '\r' && (begin_ < end_ || Fill()) && in_[begin_] == '\n') Consume(1);
          return true;
        }
        from = at + 1;
      }
      // No line in the buffer is the text but perhaps the last, which may
      // go on in the next read: the lines before it are passed, it is read.
      size_t last = begin_;
      for (size_t i = end_; i-- > begin_;) {
        // An LF ends a line; so does a CR with no LF after it, but a CR as
        // the last byte may have its LF in the next read.
        if (p[i] == '\n' || (p[i] == '\r' && i + 1 < end_)) {
          last = i + 1;
          break;
        }
      }
      Consume(last - begin_);
      if (!ReadLine(spill)) return false;
      if (spill == text) return true;
    }
  }

  /// The usual line goes into the buffer by `PutLine`; this takes the one
  /// the buffer has no room for.
  bool WriteLine(std::string_view line) override { return Write(line) && Write("\r\n"); }

  bool Write(std::string_view bytes) override {
    if (!writing_ || fd_ < 0) return Fail(EBADF);
    if (bytes.size() >= kBufferSize) {
      if (!Flush()) return false;
      written_ += static_cast<std::int64_t>(bytes.size());
      return WriteAll(bytes);
    }
    if (OutUsed() + bytes.size() > kBufferSize && !HandOver()) return false;
    if (!bytes.empty()) std::memcpy(put_, bytes.data(), bytes.size());
    put_ += bytes.size();
    return true;
  }

  /// True at the end of the file, and on a failure to read, which `Error()`
  /// then names.
  bool AtEnd() override {
    if (writing_) return true;
    error_.clear();
    return begin_ == end_ && !Fill();
  }

  std::int64_t Length() override {
    // A file being read does not change meanwhile: its length was taken at
    // the open, and the progress bar asks for it after every line written.
    if (!writing_) return std::max(length_, consumed_);
    if (!Flush()) return 0;
    struct stat st {};
    if (fstat(fd_, &st) != 0) {
      Fail(errno);
      return 0;
    }
    return static_cast<std::int64_t>(st.st_size);
  }

  std::int64_t Position() override {
    return writing_ ? written_ + static_cast<std::int64_t>(OutUsed()) : consumed_;
  }

  bool Rewind() override {
    if (!writing_) return Seek(0);
    if (!Flush()) return false;
    if (lseek(fd_, 0, SEEK_SET) < 0) return Fail(errno);
    begin_ = end_ = 0;
    next_lf_ = next_cr_ = kUnknown;
    eof_ = false;
    consumed_ = written_ = handed_over_ = pushed_ = 0;
    return true;
  }

  bool Seek(std::int64_t position) override {
    if (writing_) return Fail(EBADF);
    next_lf_ = next_cr_ = kUnknown;
    // Back (or on) into what the buffer holds: nothing to read again. The
    // file's own position stays behind the buffer, where reading goes on.
    if (position >= buffer_start_ && position <= buffer_start_ + static_cast<std::int64_t>(end_)) {
      begin_ = static_cast<size_t>(position - buffer_start_);
      consumed_ = position;
      return true;
    }
    if (lseek(fd_, position, SEEK_SET) < 0) return Fail(errno);
    buffer_start_ = position;
    begin_ = end_ = 0;
    next_lf_ = next_cr_ = kUnknown;
    eof_ = false;
    consumed_ = position;
    return true;
  }

  bool Sync() override {
    if (!writing_) return true;
    if (!Flush() || !JoinPush()) return false;
    // Devices and pipes cannot be synced; that is no failure of the write.
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) return Fail(errno);
    return true;
  }

  bool StartSync() override {
    if (!writing_) return true;
    if (!Flush()) return false;
#ifdef SYNC_FILE_RANGE_WRITE
    if (regular_) sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);  // a hint only
#endif
    return true;
  }

  bool Settle() override {
    return Drain();
  }

  bool Close() override {
    if (fd_ < 0) return error_.empty();
    bool ok = !writing_ || Flush();
    StopWriter();
    if (!JoinPush()) ok = false;
    if (close(fd_) != 0 && ok) ok = Fail(errno);
    fd_ = -1;
    put_end_ = put_;  // every later line goes to `Write`, which refuses it
    return ok;
  }

  const std::string& Error() const override {
    return error_;
  }

 private:
  bool Fail(int errnum) {
    error_ = ErrnoText(errnum);
    return false;
  }

  /// Reads more once the buffer's bytes are all taken; false at the end of
  /// the file or on a failure. The bytes read before stay while there is room
  /// behind them.
  bool Fill() {
    if (eof_ || fd_ < 0) return false;
    if (end_ == in_.size()) {
      buffer_start_ += static_cast<std::int64_t>(end_);
      begin_ = end_ = 0;
    }
    for (;;) {
      ssize_t n = read(fd_, in_.data() + end_, std::min(kReadSize, in_.size() - end_));
      if (n > 0) {
        begin_ = end_;
        end_ += static_cast<size_t>(n);
        next_lf_ = next_cr_ = kUnknown;
        return true;
      }
      if (n == 0) {
        eof_ = true;
        return false;
      }
      if (errno != EINTR) return Fail(errno);
    }
  }

  /// The index of the first CR or LF from `begin_` on, or `end_`.
  size_t NextLineEnd() {
#if defined(__SSE2__)
    // One pass over the bytes, sixteen at a time: a line of text is short,
    // so a search for each of the two characters costs twice the calls.
    const char* p = in_.data();
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    size_t i = begin_;
    // Thirty-two bytes a step, which takes the usual line in two.
    for (; i + 32 <= end_; i += 32) {
      const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16));
      const unsigned hits =
          static_cast<unsigned>(
              _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(low, cr), _mm_cmpeq_epi8(low, lf)))) |
          static_cast<unsigned>(
              _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(high, cr), _mm_cmpeq_epi8(high, lf))))
              << 16;
      if (hits != 0) return i + static_cast<size_t>(__builtin_ctz(hits));
    }
    for (; i + 16 <= end_; i += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      const int hits =
          _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
      if (hits != 0) return i + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
    }
    for (; i < end_; ++i)
      if (p[i] == '\r' || p[i] == '\n') return i;
    return end_;
#else
    return std::min(Next('\n', next_lf_), Next('\r', next_cr_));
#endif
  }

  /// The index of the next `c` from `begin_` on, or `end_`. The answer is
  /// kept until reading passes it, so a buffer of many short lines that end
  /// in only one of CR and LF is searched once for the other, not per line.
  size_t Next(char c, size_t& cached) {
    if (cached != kUnknown && cached >= begin_) return cached;
    const char* start = in_.data() + begin_;
    const void* hit = std::memchr(start, c, end_ - begin_);
    cached = hit ? begin_ + static_cast<size_t>(static_cast<const char*>(hit) - start) : end_;
    return cached;
  }

  void Consume(size_t n) {
    begin_ += n;
    consumed_ += static_cast<std::int64_t>(n);
  }

  /// A line longer than the buffer is measured ahead of the reading, so that
  /// it is held once at its size rather than grown by doubling, which takes up
  /// to twice its size. The whole buffer has been taken, so it serves for the
  /// look ahead. A pipe cannot be looked ahead in; the line then just grows.
  void ReserveLongLine(std::string& line) {
    std::int64_t rest = 0;
    for (;;) {
      ssize_t n = pread(fd_, in_.data(), in_.size(), consumed_ + rest);
      if (n <= 0) break;
      const size_t got = static_cast<size_t>(n);
      const char* p = in_.data();
      size_t stop = got;
      for (char c : {'\n', '\r'})
        if (const void* hit = std::memchr(p, c, stop))
          stop = static_cast<size_t>(static_cast<const char*>(hit) - p);
      rest += static_cast<std::int64_t>(stop);
      if (stop < got) break;
    }
    // The look ahead took the buffer: what it held is gone.
    buffer_start_ += static_cast<std::int64_t>(end_);
    begin_ = end_ = 0;
    const size_t size = line.size() + static_cast<size_t>(rest);
    if (size <= line.capacity()) return;
    // reserve() on a grown string may round up to twice its capacity.
    std::string exact;
    exact.reserve(size);
    exact.append(line);
    line.swap(exact);
  }

  bool WriteAll(std::string_view bytes) {
    const int errnum = WriteOut(bytes);
    return errnum == 0 || Fail(errnum);
  }

  /// Hands the bytes to the system; 0, or the reason it failed. Either thread
  /// may call it, never both at once.
  int WriteOut(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      bytes.remove_prefix(static_cast<size_t>(n));
      handed_over_ += n;
    }
    PushInBackground();
    return 0;
  }

  /// A full buffer of a regular file goes to a thread of its own to be
  /// written while the run fills the other: writing it costs about as much
  /// as producing it. One buffer at a time is written, so memory stays at
  /// two buffers, and the calls on the file come in the order they would
  /// from here. A failure is reported here at the next buffer full, or by
  /// `Drain`; a pipe or device (whose writes may raise a signal) is written
  /// here.
  bool HandOver() {
    const size_t used = OutUsed();
    if (used == 0) return true;
    if (write_here_ || (!writer_.joinable() && !StartWriter())) return Flush();
    std::unique_lock<std::mutex> lock(writer_mutex_);
    writer_idle_.wait(lock, [this] { return pending_ == 0; });
    if (const int errnum = std::exchange(writer_error_, 0); errnum != 0) {
      EmptyBuffer();
      return Fail(errnum);
    }
    written_ += static_cast<std::int64_t>(used);
    std::swap(out_, spare_);
    put_ = out_.data();
    put_end_ = put_ + kBufferSize;
    pending_ = used;
    const bool asleep = writer_asleep_;
    lock.unlock();
    if (asleep) writer_busy_.notify_one();
    return true;
  }

  bool StartWriter() {
    try {
      spare_.Allocate(kBufferSize);
      writer_ = StartQuietThread([this] { WriteHandedOver(); });
      return true;
    } catch (const std::exception&) {
      write_here_ = true;  // no thread or memory to spare: written here
      return false;
    }
  }

  /// The writing thread: each buffer handed over, until the file is closed.
  /// It looks for the next buffer now and then before it sleeps until woken:
  /// the next one comes within a millisecond or so, and a wake-up at every
  /// buffer would cost the run a system call each (and on a virtual machine
  /// far more).
  void WriteHandedOver() {
    constexpr int kLooks = 20;
    constexpr timespec kLookEvery{0, 50 * 1000};
    for (;;) {
      for (int i = 0; i < kLooks && pending_ == 0 && !stopping_; ++i)
        nanosleep(&kLookEvery, nullptr);
      std::unique_lock<std::mutex> lock(writer_mutex_);
      writer_asleep_ = true;
      writer_busy_.wait(lock, [this] { return pending_ != 0 || stopping_; });
      writer_asleep_ = false;
      const size_t bytes = pending_;
      if (bytes == 0) return;
      lock.unlock();
      const int errnum = WriteOut(std::string_view(spare_.data(), bytes));
      lock.lock();
      writer_error_ = errnum;
      pending_ = 0;
      writer_idle_.notify_one();
    }
  }

  /// Waits until the buffer handed over is written; false (with the
  /// reason) when that failed.
  bool Drain() {
    if (!writer_.joinable()) return true;
    std::unique_lock<std::mutex> lock(writer_mutex_);
    writer_idle_.wait(lock, [this] { return pending_ == 0; });
    const int errnum = std::exchange(writer_error_, 0);
    return errnum == 0 || Fail(errnum);
  }

  void StopWriter() {
    if (!writer_.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(writer_mutex_);
      stopping_ = true;
    }
    writer_busy_.notify_one();
    writer_.join();
  }

  /// A large file is pushed to the disk in the background while it is
  /// written, every few megabytes, so that the sync at its end waits only for
  /// the last part: making data durable can cost as much as producing it. One
  /// push at a time; a push that fails makes the sync (or the close) fail.
  void PushInBackground() {
    if (!regular_ || pushing_ || handed_over_ - pushed_ < kPushBytes) return;
    if (push_.joinable()) push_.join();
    // A push that failed is kept for the sync to report: a later one on the
    // same file would not be told of it again.
    if (push_error_ != 0) return;
    pushed_ = handed_over_;
    pushing_ = true;
    try {
      push_ = StartQuietThread([this] {
        if (fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) push_error_ = errno;
        pushing_ = false;
      });
    } catch (const std::system_error&) {
      pushing_ = false;  // no thread to spare: the sync at the end does it all
    }
  }

  /// Waits for a push under way; false (with the reason) when one failed.
  bool JoinPush() {
    if (push_.joinable()) push_.join();
    if (push_error_ == 0) return true;
    int errnum = push_error_;
    push_error_ = 0;
    return Fail(errnum);
  }

  /// Hands everything written to the system: the buffer handed over first,
  /// then what is left, from here. Nothing more is written after a failure.
  bool Flush() {
    bool ok = Drain();
    if (ok && OutUsed() != 0) ok = WriteAll(std::string_view(out_.data(), OutUsed()));
    EmptyBuffer();
    return ok;
  }

  /// The bytes in the buffer, not yet handed over.
  size_t OutUsed() const {
    return static_cast<size_t>(put_ - out_.data());
  }

  /// Drops what the buffer holds, written or not: it counts as written.
  void EmptyBuffer() {
    written_ += static_cast<std::int64_t>(OutUsed());
    put_ = out_.data();
  }

  int fd_;
  bool writing_;
  bool regular_;
  /// Written from the caller's thread only: not a regular file, or no thread
  /// to write it.
  bool write_here_;
  static constexpr size_t kUnknown = static_cast<size_t>(-1);

  Bytes in_;
  TextSearch search_;
  /// Where in the file the buffer's first byte is.
  std::int64_t buffer_start_ = 0;
  size_t begin_ = 0;
  size_t end_ = 0;
  /// The next LF and CR found in the buffer, for the search without SSE2.
  size_t next_lf_ = kUnknown;
  size_t next_cr_ = kUnknown;
  bool eof_ = false;
  /// The size at the open, for a file being read.
  std::int64_t length_;
  std::int64_t consumed_ = 0;
  /// The bytes of the buffer filled so far end at `put_`.
  Bytes out_;
  /// The bytes written before those the buffer holds.
  std::int64_t written_;
  /// The bytes the system has, and how many of them a push has taken.
  std::int64_t handed_over_;
  std::int64_t pushed_;
  std::thread push_;
  std::atomic<bool> pushing_ = false;
  int push_error_ = 0;  ///< read only once the push is joined
  /// The writing thread and what it shares with this one, changed under the
  /// mutex: the bytes of `spare_` it is to write (0 once written), the reason
  /// the last write failed, whether it sleeps until woken. While it writes,
  /// it alone touches the push and the count of bytes handed over.
  std::thread writer_;
  std::mutex writer_mutex_;
  std::condition_variable writer_busy_;
  std::condition_variable writer_idle_;
  Bytes spare_;
  std::atomic<size_t> pending_ = 0;  ///< also looked at without the mutex
  std::atomic<bool> stopping_ = false;
  int writer_error_ = 0;
  bool writer_asleep_ = false;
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
  bool Seek(std::int64_t) override { return true; }
  bool Sync() override { return true; }
  bool StartSync() override { return true; }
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

/// The descriptor just opened (without waiting) at `path`, checked and made
/// to wait again; -1, closed, with the reason in `err`, when it is a folder or
/// a file to read that is neither a regular file nor /dev/null.
int Checked(int fd, const std::string& path, bool to_read, struct stat* st, std::string* err) {
  if (fd < 0) return FailWith(errno, err), -1;
  int errnum = 0;
  std::string reason;
  if (fstat(fd, st) != 0)
    errnum = errno;
  else if (S_ISDIR(st->st_mode))
    errnum = EISDIR;
  else if (to_read && !S_ISREG(st->st_mode) && path != "/dev/null")
    reason = "Not a regular file";
  // Reading and writing a regular file never waits, whatever the flag says.
  else if (!S_ISREG(st->st_mode) && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
    errnum = errno;
  if (errnum == 0 && reason.empty()) return fd;
  close(fd);
  if (errnum != 0)
    FailWith(errnum, err);
  else if (err)
    *err = reason;
  return -1;
}

}  // namespace

int OpenToRead(const std::string& path, struct stat* st, std::string* err) {
  return Checked(open(path.c_str(), OpenFlags(OpenMode::kRead) | O_NONBLOCK), path, true, st, err);
}

std::unique_ptr<TextFile> OpenTextFile(const std::string& path, OpenMode mode, std::string* err) {
  // Not waiting at the open: a FIFO with no writer (or, to write, no reader)
  // would hold the run up for good.
  struct stat st {};
  int fd = open(path.c_str(), OpenFlags(mode) | O_NONBLOCK, 0666);
  // A file this open made is the caller's only once it is handed over.
  const bool made = fd >= 0 && mode == OpenMode::kCreate;
  fd = Checked(fd, path, mode == OpenMode::kRead, &st, err);
  if (fd < 0 && made) unlink(path.c_str());
  return fd < 0 ? nullptr : std::make_unique<PosixTextFile>(fd, mode, st);
}

std::unique_ptr<TextFile> OpenNullFile() {
  return std::make_unique<NullTextFile>();
}

}  // namespace velnor::platform
