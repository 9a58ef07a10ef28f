// The cluster and width rules, checked against the Unicode Character
// Database's own files (Debian's unicode-data package) through the functions
// the engine measures and cuts lines with.
//
// The files and utf8proc come in separate packages, which may follow
// different Unicode versions. Where they match, every line must agree. Where
// they differ, a line with a code point the library's version has not
// assigned is left out and the rest must still agree: a rule that moved
// between the two versions then shows as a failure that names the lines.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "text/display_width.h"
#include "text/grapheme.h"
#include "text/utf8.h"

namespace velnor::text {
namespace {

constexpr const char* kUnicodeData = "/usr/share/unicode/";

/// A data file open after its first line, which names its version
/// ("# EastAsianWidth-15.0.0.txt").
struct DataFile {
  std::ifstream in;
  std::string version;
  bool same_version = false;
};

/// Opens a data file; false when it is missing.
bool OpenDataFile(DataFile& file, const std::string& path, const std::string& name) {
  file.in.open(kUnicodeData + path);
  if (!file.in) return false;
  std::string first;
  std::getline(file.in, first);
  const std::string head = "# " + name + "-";
  if (first.rfind(head, 0) == 0)
    file.version = first.substr(head.size(), first.find(".txt") - head.size());
  file.same_version = file.version == UnicodeVersion();
  std::cout << "[          ] " << name << " of Unicode " << file.version << ", utf8proc of "
            << UnicodeVersion()
            << (file.same_version ? "" : ": code points new to the file are left out") << "\n";
  return true;
}

bool AssignedInLibrary(char32_t ch) {
  return utf8proc_category(static_cast<utf8proc_int32_t>(ch)) != UTF8PROC_CATEGORY_CN;
}

std::string Utf8Of(char32_t ch) {
  std::string out;
  AppendUtf8(out, ch);
  return out;
}

std::string Hex(char32_t ch) {
  std::ostringstream out;
  out << "U+" << std::hex << std::uppercase << static_cast<unsigned>(ch);
  return out.str();
}

TEST(UnicodeDataTest, GraphemeClustersBreakAsEveryLineOfGraphemeBreakTestSays) {
  DataFile file;
  if (!OpenDataFile(file, "auxiliary/GraphemeBreakTest.txt", "GraphemeBreakTest"))
    GTEST_SKIP() << kUnicodeData << "auxiliary/GraphemeBreakTest.txt is missing: install "
                 << "unicode-data (scripts/deps.sh does)";
  int checked = 0, left_out = 0, disagreeing = 0;
  for (std::string line; std::getline(file.in, line);) {
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // "÷ 0020 × 0308 ÷": the text and, after each code point, whether a
    // cluster ends there. A surrogate, which UTF-8 cannot carry, stands as a
    // stray byte: both are controls to the rules.
    std::istringstream fields(line);
    std::string text, token;
    std::vector<std::size_t> expected;
    bool known = true;
    fields >> token;  // the "÷" before the first code point
    while (fields >> token) {
      const auto ch = static_cast<char32_t>(std::stoul(token, nullptr, 16));
      if (ch >= 0xD800 && ch <= 0xDFFF)
        text += '\x80';
      else
        AppendUtf8(text, ch);
      known = known && (AssignedInLibrary(ch) || (ch >= 0xD800 && ch <= 0xDFFF));
      fields >> token;
      if (token == "÷") expected.push_back(text.size());
    }
    if (!file.same_version && !known) {
      ++left_out;
      continue;
    }
    ++checked;
    std::vector<std::size_t> ends;
    for (std::size_t start = 0; start < text.size(); start = ends.back())
      ends.push_back(ClusterEnd(text, start));
    // Cutting to any width ends at a cluster's end, never inside one.
    bool cuts_at_ends = true;
    for (std::size_t columns = 0; columns <= TextWidth(text); ++columns) {
      const std::size_t cut = FitColumns(text, columns).bytes;
      cuts_at_ends = cuts_at_ends && (cut == 0 || std::find(expected.begin(), expected.end(),
                                                            cut) != expected.end());
      // The three fits of one walk are the three single ones.
      const std::array<Fit, 3> up_to = FitColumnsUpTo(text, columns);
      cuts_at_ends = cuts_at_ends && up_to[2] == FitColumns(text, columns) &&
                     up_to[1] == FitColumns(text, columns < 1 ? 0 : columns - 1) &&
                     up_to[0] == FitColumns(text, columns < 2 ? 0 : columns - 2);
    }
    if (ends == expected && cuts_at_ends) continue;
    if (++disagreeing <= 10) {
      std::cout << "[          ] disagrees: " << line << (cuts_at_ends ? "" : " (cut)") << "\n";
    }
  }
  EXPECT_GT(checked, 500);
  EXPECT_EQ(disagreeing, 0) << "of " << checked << " lines";
  if (left_out > 0) std::cout << "[          ] " << left_out << " lines left out\n";
}

TEST(UnicodeDataTest, WidthsFollowEastAsianWidth) {
  DataFile file;
  if (!OpenDataFile(file, "EastAsianWidth.txt", "EastAsianWidth"))
    GTEST_SKIP() << kUnicodeData << "EastAsianWidth.txt is missing: install unicode-data "
                 << "(scripts/deps.sh does)";
  int wide = 0, narrow = 0, left_out = 0, disagreeing = 0;
  for (std::string line; std::getline(file.in, line);) {
    line = line.substr(0, line.find('#'));
    const std::size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) continue;
    const std::string range = line.substr(0, semicolon);
    std::string kind = line.substr(semicolon + 1);
    kind = kind.substr(0, kind.find_first_of(" \t"));
    const std::size_t dots = range.find("..");
    const auto first = static_cast<char32_t>(std::stoul(range.substr(0, dots), nullptr, 16));
    const auto last = dots == std::string::npos
                          ? first
                          : static_cast<char32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
    for (char32_t ch = first; ch <= last; ++ch) {
      const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(ch));
      if (category == UTF8PROC_CATEGORY_CS) continue;  // surrogates are not text
      if (!file.same_version && category == UTF8PROC_CATEGORY_CN) {
        ++left_out;
        continue;
      }
      // Marks and format characters take no column in any class; controls
      // and separators one, as a byte does.
      int expected = kind == "W" || kind == "F" ? 2 : 1;
      if (category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_MC ||
          category == UTF8PROC_CATEGORY_ME || (category == UTF8PROC_CATEGORY_CF && ch != 0x00AD))
        expected = 0;
      const std::string text = Utf8Of(ch);
      const bool agrees = CharWidth(ch) == expected &&
                          TextWidth(text) == static_cast<std::size_t>(expected) &&
                          FitColumns(text, 1).bytes == (expected <= 1 ? text.size() : 0u);
      if (!agrees && ++disagreeing <= 10)
        std::cout << "[          ] disagrees: " << Hex(ch) << " " << kind << ", " << CharWidth(ch)
                  << " columns\n";
      (expected == 2 ? wide : narrow)++;
    }
  }
  EXPECT_GT(wide, 100000);  // planes 2 and 3 alone are wide
  EXPECT_GT(narrow, 10000);
  EXPECT_EQ(disagreeing, 0) << "of " << wide + narrow << " code points";
  if (left_out > 0) std::cout << "[          ] " << left_out << " code points left out\n";
}

}  // namespace
}  // namespace velnor::text
