#include "text/code_page.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace velnor::text {
namespace {

constexpr const char* kCharmaps = "/usr/share/i18n/charmaps/";

/// glibc's charmap of a set, byte to code point, read from the locales
/// package's file (gzipped as Debian ships it, or not); empty when there is
/// none.
std::map<int, char32_t> Charmap(const std::string& name) {
  std::map<int, char32_t> bytes;
  const std::string path = kCharmaps + name;
  const std::string command = access(path.c_str(), R_OK) == 0
                                  ? "cat '" + path + "'"
                                  : "gzip -dc '" + path + ".gz' 2>/dev/null";
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
  if (!pipe) return bytes;
  char line[512];
  bool inside = false;
  while (std::fgets(line, sizeof line, pipe.get())) {
    const std::string text = line;
    if (text.rfind("CHARMAP", 0) == 0) inside = true;
    if (text.rfind("END CHARMAP", 0) == 0) break;
    unsigned code = 0, byte = 0;
    if (inside && std::sscanf(line, "<U%x> /x%x", &code, &byte) == 2) bytes[byte] = code;
  }
  return bytes;
}

TEST(CodePageTest, EveryByteDecodesAndEncodesAsGlibcsCharmapSays) {
  const std::pair<Charset, const char*> sets[] = {{Charset::kCp437, "IBM437"},
                                                  {Charset::kCp850, "IBM850"},
                                                  {Charset::kCp866, "IBM866"},
                                                  {Charset::kKoi8R, "KOI8-R"},
                                                  {Charset::kLatin1, "ISO-8859-1"}};
  for (const auto& [set, charmap] : sets) {
    SCOPED_TRACE(charmap);
    const std::map<int, char32_t> expected = Charmap(charmap);
    if (expected.empty())
      GTEST_SKIP() << "no " << kCharmaps << charmap << ": install locales (scripts/deps.sh does)";
    ASSERT_EQ(expected.size(), 256u);
    const CodePage* page = CodePageOf(set);
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->available());
    std::set<char32_t> mapped;
    for (const auto& [byte, ch] : expected) {
      EXPECT_EQ(page->Decode(static_cast<unsigned char>(byte)), ch) << "byte " << byte;
      EXPECT_EQ(page->Encode(ch), byte) << "U+" << std::hex << static_cast<unsigned>(ch);
      mapped.insert(ch);
    }
    // No other character has a byte: a look-alike is a stand-in's business,
    // never the table's. (An escaped byte is that byte.)
    int others = 0;
    for (char32_t ch = 0; ch < 0x20000; ++ch)
      if (!mapped.count(ch) && !IsEscapedByte(ch) && page->Encode(ch) != -1 && ++others <= 5)
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(ch) << " has a byte";
    EXPECT_EQ(others, 0);
  }
}

TEST(CodePageTest, CharactersASetLacksHaveNoByte) {
  EXPECT_EQ(CodePageOf(Charset::kCp437)->Encode(U'Ж'), -1);
  EXPECT_EQ(CodePageOf(Charset::kCp866)->Encode(U'é'), -1);
  EXPECT_EQ(CodePageOf(Charset::kLatin1)->Encode(U'€'), -1);
  EXPECT_EQ(CodePageOf(Charset::kKoi8R)->Encode(0x1F600), -1);
  // Code page 437 keeps its control range as controls; the screen has the glyphs.
  EXPECT_EQ(CodePageOf(Charset::kCp437)->Decode(0x01), U'\x01');
  EXPECT_EQ(CodePageOf(Charset::kCp437)->Encode(U'☺'), -1);
  EXPECT_EQ(CodePageOf(Charset::kUtf8), nullptr);
}

}  // namespace
}  // namespace velnor::text
