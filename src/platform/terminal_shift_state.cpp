#include "platform/terminal_shift_state.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>
#if defined(__linux__)
#include <linux/input.h>
#include <linux/tiocl.h>
#endif

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace velnor::platform {

namespace {

// Kernel key codes and the console's shift-state bit numbers; fixed by the
// kernel's user interface.
constexpr int kKeyLeftCtrl = 29;
constexpr int kKeyLeftShift = 42;
constexpr int kKeyRightShift = 54;
constexpr int kKeyRightCtrl = 97;
constexpr int kKeyA = 30;
constexpr int kKeyCodes = 768;

bool BitSet(const unsigned char* bits, std::size_t size, int index) {
  std::size_t byte = static_cast<std::size_t>(index) / 8;
  return byte < size && (bits[byte] >> (index % 8)) & 1;
}

// Xlib ends the process when the server connection breaks, unless an I/O
// error handler and (libX11 1.7 and later) an exit handler both return.
int IgnoreIoError(void*) {
  return 0;
}

/// libX11, opened at run time so that the program needs no X libraries.
class X11Keymap {
 public:
  ~X11Keymap() {
    if (display_ && !lost_) close_(display_);
    if (lib_) dlclose(lib_);
  }

  bool Open() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) return false;
    lib_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!lib_) return false;
    open_ = reinterpret_cast<OpenFn>(dlsym(lib_, "XOpenDisplay"));
    close_ = reinterpret_cast<CloseFn>(dlsym(lib_, "XCloseDisplay"));
    query_ = reinterpret_cast<QueryFn>(dlsym(lib_, "XQueryKeymap"));
    auto to_code = reinterpret_cast<KeysymFn>(dlsym(lib_, "XKeysymToKeycode"));
    if (!open_ || !close_ || !query_ || !to_code) return false;
    display_ = open_(nullptr);
    if (!display_) return false;
    if (auto set_handler = reinterpret_cast<SetIoErrorFn>(dlsym(lib_, "XSetIOErrorHandler")))
      set_handler(IgnoreIoError);
    if (auto set_exit = reinterpret_cast<SetIoExitFn>(dlsym(lib_, "XSetIOErrorExitHandler")))
      set_exit(display_, &X11Keymap::ConnectionLost, this);
    left_shift_ = to_code(display_, 0xffe1);   // the keysyms Shift_L, Shift_R,
    right_shift_ = to_code(display_, 0xffe2);  // Control_L and Control_R
    left_ctrl_ = to_code(display_, 0xffe3);
    right_ctrl_ = to_code(display_, 0xffe4);
    return true;
  }

  int Query() {
    if (lost_) return 0;
    // A keymap query is a round trip to the server and the driver asks after
    // every input line: an answer younger than 10 ms serves again.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::int64_t ms = static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    if (asked_ && ms - last_ms_ < 10) return last_;
    unsigned char keys[32] = {};
    query_(display_, reinterpret_cast<char*>(keys));
    // A failed query leaves the keymap undefined: the server is gone for good.
    if (lost_) return last_ = 0;
    int bits = 0;
    if (Held(keys, left_shift_)) bits |= kLeftShift;
    if (Held(keys, right_shift_)) bits |= kRightShift;
    if (Held(keys, left_ctrl_) || Held(keys, right_ctrl_)) bits |= kCtrl;
    asked_ = true;
    last_ms_ = ms;
    last_ = bits;
    return bits;
  }

 private:
  using OpenFn = void* (*)(const char*);
  using CloseFn = int (*)(void*);
  using QueryFn = int (*)(void*, char*);
  using KeysymFn = unsigned char (*)(void*, unsigned long);
  using SetIoErrorFn = void* (*)(int (*)(void*));
  using SetIoExitFn = void (*)(void*, void (*)(void*, void*), void*);

  /// The display is dead from here on; queries answer "no key held".
  static void ConnectionLost(void*, void* self) { static_cast<X11Keymap*>(self)->lost_ = true; }

  static bool Held(const unsigned char* keys, unsigned char code) {
    return code != 0 && BitSet(keys, 32, code);
  }

  void* lib_ = nullptr;
  void* display_ = nullptr;
  OpenFn open_ = nullptr;
  CloseFn close_ = nullptr;
  QueryFn query_ = nullptr;
  unsigned char left_shift_ = 0, right_shift_ = 0, left_ctrl_ = 0, right_ctrl_ = 0;
  bool lost_ = false;
  bool asked_ = false;
  std::int64_t last_ms_ = 0;
  int last_ = 0;
};

}  // namespace

int ShiftBitsFromConsole(unsigned char state) {
  constexpr int kShift = 1 << 0, kControl = 1 << 2, kShiftL = 1 << 4, kShiftR = 1 << 5,
                kCtrlL = 1 << 6, kCtrlR = 1 << 7;
  int bits = 0;
  if (state & kShiftL) bits |= kLeftShift;
  if (state & kShiftR) bits |= kRightShift;
  if ((state & kShift) && !(state & (kShiftL | kShiftR))) bits |= kLeftShift;
  if (state & (kControl | kCtrlL | kCtrlR)) bits |= kCtrl;
  return bits;
}

int ShiftBitsFromKeyArray(const unsigned char* bits, std::size_t size) {
  int out = 0;
  if (BitSet(bits, size, kKeyLeftShift)) out |= kLeftShift;
  if (BitSet(bits, size, kKeyRightShift)) out |= kRightShift;
  if (BitSet(bits, size, kKeyLeftCtrl) || BitSet(bits, size, kKeyRightCtrl)) out |= kCtrl;
  return out;
}

struct TerminalShiftState::Sources {
  enum class Kind { kUnprobed, kNone, kConsole, kInput, kX11 };

  explicit Sources(int fd) : tty(fd) {}
  ~Sources() {
    for (int fd : keyboards) close(fd);
  }

  /// The console's answer, or -1 when the terminal is no virtual console.
  int AskConsole() const {
#if defined(__linux__)
    char request = TIOCL_GETSHIFTSTATE;
    if (ioctl(tty, TIOCLINUX, &request) == 0)
      return ShiftBitsFromConsole(static_cast<unsigned char>(request));
#endif
    return -1;
  }

  /// Keeps open every input device the user may read that has Shift, Ctrl
  /// and letter keys.
  void OpenKeyboards() {
#if defined(__linux__)
    DIR* d = opendir("/dev/input");
    if (!d) return;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name.rfind("event", 0) != 0) continue;
      int fd = open(("/dev/input/" + name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      unsigned char caps[kKeyCodes / 8] = {};
      if (ioctl(fd, EVIOCGBIT(EV_KEY, sizeof caps), caps) >= 0 &&
          BitSet(caps, sizeof caps, kKeyLeftShift) && BitSet(caps, sizeof caps, kKeyLeftCtrl) &&
          BitSet(caps, sizeof caps, kKeyA))
        keyboards.push_back(fd);
      else
        close(fd);
    }
    closedir(d);
#endif
  }

  int AskKeyboards() const {
    int bits = 0;
#if defined(__linux__)
    for (int fd : keyboards) {
      unsigned char state[kKeyCodes / 8] = {};
      if (ioctl(fd, EVIOCGKEY(sizeof state), state) >= 0)
        bits |= ShiftBitsFromKeyArray(state, sizeof state);
    }
#endif
    return bits;
  }

  /// The answer of the source, chosen at the first query.
  [[gnu::noinline]] int Ask() {
    if (kind == Kind::kUnprobed) Choose();
    switch (kind) {
      case Kind::kConsole: {
        int bits = AskConsole();
        return bits < 0 ? 0 : bits;
      }
      case Kind::kInput:
        return AskKeyboards();
      case Kind::kX11:
        return x11.Query();
      default:
        return 0;
    }
  }

  void Choose() {
    kind = Kind::kNone;
    // Headless runs (no terminal on either side) take every default.
    if (!isatty(tty) || !isatty(STDOUT_FILENO)) return;
    if (AskConsole() >= 0) {
      kind = Kind::kConsole;
      return;
    }
    OpenKeyboards();
    if (!keyboards.empty()) {
      kind = Kind::kInput;
      return;
    }
    if (x11.Open()) kind = Kind::kX11;
  }

  int tty;
  Kind kind = Kind::kUnprobed;
  std::vector<int> keyboards;
  X11Keymap x11;
};

TerminalShiftState::TerminalShiftState(int tty) : sources_(std::make_unique<Sources>(tty)) {}
TerminalShiftState::~TerminalShiftState() = default;

int TerminalShiftState::Query() {
  // The run asks after every line it reads: with no source (headless, as a
  // rule) the answer is given before any of the work of asking one.
  if (sources_->kind == Sources::Kind::kNone) return 0;
  return sources_->Ask();
}

}  // namespace velnor::platform
