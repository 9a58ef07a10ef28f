// The cluster and width rules, checked against the Unicode Character
// Database's own files (Debian's unicode-data package) through the functions
// the engine measures with.
#include <gtest/gtest.h>
#include <utf8proc.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "text/display_width.h"
#include "text/grapheme.h"
#include "text/utf8.h"

namespace velnor::text {
namespace {

constexpr const char* kUnicodeData = "/usr/share/unicode/";

/// The version a data file's first line names ("# EastAsianWidth-15.0.0.txt").
std::string FileVersion(std::ifstream& file, const std::string& name) {
  std::string first;
  std::getline(file, first);
  const std::string head = "# " + name + "-";
  if (first.rfind(head, 0) != 0) return "";
  const std::size_t end = first.find(".txt");
  return first.substr(head.size(), end - head.size());
}

/// Opens a data file, failing the test when it is missing or of another
/// Unicode version than the library's rules.
bool OpenDataFile(std::ifstream& file, const std::string& path, const std::string& name) {
  file.open(kUnicodeData + path);
  if (!file) {
    ADD_FAILURE() << kUnicodeData << path << " is missing: install unicode-data (scripts/deps.sh)";
    return false;
  }
  const std::string version = FileVersion(file, name);
  if (version != UnicodeVersion()) {
    ADD_FAILURE() << name << " is of Unicode " << version << ", utf8proc follows "
                  << UnicodeVersion() << ": the two packages disagree";
    return false;
  }
  std::cout << "[          ] " << name << " of Unicode " << version << "\n";
  return true;
}

std::string Utf8Of(char32_t ch) {
  std::string out;
  AppendUtf8(out, ch);
  return out;
}

TEST(UnicodeDataTest, GraphemeClustersBreakAsEveryLineOfGraphemeBreakTestSays) {
  std::ifstream file;
  if (!OpenDataFile(file, "auxiliary/GraphemeBreakTest.txt", "GraphemeBreakTest")) return;
  int lines = 0;
  for (std::string line; std::getline(file, line);) {
    line = line.substr(0, line.find('#'));
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    // "÷ 0020 × 0308 ÷": the text and, after each code point, whether a
    // cluster ends there. A surrogate, which UTF-8 cannot carry, stands as a
    // stray byte: both are controls to the rules.
    std::istringstream fields(line);
    std::string text, token;
    std::vector<std::size_t> expected;
    fields >> token;  // the "÷" before the first code point
    while (fields >> token) {
      const auto ch = static_cast<char32_t>(std::stoul(token, nullptr, 16));
      if (ch >= 0xD800 && ch <= 0xDFFF)
        text += '\x80';
      else
        AppendUtf8(text, ch);
      fields >> token;
      if (token == "÷") expected.push_back(text.size());
    }
    std::vector<std::size_t> ends;
    for (auto it = Clusters(text).begin(); it != Clusters(text).end(); ++it)
      ends.push_back(it.offset() + (*it).size());
    EXPECT_EQ(ends, expected) << line;
    ++lines;
  }
  EXPECT_GT(lines, 500);
}

TEST(UnicodeDataTest, WidthsFollowEastAsianWidth) {
  std::ifstream file;
  if (!OpenDataFile(file, "EastAsianWidth.txt", "EastAsianWidth")) return;
  int wide = 0, narrow = 0;
  for (std::string line; std::getline(file, line);) {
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
      // Marks and format characters take no column in any class; controls
      // and separators one, as a byte does; surrogates are not text.
      int expected = kind == "W" || kind == "F" ? 2 : 1;
      switch (category) {
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
          expected = 0;
          break;
        case UTF8PROC_CATEGORY_CF:
          expected = ch == 0x00AD ? 1 : 0;
          break;
        case UTF8PROC_CATEGORY_CS:
          continue;
        default:
          break;
      }
      ASSERT_EQ(CharWidth(ch), expected) << kind << " U+" << std::hex << unsigned(ch);
      const std::string text = Utf8Of(ch);
      ASSERT_EQ(TextWidth(text), static_cast<std::size_t>(expected))
          << kind << " U+" << std::hex << unsigned(ch);
      ASSERT_EQ(FitColumns(text, 1).bytes, expected <= 1 ? text.size() : 0u)
          << kind << " U+" << std::hex << unsigned(ch);
      (expected == 2 ? wide : narrow)++;
    }
  }
  EXPECT_GT(wide, 100000);  // planes 2 and 3 alone are wide
  EXPECT_GT(narrow, 10000);
}

}  // namespace
}  // namespace velnor::text
