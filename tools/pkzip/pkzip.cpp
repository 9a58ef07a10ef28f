// pkzip: packs files into a standard ZIP archive, for the reply processor's
// attachment mode.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_drives.h"
#include "platform/host_path.h"

namespace {

namespace hp = velnor::platform;

constexpr const char* kUsage =
    R"(Usage: pkzip ARCHIVE [SWITCHES] FILE...

Packs the files into the ZIP archive ARCHIVE (".ZIP" is added when its name
has no extension). A FILE may hold the wildcards * (any characters) and ?
(one character), matched without regard to case; "*.*" is every file of the
folder. Folders are not packed. The files are stored under their names
without their folders, each file once: two files that would be stored under
one name (in any case, as DOS unpacks them) are refused. An archive that
exists already keeps its other entries, and an entry of the same name is
replaced.

Switches:
  -a   add the files (the default)
  -e0  store the files without compression
  -ex  compress as much as possible
  -en  compress the usual way

Names may use "\" as separator and begin with a drive letter: one that
VELNOR2_DOSDRIVES maps ("C=~/.dosemu/drive_c;D=/mnt/d", as velnor2 hands it
on) stands for its folder, another is dropped. A name that does not exist as
written is looked for without regard to case.

Exit status: 0 done, 1 a file is missing or cannot be read, two files have
one name, or the archive could not be written (the archive is then left as
it was), 2 wrong usage.
)";

struct Options {
  std::string archive;
  // Kept as typed and in the order given, which is also the order in which files are checked and
  // added.
  std::vector<std::string> patterns;
  zip_int32_t method = ZIP_CM_DEFLATE;
  zip_uint32_t level = 0;  // the library's default
};

// Changes only a to z, whatever the locale. Other bytes, such as those of accented letters, stay
// as they are.
char Upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// Matches * and ? without regard to case.
bool Matches(std::string_view pattern, std::string_view name) {
  // Taken literally the pattern would need a dot in the name, and a file such as README would be
  // left out.
  if (pattern == "*.*") return true;
  // `star` is the place of the last * met in the pattern, and `mark` is where in the name the text
  // after that * is being tried.
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || Upper(pattern[p]) == Upper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      // The * first stands for no characters at all. It is given more only when what follows fails
      // to match.
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      // The last * takes one more character and the rest of the pattern is tried again. With
      // "*.TXT" and "A.B.TXT", the tries from "A", ".B" and "B" fail, `mark` reaches 3, and ".TXT"
      // then matches to the end.
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so the pattern matches only if nothing but stars was left in it.
  return p == pattern.size();
}

bool IsFile(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link to a regular file counts as a file.
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

/// Why the file cannot be read, or empty. The library would only name the
/// archive when it fails to read a file at the end.
std::string Unreadable(const std::string& path) {
  // Opening the file is the test itself, and nothing is read. O_NONBLOCK keeps the call from
  // waiting if the path leads to a FIFO by now.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return {};
}

/// What a name leads to: device and inode, or nothing.
std::optional<std::pair<dev_t, ino_t>> Identity(const std::string& path) {
  struct stat st {};
  // Links are followed, so a file, its hard links and its symbolic links all give the same pair.
  // On failure errno is left for the caller's message.
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return std::pair{st.st_dev, st.st_ino};
}

std::string InCapitals(std::string text) {
  for (char& c : text) c = Upper(c);
  return text;
}

/// The host paths a pattern names; an error message when a plain name
/// names no file.
std::vector<std::string> Expand(const std::string& pattern, std::string& error) {
  std::size_t cut = pattern.find_last_of("\\/");
  // With no separator, a drive letter still ends the folder part: "C:*.TXT" splits into "C:" and
  // "*.TXT".
  if (cut == std::string::npos && pattern.size() >= 2 && pattern[1] == ':') cut = 1;
  const std::string folder = cut == std::string::npos ? "" : pattern.substr(0, cut + 1);
  const std::string last = cut == std::string::npos ? pattern : pattern.substr(cut + 1);
  std::vector<std::string> paths;
  if (last.find_first_of("*?") == std::string::npos) {
    // A name without wildcards is resolved as a whole, and any failure is an error. The wildcard
    // branch below passes over what is not a regular file.
    std::string path = hp::CompanionHostPath(pattern);
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
      error = pattern + ": " + std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
      error = pattern + ": " + std::strerror(EISDIR);
    else if (std::string reason = Unreadable(path); !reason.empty())
      error = pattern + ": " + reason;
    else
      paths.push_back(path);
    return paths;
  }
  // opendir does not accept an empty name, so a pattern without a folder reads the current one.
  const std::string host_folder = folder.empty() ? "." : hp::CompanionHostPath(folder);
  std::vector<std::string> entries;
  if (auto* dir = opendir(host_folder.c_str())) {
    while (dirent* e = readdir(dir)) {
      std::string_view entry = e->d_name;
      if (entry == "." || entry == ".." || !Matches(last, entry)) continue;
      entries.emplace_back(entry);
    }
    closedir(dir);
  }
  // readdir gives entries in no fixed order. Sorting makes the order in the archive and the first
  // error reported repeatable.
  std::sort(entries.begin(), entries.end());
  for (const std::string& entry : entries) {
    std::string path = folder.empty()               ? entry
                       : host_folder.ends_with('/') ? host_folder + entry
                                                    : host_folder + "/" + entry;
    // A folder that matches the wildcard is skipped without an error.
    if (!IsFile(path)) continue;
    if (std::string reason = Unreadable(path); !reason.empty()) {
      // The paths found so far are still returned, so the caller must look at `error` after going
      // through them.
      error = path + ": " + reason;
      break;
    }
    paths.push_back(path);
  }
  return paths;
}

int Usage() {
  std::cerr << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  Options o;
  for (const std::string& arg : args) {
    // Switches may stand anywhere and hold for all files, the last one winning. A lone "-" is
    // taken as a name, and the first name is the archive.
    if (arg.size() > 1 && arg[0] == '-') {
      std::string s;
      for (char c : arg) s.push_back(Upper(c));
      if (s == "-A") continue;
      if (s == "-E0") {
        o.method = ZIP_CM_STORE;
      } else if (s == "-EX") {
        o.method = ZIP_CM_DEFLATE;
        o.level = 9;
      } else if (s == "-EN") {
        o.method = ZIP_CM_DEFLATE;
        // Sets the level back too, so that "-ex -en" ends with the usual compression.
        o.level = 0;
      } else {
        std::cerr << "pkzip: unknown switch " << arg << "\n";
        return Usage();
      }
    } else if (o.archive.empty()) {
      o.archive = arg;
    } else {
      o.patterns.push_back(arg);
    }
  }
  if (o.archive.empty() || o.patterns.empty()) return Usage();
  // Only a dot after the folder counts as an extension. In "OUT.DIR\PACK" the cut is at 7 and the
  // search starts at 8, so the name becomes "OUT.DIR\PACK.ZIP".
  const std::size_t cut = o.archive.find_last_of("\\/:");
  if (o.archive.find('.', cut == std::string::npos ? 0 : cut + 1) == std::string::npos)
    o.archive += ".ZIP";
  const std::string archive = hp::CompanionHostPath(o.archive);

  // Every name is checked before the archive is touched. A file named
  // twice is stored once; two files under one name would leave one of them
  // out of the archive.
  std::vector<std::string> files;
  // Holds identities, not names, so a file reached by both "A.TXT" and "*.TXT" is taken once.
  std::set<std::pair<dev_t, ino_t>> seen;
  std::map<std::string, std::string> stored;  // by the name in capitals
  // Empty when the archive does not exist yet, and then no file equals it.
  const auto archive_identity = Identity(archive);
  for (const std::string& pattern : o.patterns) {
    std::string error;
    for (std::string& path : Expand(pattern, error)) {
      const auto identity = Identity(path);
      if (!identity) {
        std::cerr << "pkzip: " << path << ": " << std::strerror(errno) << "\n";
        return 1;
      }
      // The archive itself is passed over, so "*.*" in its own folder does not try to pack it.
      if (identity == archive_identity || !seen.insert(*identity).second) continue;
      const std::string name = hp::BaseNameOf(path);
      // When the name is already there, emplace changes nothing and `at` points to the earlier
      // file, which the message names.
      if (auto [at, fresh] = stored.emplace(InCapitals(name), path); !fresh) {
        std::cerr << "pkzip: " << at->second << " and " << path << " would both be stored as "
                  << name << "\n";
        return 1;
      }
      files.push_back(path);
    }
    // Tested only after the paths, but still before the archive is opened, so it is left
    // untouched.
    if (!error.empty()) {
      std::cerr << "pkzip: " << error << "\n";
      return 1;
    }
  }
  // A wildcard that matches nothing sets no error of its own. Only an empty list over all patterns
  // ends here.
  if (files.empty()) {
    std::cerr << "pkzip: no files match " << o.patterns.front() << "\n";
    return 1;
  }

  int code = 0;
  // ZIP_CREATE starts a new archive only if there is none. An existing one is opened with its
  // entries, which is how the others are kept.
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE, &code);
  if (!zip) {
    // Without a handle there is nothing to ask for the message, so it is made from the code that
    // zip_open gave.
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::cerr << "pkzip: " << o.archive << ": " << zip_error_strerror(&error) << "\n";
    zip_error_fini(&error);
    return 1;
  }
  std::cout << "Creating ZIP: " << o.archive << "\n";
  for (const std::string& path : files) {
    const std::string name = hp::BaseNameOf(path);
    // Start 0 and length -1 mean the whole file. The contents are read only in zip_close, so the
    // files must stay in place until then.
    zip_source_t* source = zip_source_file(zip, path.c_str(), 0, -1);
    zip_int64_t index = source ? zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE) : -1;
    if (index < 0) {
      // A successful zip_file_add takes over the source, so it is freed here only when the call
      // failed.
      if (source) zip_source_free(source);
      std::cerr << "pkzip: " << path << ": " << zip_strerror(zip) << "\n";
      // Drops every change made so far and leaves the archive on disk as it was. The message comes
      // first because it needs the handle.
      zip_discard(zip);
      return 1;
    }
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), o.method, o.level);
    std::cout << "  Adding: " << name << "\n";
  }
  // The library writes the archive beside its name and renames it into place.
  if (zip_close(zip) != 0) {
    std::cerr << "pkzip: " << o.archive << ": " << zip_strerror(zip) << "\n";
    // A failed zip_close leaves the handle open, so it still has to be released.
    zip_discard(zip);
    return 1;
  }
  std::cout << "Done: " << files.size() << " file(s)\n";
  return 0;
}
