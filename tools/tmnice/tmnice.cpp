// tmnice: fills a tagline request file with a ".!." line, the way the reply
// processor expects from its TmNice step.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Picks one tagline at random, puts the addressee's names into it and appends it to the request
// file. main takes the names from the request's first line, then goes through the tagline file
// twice: once to count the usable lines, once to reach the chosen one. Both passes rely on
// ForEachLine and IsTagline, so the picked index fits the count. The request is opened for writing
// only after both files have been read and a line has been built, so earlier failures leave it
// untouched.
constexpr const char* kUsage =
    R"(Usage: tmnice REQUEST-FILE [NOWAIT] [/WIDTH] [--taglines FILE] [--seed N]

Adds a tagline line to a request file whose first line begins "~TO":
  ~TO<name> ~F<first name> ~L<last name>

The tagline is picked at random from the tagline file, which is, in this order:
  the file given with --taglines FILE,
  the file named by the environment variable TMNICE_TAGLINES,
  "TAGLINES" in the folder of the request file.
It holds one tagline a line; empty lines and lines beginning with ";" are
skipped. In a tagline @F stands for the first name, @L for the last name and
@TO for the whole name (in any case).

The line ".!. " followed by the tagline is added at the end of the request
file, cut at a blank so that it is at most WIDTH characters long (/70 gives
70, the default). NOWAIT is accepted; tmnice never waits for a key.
--seed N makes the choice reproducible.

Names may use "\" as separator; a name that does not exist as written is
looked for without regard to case.

Exit status: 0 done (also when the tagline file holds no tagline: nothing is
added), 1 a file could not be read or written, or the request is not one,
2 wrong usage.
)";

// An empty taglines means that the option was not given, and an empty seed means that the clock
// supplies one.
struct Options {
  std::string request;
  std::string taglines;
  int width = 70;
  std::optional<std::uint32_t> seed;
};

struct Name {
  std::string whole, first, last;
};

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// The word must be given in upper case, since only the text is folded.
bool StartsWithNoCase(std::string_view text, std::string_view word) {
  return text.size() >= word.size() && Upper(std::string(text.substr(0, word.size()))) == word;
}

std::string TrimBlanks(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  return std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

/// A DOS-style name as a host path; the last part found without regard to
/// case when it does not exist as written.
fs::path HostPath(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  // The drive letter is dropped, not mapped: C:\MAIL\REQ becomes /MAIL/REQ.
  if (name.size() >= 2 && name[1] == ':') name.erase(0, 2);
  fs::path path(name);
  std::error_code ec;
  if (fs::exists(path, ec)) return path;
  fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string want = Upper(path.filename().string());
  std::vector<fs::path> matches;
  // If the folder can't be read, ec takes the error and the loop finds nothing; the name is then
  // returned as written and the caller's open reports the failure.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (Upper(entry.path().filename().string()) == want) matches.push_back(entry.path());
  if (matches.empty()) return path;
  // Directory order is unspecified, so sorting makes the choice repeatable when several names
  // differ only in case.
  std::sort(matches.begin(), matches.end());
  return matches.front();
}

/// The bytes of a file.
std::optional<std::string> ReadBytes(const fs::path& path, std::string* err) {
  // A FIFO would wait for a writer for good (and the reply processor with
  // it), a device would never end; a folder fails below with its reason.
  struct stat st {
  }, null{};
  // This has to come before the open, which is where a FIFO would block. /dev/null is let through,
  // recognised by device and inode, and reads as an empty file.
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) &&
      !(stat("/dev/null", &null) == 0 && st.st_dev == null.st_dev && st.st_ino == null.st_ino)) {
    *err = "Not a regular file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *err = std::strerror(errno);
    return std::nullopt;
  }
  std::string bytes;
  try {
    // A read error (a folder under the name) throws out of the iterator.
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    *err = std::strerror(errno);
    return std::nullopt;
  }
  if (in.bad()) {
    *err = std::strerror(errno);
    return std::nullopt;
  }
  return bytes;
}

/// Hands the lines of a text to `take` until it returns false: CR LF, a lone
/// CR and a lone LF each end one, as for the reply processor; a last line
/// without an ending still counts. The lines are not gathered: a file of
/// many short lines would take many times its size.
template <typename Take>
void ForEachLine(std::string_view bytes, Take take) {
  for (size_t pos = 0; pos < bytes.size();) {
    // When no line ending is left, find_first_of gives npos, and min turns that into the end of
    // the text.
    size_t end = std::min(bytes.find_first_of("\r\n", pos), bytes.size());
    if (!take(bytes.substr(pos, end - pos))) return;
    pos = end + 1;
    // Skips the LF of a CR LF pair, which would otherwise count as an extra empty line. In
    // "a\r\nb" the CR is at 1, so pos goes to 2 and then to 3.
    if (end < bytes.size() && bytes[end] == '\r' && pos < bytes.size() && bytes[pos] == '\n') ++pos;
  }
}

bool IsTagline(std::string_view line) {
  // The blank test comes first because it also ensures that line[0] exists. Only a ";" in the
  // first column marks a comment line.
  return !TrimBlanks(line).empty() && line[0] != ';';
}

bool EndsWithNewline(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  // An empty or unreadable file counts as ended, so no line break is put before the new line.
  if (!in || in.tellg() <= 0) return true;
  in.seekg(-1, std::ios::end);
  int last = in.get();
  return last == '\n' || last == '\r';
}

/// The name parts of a request line "~TO<name> ~F<first> ~L<last>".
std::optional<Name> ParseRequest(const std::string& line) {
  if (line.compare(0, 3, "~TO") != 0) return std::nullopt;
  std::string rest = line.substr(3);
  Name n;
  size_t f = rest.find(" ~F");
  n.whole = TrimBlanks(rest.substr(0, f));
  // Without a "~F" part the whole name is split at its first blank; a name of one word becomes the
  // first name and leaves the last name empty.
  if (f == std::string::npos) {
    size_t blank = n.whole.find(' ');
    n.first = TrimBlanks(n.whole.substr(0, blank));
    if (blank != std::string::npos) n.last = TrimBlanks(n.whole.substr(blank + 1));
    return n;
  }
  std::string parts = rest.substr(f + 3);
  size_t l = parts.find(" ~L");
  n.first = TrimBlanks(parts.substr(0, l));
  if (l != std::string::npos) n.last = TrimBlanks(parts.substr(l + 3));
  return n;
}

// Inserted names are not scanned again, so an "@" inside a name stays as it is. No word boundary
// is needed after a code: with the first name ANN, "@Friend" gives "ANNriend".
std::string ExpandNames(std::string_view text, const Name& name) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '@') {
      out += text[i++];
      continue;
    }
    std::string_view rest = text.substr(i + 1);
    if (StartsWithNoCase(rest, "TO")) {
      out += name.whole;
      i += 3;
    } else if (StartsWithNoCase(rest, "F")) {
      out += name.first;
      i += 2;
    } else if (StartsWithNoCase(rest, "L")) {
      out += name.last;
      i += 2;
    } else {
      out += '@';
      ++i;
    }
  }
  return out;
}

/// Cuts at the last blank that keeps the line within the width.
std::string Fit(std::string line, size_t width) {
  if (line.size() <= width) return line;
  // The search starts at index width because a blank there still leaves exactly width characters.
  // A blank at index 3 belongs to ".!. " and cutting there would lose the whole tagline, so the
  // text is then cut hard: ".!. HELLO WORLD" gives ".!. HELLO" at width 9 but ".!. HELL" at width
  // 8.
  size_t blank = line.rfind(' ', width);
  line.resize(blank != std::string::npos && blank > 3 ? blank : width);
  return TrimBlanks(line);
}

std::uint32_t ClockSeed() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

/// The same linear congruential source as the reply processor's.
size_t Pick(std::uint32_t seed, size_t n) {
  // The unsigned arithmetic wraps modulo 2^32, and the division maps the state into 0 up to but
  // not including 1. Seed 0 gives about 0.236, so with 10 taglines index 2 is picked. n must be at
  // least 1, or n - 1 would wrap; main returns earlier when the count is 0.
  std::uint32_t state = seed * 1664525u + 1013904223u;
  double r = static_cast<double>(state) / 4294967296.0;
  return std::min(n - 1, static_cast<size_t>(r * static_cast<double>(n)));
}

int Fail(const std::string& what, const std::string& reason) {
  std::cerr << "tmnice: " << what << ": " << reason << "\n";
  return 1;
}

std::optional<Options> ParseArguments(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--taglines" || a == "--seed") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--taglines") {
        o.taglines = v;
      } else {
        char* end = nullptr;
        unsigned long s = std::strtoul(v.c_str(), &end, 10);
        // Text after the digits is refused, as in "12x". The empty value needs its own test, since
        // strtoul then stops at the terminator as if all were well.
        if (v.empty() || *end != '\0') return std::nullopt;
        o.seed = static_cast<std::uint32_t>(s);
      }
    } else if (Upper(a) == "NOWAIT") {
    } else if (a.size() > 1 && a[0] == '/' &&
               a.find_first_not_of("0123456789", 1) == std::string::npos && a.size() < 6) {
      // Only one to four digits after the "/" count as a width, so a path such as /tmp/req is
      // still taken as the request file. Values below 8 are raised to 8, which leaves room for
      // four characters after ".!. ".
      o.width = std::max(8, std::atoi(a.c_str() + 1));
    } else if (o.request.empty() && !a.empty() && a[0] != '-') {
      o.request = a;
    } else {
      // Reached by an unknown option, an option lacking its value, an empty argument or a second
      // file name.
      return std::nullopt;
    }
  }
  if (o.request.empty()) return std::nullopt;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  std::optional<Options> options = ParseArguments(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }

  fs::path request = HostPath(options->request);
  std::string err;
  auto request_bytes = ReadBytes(request, &err);
  if (!request_bytes) return Fail(request.string(), err);
  std::optional<Name> name;
  // Returning false stops after the first line. An empty file has no lines, so name stays unset
  // and the request is refused below.
  ForEachLine(*request_bytes, [&name](std::string_view first) {
    name = ParseRequest(std::string(first));
    return false;
  });
  // Frees the request text before the tagline file is loaded; name holds its own copies.
  request_bytes.reset();
  if (!name) return Fail(request.string(), "the first line does not begin with ~TO");

  std::string tag_name = options->taglines;
  if (tag_name.empty()) {
    const char* env = std::getenv("TMNICE_TAGLINES");
    // A variable that is set but empty counts as unset. For a request without a folder,
    // parent_path is empty and TAGLINES is looked for in the current folder.
    tag_name = env && *env ? env : (request.parent_path() / "TAGLINES").string();
  }
  fs::path tag_path = HostPath(tag_name);
  auto taglines = ReadBytes(tag_path, &err);
  if (!taglines) return Fail(tag_path.string(), err);
  size_t count = 0;
  ForEachLine(*taglines, [&count](std::string_view t) {
    count += IsTagline(t);
    return true;
  });
  if (count == 0) return 0;

  size_t k = Pick(options->seed.value_or(ClockSeed()), count);
  std::string_view chosen;
  ForEachLine(*taglines, [&](std::string_view t) {
    // k goes down only on usable taglines, because the test before it short-circuits: with k = 2
    // two are passed over and the third is taken. chosen points into taglines, which must
    // therefore outlive it.
    if (!IsTagline(t) || k-- > 0) return true;
    chosen = t;
    return false;
  });
  // Names are put in before the cut, so their length and the ".!. " prefix both count towards the
  // width.
  std::string line =
      Fit(".!. " + TrimBlanks(ExpandNames(chosen, *name)), static_cast<size_t>(options->width));

  std::ofstream out(request, std::ios::binary | std::ios::app);
  // Ends an unfinished last line first, or the tagline would be joined to it.
  if (!EndsWithNewline(request)) out << "\r\n";
  out << line << "\r\n";
  // Closing flushes the buffered text, so a failed write shows up in the test that follows.
  out.close();
  if (!out) return Fail(request.string(), std::strerror(errno));
  return 0;
}
