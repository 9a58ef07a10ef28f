// Whole processing runs over generated replies, settings, folders and keys.
// Whatever the input, the run must end without undefined behaviour (the debug
// build's sanitizers watch), and either put a complete new reply in place,
// the old one kept as the backup (exit 0), or leave the old one byte for byte
// as it was (exit 1; only a step after the replacement, which the run
// reports, may fail once the new reply stands). Every case comes from a fixed
// seed, so a failure names the seed that reproduces it.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/run_context.h"
#include "core/text.h"
#include "driver/command_line.h"
#include "driver/program.h"
#include "platform/fakes/fake_platform.h"
#include "platform/fakes/fake_terminal.h"
#include "platform/fakes/host_files.h"
#include "platform/fakes/scratch_dir.h"
#include "platform/host_path.h"
#include "platform/keyboard.h"
#include "platform/posix_file_system.h"
#include "platform/screen_kit.h"

namespace velnor {
namespace {

using Lines = std::vector<std::string>;

const std::string kQuoteHeader =
    "-----------------------------------------------------------------------QUOTE-";

/// Ends the test program when one run does not finish: a hang would otherwise
/// only show as a CI timeout without the seed that causes it.
class Watchdog {
 public:
  explicit Watchdog(std::chrono::seconds limit) : limit_(limit), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void Start(std::string label) {
    std::lock_guard lock(mutex_);
    label_ = std::move(label);
    started_ = std::chrono::steady_clock::now();
  }

 private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; })) {
      if (label_.empty() || std::chrono::steady_clock::now() - started_ < limit_) continue;
      std::fprintf(stderr, "%s did not end within %lld s\n", label_.c_str(),
                   static_cast<long long>(limit_.count()));
      std::abort();
    }
  }

  std::chrono::seconds limit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::string label_;
  std::chrono::steady_clock::time_point started_;
  std::thread thread_;
};

/// The generator's choices, from one seed. Only the raw engine output is
/// used, whose sequence the standard fixes, so every platform makes the same
/// cases.
class Gen {
 public:
  explicit Gen(std::uint32_t seed) : rng_(seed) {}

  std::uint32_t Below(std::uint32_t n) {
    return n == 0 ? 0 : static_cast<std::uint32_t>(rng_() % n);
  }
  bool Chance(std::uint32_t percent) { return Below(100) < percent; }
  template <typename T>
  T Pick(std::initializer_list<T> choices) {
    return *(choices.begin() + Below(static_cast<std::uint32_t>(choices.size())));
  }
  std::string Of(std::initializer_list<const char*> choices) { return Pick(choices); }
  /// A value for the random source, 0 <= r < 1, the ends included often.
  double Unit() {
    switch (Below(4)) {
      case 0:
        return 0.0;
      case 1:
        return 0.999999;
      default:
        return Below(1000000) / 1000000.0;
    }
  }

  /// Bytes of every kind, with the ones that trouble text handling often:
  /// NUL, CR, LF, the hard blank 255 and the upper half.
  std::string Bytes(size_t n) {
    std::string s;
    s.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      switch (Below(8)) {
        case 0:
          s.push_back(Pick({'\0', '\r', '\n', '\xFF', '\x1A', '\t'}));
          break;
        case 1:
        case 2:
          s.push_back(static_cast<char>(0x80 + Below(0x80)));
          break;
        case 3:
          s.push_back(Pick({'#', '~', '>', '@', '^', '&', '$', ' ', '_', '='}));
          break;
        default:
          s.push_back(static_cast<char>(Below(256)));
      }
    }
    return s;
  }

  std::string Word() {
    static constexpr std::string_view kWords[] = {
        "the",  "lunch", "Hello", "John",      "i",       "sure.", "see", "you", "there",
        "WELL", "a",     "x",     "tomorrow?", "(1:2/3)", "@F",    "@NL", "@TO", "\xFF"};
    if (Chance(3)) return std::string(1 + Below(300), 'w');
    return std::string(kWords[Below(std::size(kWords))]);
  }

  std::string Words(size_t most) {
    std::string s;
    size_t n = Below(static_cast<std::uint32_t>(most) + 1);
    for (size_t i = 0; i < n; ++i) {
      if (i) s += Chance(10) ? "   " : " ";
      s += Word();
    }
    return s;
  }

 private:
  std::mt19937 rng_;
};

// ---------------------------------------------------------------------------
// Reply lines in the program's own vocabulary.

std::string Macro(Gen& g) {
  return g.Of({"#OFROM",  "#FROM",  "#TO",      "#OTOTO",  "#SUBJECT", "#OSUBJECT", "#CDATE",
               "#CTIME",  "#ODATE", "#OTIME",   "#^WDAY",  "#&2DAY",   "#^",        "#&",
               "#",       "##",     "#^X",      "#&MONTH", "#^12HR",   "#^AMPM",    "#^4YEAR",
               "#&3WDAY", "#^SEC",  "#&SMONTH", "#^2YEAR", "#ofrom",   "#&",        "#^3MONTH"});
}

std::string MacroLine(Gen& g) {
  std::string s;
  int n = 1 + static_cast<int>(g.Below(5));
  for (int i = 0; i < n; ++i) {
    if (g.Chance(60)) s += g.Words(3) + " ";
    s += Macro(g);
    if (g.Chance(30)) s += g.Of({"", "X", "TODAY", "!", "&", "^"});
  }
  return s;
}

std::string FieldValue(Gen& g) {
  switch (g.Below(10)) {
    case 0:
      return "";
    case 1:
      return g.Of({"5-Jan-96", "31-Dec-1999", "-", "x-y-z", "99-DEC-", "1--", "-Feb-", "0-Mar-0",
                   "32767-Xyz-99999", "--5"});
    case 2:
      return g.Of({"09:05:07", "9:", ":::", "23:59:59", "99:99:99", "-1:-1:-1", "12"});
    case 3:
      return g.Bytes(g.Below(40));
    case 4:
      return g.Of({"GOOD.TXT", "MISSING.TXT", "BIN.TXT", ""});
    default:
      return g.Of({"John Q Public", "Sysop", " Sysop ", "A", "x y", "  ", "Jean-Paul de la Cote"});
  }
}

std::string HeaderLine(Gen& g) {
  std::string line;
  int fields = 1 + static_cast<int>(g.Below(6));
  for (int i = 0; i < fields; ++i) {
    line += '~';
    line += g.Of({"CD", "CT", "SU", "MT", "FR", "OD", "OM", "OS", "OT", "OF", "TO", "IR", "PS",
                  "ORG", "or", "su", "X", ""});
    if (g.Chance(70)) line += ' ';
    line += FieldValue(g);
    if (g.Chance(20)) line += ' ';
  }
  return line;
}

std::string Condition(Gen& g) {
  switch (g.Below(8)) {
    case 0:
      return g.Bytes(g.Below(20));
    case 1:
      return Macro(g) + g.Of({" = ", "=", "<>", " <> "}) + Macro(g);
    default:
      return g.Of({"ISREPLY", "REPLYONLY", "NEWONLY", "#FROM = #FROM", "#OFROM<>JOHN", "A<=B", "=",
                   "<>", "", "SOMETHING", "#SUBJECT=#^WDAY", " isreply "});
  }
}

std::string DirectiveLine(Gen& g) {
  std::string r = g.Of({"IGNORE", "NORMAL", "REPLYONLY", "NEWONLY", "TRASH", "IFONLY", "ifonly", "",
                        "IGNORE ", "comment"});
  if (r == "IFONLY" || r == "ifonly") {
    int n = 1 + static_cast<int>(g.Below(4));
    for (int i = 0; i < n; ++i) r += (i ? "&" : " ") + Condition(g);
  }
  return "##" + r;
}

/// A file-opening directive, with the lines of its inline list when it has one.
Lines InsertLines(Gen& g) {
  std::string word = g.Of({"#INCLUDE", "#INSERT"});
  std::string argument =
      g.Of({" GOOD.TXT", "GOOD.TXT", " MISSING.TXT", " SELF.TXT", " BIN.TXT", " LISTS.TXT",
            " PING.TXT", " BOMB.TXT", " MIXED.TXT", "", "   ", "_RANDOM", "_SWITCH", "_MANUAL",
            "_MANUEL", "_BOGUS", "_", " _RANDOM"});
  Lines lines{word + argument};
  if (argument.front() != '_') return lines;
  int entries = static_cast<int>(g.Below(g.Chance(5) ? 200 : 5));
  for (int i = 0; i < entries; ++i)
    lines.push_back(g.Of({"GOOD.TXT", "^GOOD.TXT", "^BIN.TXT", "MISSING.TXT", "SELF.TXT", "",
                          "  GOOD.TXT  ", "^", "BIN.TXT"}));
  lines.push_back(g.Of({"#ENDINSERT", "ENDINSERT", "#endinsert", "#ENDINSERT "}));
  return lines;
}

std::string QuotedLine(Gen& g) {
  std::string prefix;
  switch (g.Below(4)) {
    case 0:
      prefix = std::string(1 + g.Below(60), '>');
      break;
    default:
      prefix = g.Of({">", ">>>> ", "AB> ", "AB> CD>> ", "> > > >", " >", "x>", "  JQP>> ",
                     "\xFF>\xFF", ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> "});
  }
  return prefix + g.Words(12);
}

std::string UuencodedLine(Gen& g) {
  std::string s = "M";
  for (int i = 0; i < 60; ++i) s.push_back(static_cast<char>(0x21 + g.Below(0x40)));
  return s;
}

Lines ReplyItem(Gen& g) {
  switch (g.Below(20)) {
    case 0:
      return {g.Bytes(g.Below(200))};
    case 1:
      return {HeaderLine(g)};
    case 2:
      return {g.Of({"~ORG ", "~ORG", "~OF ", "~TO ", "~TO"}) + FieldValue(g) +
              (g.Chance(30) ? " ~FR me" : "")};
    case 3:
    case 4:
      return {kQuoteHeader};
    case 5:
      return {DirectiveLine(g)};
    case 6:
      return InsertLines(g);
    case 7:
      return {"#LANG" + g.Of({" SHORT.LNG", "LONG.LNG", " BIN.LNG", " MISSING.LNG", "",
                              " EMPTY.LNG", "   "})};
    case 8:
      return {"#TAGLINE" + g.Of({"", " ", " TAG0", " TAG1", " TAGBIN", " TAGLINES", " MISSING",
                                 " TAGGAPS", "TAGLINES"})};
    case 9:
    case 10:
      return {MacroLine(g)};
    case 11:
    case 12:
      return {QuotedLine(g)};
    case 13:
      return {g.Of({"begin 644 file.zip", "end", "begin 644", "end "}), UuencodedLine(g)};
    case 14:
      return {g.Of({" * Origin: Somewhere (1:2/3)", "--- TerMail", "SEEN-BY: 1/2 3/4",
                    "\x01MSGID: 1:2/3 abc", "$##NORMAL", "$text", "@ at sign", "  ", ""})};
    case 15:
      return {std::string(1 + g.Below(2000), g.Pick({'x', ' ', '>', '#', '\xFF', '~'}))};
    default:
      return {g.Words(30)};
  }
}

std::string Reply(Gen& g, std::uint32_t most_items) {
  if (g.Chance(5)) return g.Bytes(g.Below(3000));
  std::string reply;
  int items = static_cast<int>(g.Below(most_items));
  for (int i = 0; i < items; ++i) {
    for (const std::string& line : ReplyItem(g)) {
      reply += line;
      reply += g.Chance(90) ? "\r\n" : g.Of({"\n", "\r", "\r\r\n", "\n\r"});
    }
  }
  if (!reply.empty() && g.Chance(20)) reply.resize(reply.size() - 1);  // no final ending
  return reply;
}

// ---------------------------------------------------------------------------
// Settings, the search folder and the user.

std::string Number(Gen& g) {
  return g.Of({"0", "1", "2", "-1", "-5", "32767", "-32768", "99999999", "72", "abc", "1.5", "",
               "  7", "40", "-99999999", "3"});
}

std::string Flag(Gen& g) {
  return g.Of({"Yes", "No", "yes", "", "Y"});
}

/// On a real disk a case keeps to its own folder: the root it names is the
/// search folder, from which "..\\TM.MSG" is still the case's own reply.
std::string Confined(std::string value, bool on_host) {
  if (!on_host) return value;
  if (value.starts_with("C:\\")) value.erase(0, 2);
  return value.starts_with("\\") ? "VELNOR2" + value : value;
}

std::string Configuration(Gen& g, bool on_host) {
  if (g.Chance(10)) return g.Bytes(g.Below(3000));
  Lines lines = {
      "Margin: " + Number(g),
      "TemplateMargin: " + Number(g),
      "Phazer: " + Number(g),
      "LookLevel: " + Number(g),
      "MaxQuote: " + Number(g),
      "TerMailFile: " +
          Confined(g.Of({"TM.MSG", "TM.MSG", "TM.MSG", "tm.msg", "C:\\TM.MSG", "", "temp2"}),
                   on_host),
      "OldFile: " + g.Of({"TM.BAK", "TM.BAK", "", "TM.MSG", "temp2", "VELNOR2\\TM.BAK",
                          "NOWHERE\\TM.BAK", "VSIG.STT"}),
      "NoRejectFile: " + g.Of({"TM.NRJ", "TM.NRJ", "NUL", "TM.MSG", "VSIG.STT", "TM.BAK"}),
      "TagId: " + g.Of({"VN2", "", "\xFF\xFF",
                        "A very long tag identifier that is longer than "
                        "any margin would ever be set to, surely"}),
      "DefaultTagFile: " + g.Of({"TAGLINES", "", "TAG0", "MISSING", "TAGGAPS"}),
      "SearchDir: " +
          Confined(g.Of({"VELNOR2", "VELNOR2\\", "C:\\VELNOR2\\", "", "NOWHERE", "\\"}), on_host),
      "TmNiceLocation: " + Confined(g.Of({"", "VELNOR2", "NOWHERE", "\\"}), on_host),
      "TmNiceFile: " + g.Of({"TMAIL.MSG", "TM.MSG", "temp2", "", "..\\TM.MSG"}),
      "TerMailLocation: " + Confined(g.Of({"", "\\", "NOWHERE", "VELNOR2"}), on_host),
  };
  for (const char* flag : {"SingleArrow", "ForceLeft", "ForceBlank", "ChompLong", "NoTmNice",
                           "NoRunTmNice", "NoStuff", "NoBackup", "PreScan", "PostScan"})
    lines.push_back(std::string(flag) + ": " + Flag(g));
  int rejects = static_cast<int>(g.Below(g.Chance(5) ? 40 : 6));
  int space_at =
      g.Chance(50) ? static_cast<int>(g.Below(static_cast<std::uint32_t>(rejects) + 1)) : -1;
  for (int i = 0; i <= rejects; ++i) {
    if (i == space_at)
      lines.push_back("RejectSpace: " + g.Of({"0", "-5", "1", "3", "32767", "16", "x"}));
    if (i < rejects)
      lines.push_back("Reject: " +
                      g.Of({"* Origin:", "---", "", "\"", "\" \"", ">", "SEEN-BY", "\x01", "@"}));
  }
  // Lines in any order; a few broken ones among them.
  for (size_t i = lines.size(); i > 1; --i)
    std::swap(lines[i - 1], lines[g.Below(static_cast<std::uint32_t>(i))]);
  if (g.Chance(30)) lines.push_back(g.Bytes(g.Below(300)));
  std::string text;
  for (const auto& l : lines) text += l + (g.Chance(90) ? "\r\n" : "\n");
  return text;
}

/// The files of a case: in memory, or in a real scratch folder.
class Disk {
 public:
  virtual ~Disk() = default;
  virtual platform::FileSystem& fs() = 0;
  /// Host names, "/" separated and relative to the case's folder.
  virtual void Put(const std::string& name, const std::string& bytes) = 0;
  /// DOS names, as the settings give them.
  virtual std::string Get(const std::string& name) = 0;
  virtual bool Exists(const std::string& name) = 0;
  virtual bool OnHost() const = 0;
};

class MemoryDisk final : public Disk {
 public:
  platform::FileSystem& fs() override { return fs_; }
  void Put(const std::string& name, const std::string& bytes) override { fs_.Put(name, bytes); }
  std::string Get(const std::string& name) override { return fs_.Get(name); }
  bool Exists(const std::string& name) override { return fs_.Exists(name); }
  bool OnHost() const override { return false; }

 private:
  platform::MemoryFileSystem fs_;
};

class HostDisk final : public Disk {
 public:
  platform::FileSystem& fs() override { return fs_; }
  void Put(const std::string& name, const std::string& bytes) override {
    platform::WriteHostFile(name, bytes);
  }
  std::string Get(const std::string& name) override {
    return platform::ReadHostFile(platform::HostPath(name));
  }
  bool Exists(const std::string& name) override {
    return std::filesystem::is_regular_file(platform::HostPath(name));
  }
  bool OnHost() const override { return true; }

 private:
  platform::ScratchDir dir_;
  platform::PosixFileSystem fs_;
};

void PutSearchFolder(Gen& g, Disk& fs) {
  fs.Put("VELNOR2/GOOD.TXT", "Included line one\r\n#OFROM wrote this.\r\n");
  fs.Put("VELNOR2/SELF.TXT", "Self line\r\n#INCLUDE SELF.TXT\r\n");
  fs.Put("VELNOR2/PING.TXT", "ping\r\n#INCLUDE PONG.TXT\r\n");
  fs.Put("VELNOR2/PONG.TXT", "pong\r\n#INSERT PING.TXT\r\n");
  // Three inclusions of itself on each of sixteen levels.
  fs.Put("VELNOR2/BOMB.TXT", "#INCLUDE BOMB.TXT\r\n#INCLUDE BOMB.TXT\r\n#INCLUDE BOMB.TXT\r\n");
  fs.Put("VELNOR2/BIN.TXT", g.Bytes(g.Below(500)));
  // A file of the same vocabulary as the reply: directives, header and
  // quote header lines, lists, further insertions.
  fs.Put("VELNOR2/MIXED.TXT", Reply(g, 10));
  fs.Put("VELNOR2/LISTS.TXT", "#INSERT_RANDOM\r\nGOOD.TXT\r\n^BIN.TXT\r\n");  // no end line
  std::string lines;
  for (int i = 0; i < 45; ++i) lines += (g.Chance(10) ? g.Bytes(g.Below(30)) : g.Word()) + "\r\n";
  fs.Put("VELNOR2/LONG.LNG", lines);
  fs.Put("VELNOR2/SHORT.LNG", "Januar\r\nFebruar\r\nMaerz\r\nApril\r\nMai\r\n");
  fs.Put("VELNOR2/BIN.LNG", g.Bytes(g.Below(2000)));
  fs.Put("VELNOR2/EMPTY.LNG", "");
  fs.Put("VELNOR2/TAG0", "");
  fs.Put("VELNOR2/TAG1", "One tagline only\r\n");
  fs.Put("VELNOR2/TAGBIN", g.Bytes(g.Below(1000)));
  fs.Put("VELNOR2/TAGGAPS", "\r\nfirst\r\n\r\nsecond\r\n");
  fs.Put("VELNOR2/TAGLINES", "Taglines\r\nBye @F @L!\r\nTo @TO@NLand the rest\r\n" +
                                 std::string(300, 'T') + "\r\n\r\n@@@NL@NL@\r\n" + g.Words(40) +
                                 "\r\n");
}

std::deque<int> Keys(Gen& g) {
  std::deque<int> keys;
  int n = static_cast<int>(g.Below(30));
  for (int i = 0; i < n; ++i)
    keys.push_back(g.Pick<int>(
        {13, 13, 9, 27, -72, -80, -75, -77, 'h', 'P', 'k', 'm', 'd', 'x', -68, -59, ' ', 0}));
  // The credits scroll until a key is waiting, as a user would press one.
  keys.push_back(13);
  return keys;
}

/// The outside commands stood in for: ATTRIB acts on the disk; TmNice adds
/// its tagline line, fails, or takes its file away.
int ActCommand(Gen& g, Disk& disk, const std::string& command, std::string* err) {
  if (command.starts_with("ATTRIB ")) {
    std::string file = command.substr(7, command.find(' ', 7) - 7);
    return disk.fs().SetArchive(file, command.find(" +A") != std::string::npos, err) ? 0 : 1;
  }
  if (!command.starts_with("TMNICE ")) return 0;
  std::string file = command.substr(7, command.find(' ', 7) - 7);
  switch (g.Below(4)) {
    case 0:
      return 1;
    case 1:
      disk.fs().Delete(file, nullptr);
      return 0;
    default: {
      auto out = disk.fs().OpenAppend(file, err);
      return out && out->WriteLine(".!. " + g.Words(8)) && out->Close() ? 0 : 1;
    }
  }
}

/// The lines of the message boxes, where the kit collects them (headless).
using Boxes = const std::vector<std::string>*;

bool IsNul(const std::string& name) {
  return InCapitals(name) == "NUL";
}

void CheckOutcome(Disk& disk, Boxes boxes, const RunContext& ctx, const std::string& before,
                  const std::optional<std::string>& backup_before, RunMode mode, int code) {
  const std::string reply = "TM.MSG";
  const bool post_edit = mode == RunMode::kPostEdit;
  ASSERT_TRUE(code == kExitOk || code == kExitFailure || (post_edit && code == kExitRestored))
      << "exit code " << code;
  const Settings& s = ctx.settings;
  bool kept = disk.Get(reply) == before && disk.Exists(reply);
  if (code == kExitFailure) {
    EXPECT_TRUE(!boxes || !boxes->empty()) << "a failed run said nothing";
    EXPECT_TRUE(kept) << "a failed run changed the reply";
    return;
  }
  EXPECT_TRUE(disk.Exists(reply));
  if (code == kExitRestored) {
    ASSERT_TRUE(backup_before) << "restored without a backup";
    EXPECT_TRUE(disk.Get(reply) == *backup_before) << "the restored reply is not the backup";
    return;
  }
  // After the edit the reply may stand as the editor saved it.
  if (mode == RunMode::kCleanUp || (post_edit && kept)) {
    EXPECT_TRUE(kept) << "a run that processes nothing changed the reply";
    return;
  }
  EXPECT_FALSE(disk.Exists("temp2"));
  // The old reply is kept, unless the settings make its backup no real file.
  std::string backup = disk.fs().ExistingName(s.OldFile);
  if (!s.NoBackup && !s.OldFile.empty() && !IsNul(s.OldFile) &&
      backup != disk.fs().ExistingName(reply)) {
    EXPECT_TRUE(disk.Get(s.OldFile) == before)
        << "the backup " << s.OldFile << " is not the old reply";
  }
}

/// One generated run. On `screen` the boxes and menus draw on the program's
/// own screen, over a scripted terminal, instead of being recorded.
void RunCase(std::uint32_t seed, Disk& disk, bool screen = false) {
  Gen g(seed);
  platform::FakeShell shell;
  platform::FakeShiftState shift;
  platform::FakeKeyStuffer stuffer;
  platform::FixedClock clock;
  platform::SequenceRandom random;
  platform::RecordingWindowKit recording;
  platform::FakeTerminal::Log log;
  auto terminal = std::make_unique<platform::FakeTerminal>(log);
  platform::FakeTerminal& keyboard = *terminal;
  platform::ScreenKit screen_kit(screen ? std::move(terminal) : nullptr, nullptr, true);
  platform::WindowKit& kit = screen ? static_cast<platform::WindowKit&>(screen_kit) : recording;
  platform::Platform platform{disk.fs(), shell, shift, stuffer, clock, random, kit};

  clock.date = {static_cast<int>(g.Pick({1996u, 2000u, 1999u, 2095u})),
                static_cast<int>(1 + g.Below(12)), static_cast<int>(1 + g.Below(31))};
  clock.time = {static_cast<int>(g.Below(24)), static_cast<int>(g.Below(60)),
                static_cast<int>(g.Below(60))};
  for (int i = 0, n = static_cast<int>(g.Below(30)); i < n; ++i) random.values.push_back(g.Unit());
  (screen ? keyboard.keys : recording.keys) = Keys(g);
  if (g.Chance(20)) {
    for (int i = 0, n = static_cast<int>(g.Below(20)); i < n; ++i) shift.script.push_back(0);
    shift.script.push_back(
        g.Pick({static_cast<int>(platform::kCtrl), static_cast<int>(platform::kRightShift),
                static_cast<int>(platform::kLeftShift)}));
  }
  shell.on_run = [&](const std::string& command, const auto*, std::string* err) {
    return ActCommand(g, disk, command, err);
  };

  if (!g.Chance(10))
    disk.Put("VELNOR.CFG", Configuration(g, disk.OnHost()));
  else if (g.Chance(50))
    disk.Put("TM.EXE", std::string(100000 + g.Below(2), 'x'));  // the first-run set-up
  PutSearchFolder(g, disk);
  const std::string reply = Reply(g, 60);
  disk.Put("TM.MSG", reply);
  std::optional<std::string> backup_before;
  if (g.Chance(20)) disk.Put("TM.BAK", *(backup_before = "an older backup\r\n"));
  if (g.Chance(10)) disk.Put("VSIG.STT", g.Bytes(g.Below(400)));

  std::string command_line = g.Of({"", "", "", "TM.MSG", "c:\\tm.msg", "/FIN", "OTHER"});
  RunContext ctx(platform);
  // The clean-up options, as the options dialog may set them.
  ctx.options = {g.Chance(30), g.Chance(20), g.Chance(20), g.Chance(10)};
  ctx.options.ShortLineLimit = g.Chance(20) ? 30 : 0;
  ctx.command_line = command_line;
  ctx.start_dir = disk.fs().CurrentDir();
  int code = RunProgram(ctx).code;
  // Wherever the run left the current folder, names are checked
  // from the one the run started in.
  disk.fs().ChangeDir(ctx.start_dir, nullptr);
  if (std::getenv("ROBUSTNESS_DUMP")) {
    std::fprintf(stderr, "--- VELNOR.CFG\n%s\n--- exit %d\n", disk.Get("VELNOR.CFG").c_str(), code);
    for (const auto& line : recording.reported) std::fprintf(stderr, "box: %s\n", line.c_str());
  }
  CheckOutcome(disk, screen ? nullptr : &recording.reported, ctx, reply, backup_before,
               ClassifyCommandLine(command_line, ctx.settings.TerMailFile), code);
}

/// Runs the seeds of a test, or the one of ROBUSTNESS_SEED, or up to
/// ROBUSTNESS_CASES for a longer search.
void RunSeeds(std::uint32_t last, const std::function<void(std::uint32_t)>& run) {
  Watchdog watchdog(std::chrono::seconds(30));
  std::uint32_t first = 1;
  if (const char* one = std::getenv("ROBUSTNESS_SEED"))
    first = last = static_cast<std::uint32_t>(std::stoul(one));
  if (const char* count = std::getenv("ROBUSTNESS_CASES"))
    last = static_cast<std::uint32_t>(std::stoul(count));
  for (std::uint32_t seed = first; seed <= last; ++seed) {
    watchdog.Start("seed " + std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    run(seed);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(Robustness, GeneratedRunsEndCleanly) {
  RunSeeds(400, [](std::uint32_t seed) {
    MemoryDisk disk;
    RunCase(seed, disk);
  });
}

// The same with every box and menu drawn on the screen: texts of any length
// at any place, windows that do not fit.
TEST(Robustness, GeneratedRunsOnTheScreenEndCleanly) {
  RunSeeds(200, [](std::uint32_t seed) {
    MemoryDisk disk;
    RunCase(seed, disk, true);
  });
}

// The same on real folders: names, case, the null device and the archive
// record as the system has them.
TEST(Robustness, GeneratedRunsOnRealFilesEndCleanly) {
  RunSeeds(200, [](std::uint32_t seed) {
    HostDisk disk;
    RunCase(seed, disk);
  });
}

// Single huge inputs. Their sizes would take minutes if any step were
// quadratic in the length of a line; the watchdog ends the test then.
struct HugeCase {
  const char* name;
  std::function<std::string(size_t bytes)> reply;
  size_t bytes;
  std::string settings = "";
  EngineOptions options = {};
  int short_line_limit = 0;
};

std::string Repeat(std::string_view piece, size_t bytes) {
  std::string s;
  s.reserve(bytes + piece.size());
  while (s.size() < bytes) s += piece;
  return s;
}

std::string InQuote(const std::string& text) {
  return "~OF John Q Public ~IR\r\n" + kQuoteHeader + "\r\n" + text + "\r\n" + kQuoteHeader +
         "\r\nAfter the quote.\r\n";
}

/// The largest reject list, of long patterns that the lines of the reply
/// begin like but do not begin with.
std::string FullRejectList() {
  std::string settings = "Phazer: 4\r\nRejectSpace: 32767\r\n";
  for (int i = 0; i <= 32767; ++i)
    settings += "Reject: " + std::string(90, 'R') + std::to_string(i) + "\r\n";
  return settings;
}

TEST(Robustness, HugeInputsEndInTimeProportionalToTheirSize) {
  constexpr size_t kLarge = 5 << 20, kSmaller = 1 << 20;
  const HugeCase cases[] = {
      {"one word", [](size_t n) { return std::string(n, 'w') + "\r\n"; }, kLarge},
      {"one quoted word", [](size_t n) { return InQuote(std::string(n, 'w')); }, kLarge},
      {"one quoted word, ChompLong", [](size_t n) { return InQuote(std::string(n, 'w')); }, kLarge,
       "ChompLong: Yes\r\n"},
      {"marks", [](size_t n) { return std::string(n, '>') + "\r\n"; }, kLarge},
      {"quoted marks, deep look", [](size_t n) { return InQuote(std::string(n, '>')); }, kLarge,
       "LookLevel: 32767\r\nPhazer: 32767\r\n"},
      {"subject", [](size_t n) { return "~SU " + std::string(n, 's') + "\r\nRe: #SUBJECT\r\n"; },
       kLarge},
      {"macro marks", [](size_t n) { return "Re: " + std::string(n, '#') + "\r\n"; }, kLarge},
      {"quoted marks and initials", [](size_t n) { return InQuote(Repeat("AB>", n)); }, kSmaller,
       "LookLevel: 32767\r\n"},
      {"quoted short words", [](size_t n) { return InQuote(Repeat("a ", n)); }, kSmaller,
       "Margin: 1\r\n"},
      {"blanks and hard blanks", [](size_t n) { return InQuote(Repeat(" \xFF", n)); }, kSmaller},
      {"header fields", [](size_t n) { return Repeat("~SU x", n) + "\r\n#SUBJECT\r\n"; }, kSmaller},
      {"macros", [](size_t n) { return "~OF Joe\r\n" + Repeat("#OFROM", n) + "\r\n"; }, kSmaller},
      {"date tokens", [](size_t n) { return Repeat("#^WDAY#&#^", n) + "\r\n"; }, kSmaller},
      {"conditions", [](size_t n) { return "##IFONLY " + Repeat("#FROM=X&", n) + "\r\n"; },
       kSmaller},
      {"list entries",
       [](size_t n) { return "#INSERT_RANDOM\r\n" + Repeat("^A.TXT\r\n", n) + "#ENDINSERT\r\n"; },
       kSmaller},
      {"uuencoded", [](size_t n) { return "begin 644 x\r\n" + Repeat("M#^&$", n) + "\r\nend\r\n"; },
       kSmaller},
      {"many lines", [](size_t n) { return Repeat("JQP> x\r\n\r\n", n); }, kSmaller / 2},
      {"many lines, every reject slot used",
       [](size_t n) { return InQuote(Repeat(std::string(90, 'R') + " a quoted line\r\n", n)); },
       kSmaller / 2, FullRejectList()},
      {"a condition not understood",
       [](size_t n) { return "##IFONLY " + std::string(n, '?') + "\r\n"; }, kSmaller},
      {"a list entry in the menu",
       [](size_t n) { return "#INSERT_MANUAL\r\n" + std::string(n, 'e') + "\r\n#ENDINSERT\r\n"; },
       kSmaller},
      {"one quoted paragraph, re-wrapped and re-spaced",
       [](size_t n) { return InQuote(Repeat("Word. and i more\r\n", n)); }, kSmaller, "",
       EngineOptions{true, true, true, false}, 30},
      {"one quoted line, re-wrapped", [](size_t n) { return InQuote(Repeat("a. ", n)); }, kSmaller,
       "", EngineOptions{true, true, true, false}},
  };
  Watchdog watchdog(std::chrono::seconds(60));
  for (const HugeCase& c : cases) {
    SCOPED_TRACE(c.name);
    watchdog.Start(std::string("huge input \"") + c.name + "\"");
    auto started = std::chrono::steady_clock::now();
    platform::FakePlatform fp;
    fp.fs.Put("VELNOR.CFG", std::string("Margin: 72\r\nTemplateMargin: 72\r\nSearchDir: VELNOR2\r\n"
                                        "TerMailFile: TM.MSG\r\nOldFile: TM.BAK\r\n"
                                        "NoRejectFile: TM.NRJ\r\nPreScan: Yes\r\n") +
                                c.settings);
    std::string reply = c.reply(c.bytes);
    fp.fs.Put("TM.MSG", reply);
    RunContext ctx(fp.platform);
    ctx.options = c.options;
    ctx.options.ShortLineLimit = c.short_line_limit;
    ctx.start_dir = fp.fs.CurrentDir();
    EXPECT_EQ(RunProgram(ctx).code, kExitOk);
    EXPECT_TRUE(fp.fs.Get("TM.BAK") == reply);
    EXPECT_FALSE(fp.fs.Exists("temp2"));
    // Prefixes and line ends aside, the text goes out once.
    EXPECT_LT(fp.fs.Get("TM.NRJ").size(), 2 * reply.size() + (64 << 10));
    if (std::getenv("ROBUSTNESS_DUMP"))
      std::fprintf(stderr, "%s: %lld ms\n", c.name,
                   static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::steady_clock::now() - started)
                                              .count()));
  }
}

constexpr const char* kPlainConfiguration =
    "Margin: 72\r\nTemplateMargin: 72\r\nPhazer: 4\r\nLookLevel: 5\r\nTerMailFile: TM.MSG\r\n"
    "OldFile: TM.BAK\r\nNoRejectFile: TM.NRJ\r\nSearchDir: VELNOR2\r\nForceBlank: Yes\r\n";

TEST(Robustness, HugeTextsInBoxesAndMenusDrawOnTheScreen) {
  const std::string huge(5 << 20, '\xDB');
  const struct {
    std::string reply;
    bool waits;  ///< for a key: a box or a menu
  } cases[] = {
      {"##IFONLY " + huge + "\r\n", true},
      {"#INSERT_MANUAL\r\n" + huge + "\r\n#ENDINSERT\r\n", true},
      {"~ORG " + huge + "\r\n" + kQuoteHeader + "\r\n", false},  // the "Original from:" window
  };
  for (const auto& c : cases) {
    platform::FakePlatform fp;
    fp.fs.Put("VELNOR.CFG", kPlainConfiguration);
    platform::FakeTerminal::Log log;
    auto terminal = std::make_unique<platform::FakeTerminal>(log);
    terminal->keys = {-80, -72, 'd', 13};
    platform::ScreenKit kit(std::move(terminal), nullptr, true);
    platform::Platform platform{fp.fs, fp.shell, fp.shift, fp.stuffer, fp.clock, fp.random, kit};
    fp.fs.Put("TM.MSG", c.reply);
    RunContext ctx(platform);
    EXPECT_EQ(RunProgram(ctx).code, kExitOk);
    EXPECT_EQ(log.key_waits > 0, c.waits);
  }
}

}  // namespace
}  // namespace velnor
