/*
 * Edits one line of text in place: a loop draws the field, waits for a key and acts on it until a
 * key ends the entry. The text is held at exactly its maximum length, padded with blanks, so the
 * cursor position is a valid index throughout. When the field shows fewer characters than it
 * holds, a window of fixed width follows the cursor. The exit-code variable works both ways: it
 * brings in the hot key and takes out how the entry ended.
 */
#include "ui/edit_field.h"

#include <algorithm>

#include "platform/keyboard.h"
#include "ui/display.h"
#include "ui/help_viewer.h"

namespace velnor {

namespace {

/// Black on light grey.
constexpr int kFieldColour = 0x70;
/// The cursor's start line in insert mode: a block down to the stop line.
constexpr int kBlockStart = 1;
/// What a key does beside the exit codes: nothing that ends the entry, or
/// end it with the exit code left as it was (Enter).
constexpr int kGoOn = 0;
constexpr int kKeepCode = -1;

std::string Padded(const std::string& text, int length) {
  std::string out = text.substr(0, static_cast<std::size_t>(length));
  out.resize(static_cast<std::size_t>(length), ' ');
  return out;
}

class Field {
 public:
  Field(RunContext& ctx, int max_length, int visible_width, const std::string& start_text)
      : kit_(ctx.kit()),
        text_(Padded(start_text, max_length)),
        max_(max_length),
        width_(visible_width > 0 && visible_width < max_length ? visible_width : max_length),
        last_(width_),
        row_(kit_.CursorRow()),
        column_(kit_.CursorColumn()) {
    bool is_colour = false;
    int display_class = 0;
    DetectDisplay(kit_, is_colour, display_class);
    // The underline sits in the lowest lines of the character cell, which are 6 and 7 for display
    // class 2 and taken as 11 and 12 otherwise.
    underline_ = display_class == 2 ? platform::CursorShape{true, 6, 7}
                                    : platform::CursorShape{true, 11, 12};
  }

  /// Runs the key loop; returns the exit code, or `kKeepCode` for Enter.
  int Edit(RunContext& ctx, const std::string& allowed, bool help_direct,
           const std::string& help_topic, int hot_key);
  /// Shows the start of the field and leaves the cursor hidden at its start.
  void Finish();
  std::string& text() { return text_; }

 private:
  /// The exit code a key ends the entry with, `kKeepCode`, or `kGoOn`.
  int Act(RunContext& ctx, int key, const std::string& allowed, bool help_direct,
          const std::string& help_topic, int hot_key);
  void Type(char c);
  void Redisplay();
  void Beep() { kit_.Beep(); }
  int Pos() const { return position_ - 1; }

  platform::WindowKit& kit_;
  std::string text_;
  const int max_, width_;
  // Positions count from 1. `position_` stays within 1 to `max_`, and after `Redisplay` it also
  // lies between `first_` and `last_`, which are `width_` characters apart counting both ends.
  int position_ = 1, first_ = 1, last_;
  bool insert_ = false;
  int row_, column_;
  platform::CursorShape underline_;
};

int Field::Edit(RunContext& ctx, const std::string& allowed, bool help_direct,
                const std::string& help_topic, int hot_key) {
  Redisplay();
  for (;;) {
    int key = kit_.ReadKey();
    int code = Act(ctx, key, allowed, help_direct, help_topic, hot_key);
    if (code != kGoOn) return code;
    Redisplay();
  }
}

int Field::Act(RunContext& ctx, int key, const std::string& allowed, bool help_direct,
               const std::string& help_topic, int hot_key) {
  using namespace platform;
  // Tested before the switch, so a hot key wins over the key's usual meaning.
  if (hot_key != 0 && key == hot_key) return kEditHotKey;
  switch (key) {
    case kCtrlEnd:
      std::fill(text_.begin() + Pos(), text_.end(), ' ');
      return kGoOn;
    case kDel:
      text_.erase(static_cast<std::size_t>(Pos()), 1);
      // The added blank keeps the length at `max_`, on which the indexing relies.
      text_.push_back(' ');
      return kGoOn;
    case kIns:
      insert_ = !insert_;
      return kGoOn;
    case kPgDn:
      return kEditPgDn;
    case kDown:
    case kTab:
      return kEditDown;
    case kEnd: {
      std::size_t last = text_.find_last_not_of(' ');
      // The cursor goes one past the last non-blank. "ABC" in a field of 10 has `last` 2 and gives
      // position 4; a full field of 5 gives 6, held to 5.
      position_ = last == std::string::npos ? 1 : std::min(static_cast<int>(last) + 2, max_);
      return kGoOn;
    }
    case kRight:
      if (position_ < max_) ++position_;
      return kGoOn;
    case kLeft:
      if (position_ > 1) --position_;
      return kGoOn;
    case kPgUp:
      return kEditPgUp;
    case kUp:
    case kShiftTab:
      return kEditUp;
    case kHome:
      position_ = 1;
      return kGoOn;
    case kF2:
      return kEditF2;
    case kF1:
      // The cursor is hidden while help is open; `kGoOn` leads back to `Redisplay`, which shows it
      // again.
      kit_.SetCursorShape(CursorShape{false, underline_.start, underline_.stop});
      ShowHelp(ctx, 0, "", help_direct, help_topic);
      return kGoOn;
    case kBackspace:
      // The character before the cursor is blanked; the text does not close up.
      if (position_ > 1) {
        --position_;
        text_[static_cast<std::size_t>(Pos())] = ' ';
      } else {
        Beep();
      }
      return kGoOn;
    case kEsc:
      return kEditEsc;
    case kEnter:
      return kKeepCode;
    default:
      break;
  }
  if (key >= 32 && key <= 255) {
    const char c = static_cast<char>(key);
    // A set that is empty or all blanks restricts nothing. Beside other characters, a blank in the
    // set permits the blank itself.
    const bool restricted = allowed.find_first_not_of(' ') != std::string::npos;
    if (restricted && allowed.find(c) == std::string::npos)
      Beep();
    else
      Type(c);
    return kGoOn;
  }
  Beep();
  return kGoOn;
}

// Inserting pushes the last character out of the field to keep the length. At the last position
// the cursor stays, so further typing replaces that character.
void Field::Type(char c) {
  if (insert_) {
    text_.insert(text_.begin() + Pos(), c);
    text_.pop_back();
  } else {
    text_[static_cast<std::size_t>(Pos())] = c;
  }
  if (position_ < max_) ++position_;
}

void Field::Redisplay() {
  // The window moves just far enough to hold the cursor. With a width of 58, position 61 gives
  // `last_` 61 and `first_` 4.
  if (position_ < first_) {
    first_ = position_;
    last_ = position_ + width_ - 1;
  }
  if (position_ > last_) {
    last_ = position_;
    first_ = position_ - width_ + 1;
  }
  kit_.SetCursorShape(platform::CursorShape{false, underline_.start, underline_.stop});
  kit_.PrintAt(row_, column_, std::string_view(text_).substr(first_ - 1, width_), kFieldColour);
  kit_.SetCursor(row_, column_ + position_ - first_);
  platform::CursorShape shape = underline_;
  if (insert_) shape.start = kBlockStart;
  kit_.SetCursorShape(shape);
}

void Field::Finish() {
  position_ = 1;
  Redisplay();
  kit_.SetCursor(row_, column_);
  kit_.SetCursorShape(platform::CursorShape{false, underline_.start, underline_.stop});
}

}  // namespace

std::string EditField(RunContext& ctx, int max_length, int visible_width,
                      const std::string& start_text, const std::string& allowed, bool help_direct,
                      const std::string& help_topic, int& exit_code) {
  max_length = std::max(max_length, 1);
  Field field(ctx, max_length, visible_width, start_text);
  const int hot_key = exit_code;
  int code = field.Edit(ctx, allowed, help_direct, help_topic, hot_key);
  // Restored before `Finish`, so the screen shows the starting text again too.
  if (code == kEditEsc) field.text() = Padded(start_text, max_length);
  if (code != kKeepCode) exit_code = code;
  field.Finish();
  return field.text();
}

}  // namespace velnor
