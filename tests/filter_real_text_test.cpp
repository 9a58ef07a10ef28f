// The stream re-flow on mail no one here wrote: the git project's mailing
// list messages that Debian ships in git-doc, as they are and quoted into
// reply drafts of both conventions. Every word survives in order, every line
// fits the margin unless it is kept as written or is one word, every prefix
// is one the input had, and a second run changes nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "filter/reflow.h"
#include "platform/fakes/host_files.h"

namespace velnor {
namespace {

const char* const kMessages = "/usr/share/doc/git-doc/howto";

/// A closing and the name under it, each a line of its own.
const char* const kClosing = "Thanks,\nA. Writer\n";

struct Draft {
  std::string name;
  std::string text;
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// The quote marks at the start of a line, either convention.
std::string PrefixOf(const std::string& line) {
  static const std::regex kPrefix("^(?:[ ]{0,3}(?:[A-Za-z0-9_*#]{1,5}>+(?=[ >]|$)|>+))+ ?");
  std::smatch m;
  return std::regex_search(line, m, kPrefix) ? m.str() : std::string();
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  for (const std::string& line : Lines(text)) {
    std::istringstream in(line.substr(PrefixOf(line).size()));
    for (std::string w; in >> w;) words.push_back(w);
  }
  return words;
}

int Depth(const std::string& prefix) {
  return static_cast<int>(std::count(prefix.begin(), prefix.end(), '>'));
}

/// The text without what the filter drops: lines quoted four deep, and a
/// quoted "-- " line with what follows it at its depth.
std::string Kept(const std::string& text) {
  std::string kept;
  int signature = 0;
  for (const std::string& line : Lines(text)) {
    const std::string prefix = PrefixOf(line);
    const int depth = Depth(prefix);
    std::string rest = line.substr(prefix.size());
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    if (signature > 0 && depth >= signature) continue;
    signature = 0;
    if (depth >= 4) continue;
    if (depth > 0 && rest == "--") {
      signature = depth;
      continue;
    }
    kept += line + "\n";
  }
  return kept;
}

size_t Width(const std::string& s) {
  return static_cast<size_t>(
      std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::vector<Draft> Drafts() {
  std::vector<Draft> drafts;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kMessages))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ReflowOptions fido;
  fido.quote = true;
  fido.quote_name = "Junio C Hamano";
  fido.phazer = 0;
  ReflowOptions usenet = fido;
  usenet.style = QuoteStyle::kUsenet;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string name = files[i].filename().string();
    const std::string text = platform::ReadHostFile(files[i]);
    drafts.push_back({name, text});
    // A reply: the message quoted by its author's initials, answered in
    // between and signed off with no empty line before, and a neighbour's
    // quoted twice the Usenet way below.
    const std::string other = platform::ReadHostFile(files[(i + 1) % files.size()]);
    drafts.push_back({name + " in a reply",
                      "Hello,\n\n" + Reflow(text, fido) +
                          "\nThat is how I see it too, and I would add a few words of my own "
                          "here.\n" +
                          kClosing + "\n" + Reflow(Reflow(other, usenet), usenet) +
                          "\n-- \nA. Writer\n"});
  }
  return drafts;
}

TEST(FilterRealTextTest, MailingListMessages) {
  ASSERT_TRUE(std::filesystem::is_directory(kMessages)) << kMessages << ": install git-doc";
  std::vector<Draft> drafts = Drafts();
  ASSERT_GE(drafts.size(), 20u);
  for (int margin : {72, 40}) {
    for (const Draft& d : drafts) {
      SCOPED_TRACE(d.name + " at " + std::to_string(margin));
      ReflowOptions o;
      o.margin = o.text_margin = margin;
      const std::string once = Reflow(d.text, o);
      EXPECT_EQ(Words(once), Words(Kept(d.text)));

      const std::vector<std::string> in_lines = Lines(d.text);
      const std::set<std::string> kept(in_lines.begin(), in_lines.end());
      std::set<std::string> prefixes;
      for (const std::string& line : in_lines) prefixes.insert(PrefixOf(line));
      for (const std::string& line : Lines(once)) {
        const std::string prefix = PrefixOf(line);
        EXPECT_TRUE(prefixes.count(prefix)) << "new prefix '" << prefix << "': " << line;
        const std::string text = line.substr(prefix.size());
        const bool one_word = text.find(' ', text.find_first_not_of(' ')) == std::string::npos;
        EXPECT_TRUE(Width(line) <= static_cast<size_t>(margin) || one_word || kept.count(line))
            << "too long: " << line;
      }
      EXPECT_EQ(Reflow(once, o), once);
      if (d.name.ends_with(" in a reply")) {
        EXPECT_NE(once.find(std::string("here.\n") + kClosing), std::string::npos);
      }
    }
  }
}

}  // namespace
}  // namespace velnor
