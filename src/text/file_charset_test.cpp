/*
 * Feeds small files line by line to a `FileCharset` and checks the set chosen for 8-bit and UTF-8
 * replies.
 */
#include "text/file_charset.h"

#include <gtest/gtest.h>

#include <vector>

namespace velnor::text {
namespace {

TEST(FileCharsetTest, WhatAFileSaysOfItself) {
  const std::vector<std::string> ascii = {"Hello", "world"};
  const std::vector<std::string> utf8 = {
      "Gr\xC3\xBC\xC3\x9F"
      "e",
      "aus K\xC3\xB6ln"};
  // 0x81 and 0x94 are continuation bytes with no lead byte before them, so neither line is valid
  // UTF-8.
  const std::vector<std::string> cp437 = {
      "Gr\x81\xE1"
      "e",
      "aus K\x94ln"};
  const std::vector<std::string> marked = {"\xEF\xBB\xBFHello", "world"};
  // The second line alone clears `valid_`, which no later line sets again, so the whole file falls
  // back to the reply's set.
  const std::vector<std::string> mostly_utf8 = {
      "Gr\xC3\xBC\xC3\x9F"
      "e",
      "K\x94ln"};
  // The mark is not looked for after the first line; its three bytes are still valid UTF-8 beyond
  // ASCII, which gives UTF-8 anyway.
  const std::vector<std::string> late_mark = {"Hello", "\xEF\xBB\xBFworld"};
  struct Case {
    const char* what;
    const std::vector<std::string>* lines;
    Charset reply, read_in;
  } cases[] = {
      {"ASCII", &ascii, Charset::kCp866, Charset::kCp866},
      {"UTF-8 into an 8-bit reply", &utf8, Charset::kCp437, Charset::kUtf8},
      {"8-bit into an 8-bit reply", &cp437, Charset::kCp437, Charset::kCp437},
      {"8-bit into another", &cp437, Charset::kKoi8R, Charset::kKoi8R},
      {"byte-order mark", &marked, Charset::kCp437, Charset::kUtf8},
      {"one line not UTF-8", &mostly_utf8, Charset::kCp437, Charset::kCp437},
      {"a mark not at the start", &late_mark, Charset::kCp437, Charset::kUtf8},
      {"ASCII into UTF-8", &ascii, Charset::kUtf8, Charset::kUtf8},
      {"UTF-8 into UTF-8", &utf8, Charset::kUtf8, Charset::kUtf8},
      {"8-bit into UTF-8", &cp437, Charset::kUtf8, Charset::kCp437},
  };
  for (const Case& c : cases) {
    // A new object for each case, since the flags are never reset.
    FileCharset file;
    for (const std::string& line : *c.lines) file.Add(line);
    EXPECT_EQ(file.For(c.reply), c.read_in) << c.what;
  }
}

}  // namespace
}  // namespace velnor::text
