#pragma once

#include <string>
#include <string_view>

namespace velnor {

/// Where the engine's output lines go, one at a time. A rejected line belongs
/// in the complete output only, any other line in both.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void Emit(std::string_view line, bool rejected) = 0;
};

/// What the engine meets that its caller may want to show.
class EngineEvents {
 public:
  virtual ~EngineEvents() = default;
  /// A header field named the answered message's author.
  virtual void AuthorFound(const std::string& /*author*/, const std::string& /*initials*/) {}
  /// A quote header line, and no author known: the initials are "##".
  virtual void InitialsMissing() {}
  /// A "~TO" line named the recipient (perhaps empty).
  virtual void RecipientFound(const std::string& /*name*/) {}
  /// An output line was written (the moment to move a progress bar).
  virtual void LineWritten() {}
};

}  // namespace velnor
