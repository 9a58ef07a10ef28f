/*
 * Shows plain-text help files in a scrolling window, either the topic the caller names or one
 * picked from a menu of those in the help folder. ShowHelp settles the colour and folder, then
 * goes straight to ViewHelpFile or first through HelpTopics and the menu. ViewHelpFile reads the
 * text into memory before it opens its window, so scrolling only moves the index of the first line
 * shown.
 */
#include "ui/help_viewer.h"

#include <algorithm>

#include "platform/host_path.h"
#include "platform/keyboard.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

// The viewer's window and the part of it that shows text.
constexpr int kTop = 3, kLeft = 3, kHeight = 21, kWidth = 76;
// Text takes rows 4 to 21 and the hints row 22, which leaves row 23 to the lower frame.
constexpr int kTextTop = kTop + 1, kTextRows = kHeight - 3, kTextLeft = kLeft + 2;
constexpr int kTextWidth = kWidth - 4;
constexpr int kHintRow = kTop + kHeight - 2;
/// Enough for any help text; a bigger file shows its beginning.
constexpr std::size_t kMaxLines = 20000;
/// A menu of topics must fit on the screen with its title.
constexpr int kMaxTopics = 19;

// A bare ".HLP" is refused, as it would give an empty topic.
bool EndsWithHlp(std::string_view name) {
  return name.size() > 4 && platform::SameIgnoringCase(name.substr(name.size() - 4), ".HLP");
}

/// The folder with a separator at its end, so a file name can follow.
std::string WithSeparator(std::string folder) {
  if (folder.empty()) return "HELP\\";
  if (folder.back() != '\\' && folder.back() != '/') folder.push_back('\\');
  return folder;
}

/// A line as shown: tabs to the next multiple of eight, cut to the window.
std::string Shown(const std::string& line) {
  // A tab after 3 characters adds 5 blanks, one after 8 adds 8. The text width, 72, is itself a
  // tab stop, so a tab cannot run past it.
  std::string out;
  for (char c : line) {
    if (out.size() >= static_cast<std::size_t>(kTextWidth)) break;
    if (c == '\t')
      out.append(8 - out.size() % 8, ' ');
    else
      out.push_back(c);
  }
  // Padding to the full width lets a short line wipe out a longer one drawn on the same row
  // before.
  out.resize(kTextWidth, ' ');
  return out;
}

// False means the file did not open; an empty file gives true and no lines.
bool ReadHelpFile(RunContext& ctx, const std::string& name, std::vector<std::string>& lines) {
  std::string err;
  auto file = ctx.fs().OpenRead(name, &err);
  if (!file) return false;
  std::string line;
  while (lines.size() < kMaxLines && file->ReadLine(line)) lines.push_back(Shown(line));
  file->Close();
  return true;
}

void ViewHelpFile(RunContext& ctx, int colour, const std::string& title, const std::string& folder,
                  const std::string& topic) {
  auto& kit = ctx.kit();
  const std::string name = folder + topic + ".HLP";
  std::vector<std::string> lines;
  if (!ReadHelpFile(ctx, name, lines)) {
    ShowMessage(ctx, {"Unable to open the help file " + name}, 12, 40, ctx.colours.WarningColour);
    return;
  }
  Window window(kit, {kTop, kLeft, kHeight, kWidth},
                {colour, platform::kDoubleFrame, platform::kShadowRight, 20, 20});
  std::string heading = " " + (title.empty() ? topic : title) + " ";
  PrintCentred(ctx, kTop, 40, heading.substr(0, kWidth - 4), colour);
  PrintCentred(ctx, kHintRow, 40, "\x18\x19 PgUp PgDn Home End: scroll    Esc: leave", colour);
  // The furthest the text may scroll: 50 lines give 32, so the last page is full, and 18 or fewer
  // give 0.
  const int last_first = std::max(0, static_cast<int>(lines.size()) - kTextRows);
  int first = 0;
  const std::string blank(kTextWidth, ' ');
  for (;;) {
    for (int i = 0; i < kTextRows; ++i) {
      std::size_t n = static_cast<std::size_t>(first + i);
      kit.PrintAt(kTextTop + i, kTextLeft, n < lines.size() ? lines[n] : blank, colour);
    }
    int key = kit.ReadKey();
    if (key == platform::kEsc || key == platform::kEnter) break;
    if (key == platform::kUp) first -= 1;
    if (key == platform::kDown) first += 1;
    if (key == platform::kPgUp) first -= kTextRows;
    if (key == platform::kPgDn) first += kTextRows;
    if (key == platform::kHome) first = 0;
    if (key == platform::kEnd) first = last_first;
    // The keys above may overshoot: PgDn from 30 with a last_first of 32 gives 48, brought back to
    // 32 here.
    first = std::clamp(first, 0, last_first);
  }
}

}  // namespace

std::vector<std::string> HelpTopics(platform::FileSystem& fs, const std::string& folder) {
  // One character is kept, so that a root folder does not become an empty name.
  std::string dir = folder;
  while (dir.size() > 1 && (dir.back() == '\\' || dir.back() == '/')) dir.pop_back();
  std::vector<std::string> topics;
  for (const std::string& name : fs.List(dir))
    if (EndsWithHlp(name)) topics.push_back(name.substr(0, name.size() - 4));
  std::sort(topics.begin(), topics.end());
  return topics;
}

void ShowHelp(RunContext& ctx, int colour, const std::string& title, bool direct,
              const std::string& topic) {
  if (colour <= 0) colour = ctx.colours.WindowColour;
  const std::string folder = WithSeparator(ctx.kit().HelpFolder());
  if (direct && !topic.empty()) {
    ViewHelpFile(ctx, colour, title, folder, topic);
    return;
  }
  std::vector<std::string> topics = HelpTopics(ctx.fs(), folder);
  if (topics.empty()) {
    ShowMessage(ctx, {"There are no help files in " + folder}, 12, 40, ctx.colours.WarningColour);
    return;
  }
  // The cut follows the sort, so the first topics in order stay. With 19 of them the menu is 23
  // rows high and starts at row 2.
  if (topics.size() > static_cast<std::size_t>(kMaxTopics)) topics.resize(kMaxTopics);
  // The blank entry at index 0 makes the choices count from 1, hence the k - 1 when the topic is
  // looked up.
  std::vector<std::string> choices{""};
  int width = 11;  // "Help topics"
  for (const std::string& t : topics) {
    choices.push_back(t.substr(0, 60));
    width = std::max(width, static_cast<int>(choices.back().size()));
  }
  int count = 0;
  int height = static_cast<int>(topics.size()) + 4;
  int k = ChooseFromMenu(ctx, choices, (25 - height) / 2 + 1, 40 - (width + 4) / 2,
                         title.empty() ? "Help topics" : title, "\x1B", count);
  if (k >= 1) ViewHelpFile(ctx, colour, title, folder, topics[static_cast<std::size_t>(k - 1)]);
}

}  // namespace velnor
