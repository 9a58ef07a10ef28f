#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/run_context.h"
#include "engine/engine.h"
#include "ui/window.h"

namespace velnor {

/// Where a pass over the reply puts what the engine makes: the lines into
/// "temp2" and the complete output, the progress into the status bar, the
/// author into the "Original from:" window, a missing author into a warning
/// box; it keeps the recipient for the finish.
class PassOutput final : public LineSink, public EngineEvents {
 public:
  explicit PassOutput(RunContext& ctx) : ctx_(ctx) {}

  void Emit(std::string_view line, bool rejected) override;
  void AuthorFound(const std::string& author, const std::string& initials) override;
  void InitialsMissing() override;
  void RecipientFound(const std::string& name) override;
  void LineWritten() override;
  /// Waits for the lines written in the background, so that a failure to
  /// write them ends the pass here, before anything more is done.
  void Settle();

  /// The window shown under the progress bar until the finish closes it: the
  /// answered message's author (one found again takes its place), or the
  /// post-edit check kept here after the edit.
  void KeepShown(Window window) { shown_.emplace(std::move(window)); }
  bool ShowsWindow() const { return shown_.has_value(); }
  void CloseShown() { shown_.reset(); }
  /// An author was found in this pass.
  bool author_shown() const { return author_shown_; }
  /// The addressee from a "~TO" header field; empty when there was none.
  const std::string& recipient() const { return recipient_; }

 private:
  RunContext& ctx_;
  std::optional<Window> shown_;
  bool author_shown_ = false;
  std::string recipient_;
  /// The read position of the reply when the progress bar was last set, and
  /// the position from which it is set again.
  std::int64_t progress_position_ = -1;
  std::int64_t next_progress_at_ = 0;
  /// The file table's read moves at the last look at the position.
  std::uint64_t read_moves_seen_ = static_cast<std::uint64_t>(-1);
};

}  // namespace velnor
