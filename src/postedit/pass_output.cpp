#include "postedit/pass_output.h"

#include <algorithm>

#include "core/common_operations.h"
#include "ui/dialogs.h"

namespace velnor {

void PassOutput::Emit(std::string_view line, bool rejected) {
  if (!rejected) ctx_.files.WriteLine(kWorkFile, line);
  ctx_.files.WriteLine(kCompleteFile, line);
}

void PassOutput::Settle() {
  ctx_.files.Settle(kWorkFile);
  ctx_.files.Settle(kCompleteFile);
}

void PassOutput::AuthorFound(const std::string& author, const std::string& initials) {
  int colour = ctx_.colours.WindowColour;
  // Drawn afresh in the same place, it looks as one opened over the other.
  shown_.reset();
  shown_.emplace(ctx_.kit(), WindowArea{19, 10, 4, 40},
                 WindowStyle{colour, platform::kSingleFrame, platform::kNoShadow, 1, 40});
  PrintCentredReplyText(ctx_, 20, 30, "Original from: " + author, colour);
  PrintCentredReplyText(ctx_, 21, 30, "With initials: " + initials, colour);
  author_shown_ = true;
}

void PassOutput::InitialsMissing() {
  ShowMessage(ctx_,
              {"Error!  Quote style 2 header detected but no",
               "~ORG keyword found!  Person will have ## initials!",
               "Check the template settings, in accordance with the Velnor", "Documentation"},
              10, 40, ctx_.colours.WarningColour);
}

void PassOutput::RecipientFound(const std::string& name) {
  recipient_ = name;
}

/// The bar follows the read position of the reply, and asking the reply's
/// length costs a system call, so it is set again only once the reading has
/// moved on by a thousandth of the reply (every new position of a reply under
/// 1000 bytes) or gone back. Most lines are written with nothing read since
/// the one before, which leaves all of that as it was.
void PassOutput::LineWritten() {
  if (ctx_.files.read_moves() == read_moves_seen_) return;
  read_moves_seen_ = ctx_.files.read_moves();
  std::int64_t position = ctx_.files.Position(kReplyFile);
  if (position >= progress_position_ && position < next_progress_at_) return;
  ShowProgress(ctx_);
  progress_position_ = position;
  next_progress_at_ = position + std::max<std::int64_t>(1, ctx_.files.Length(kReplyFile) / 1000);
}

}  // namespace velnor
