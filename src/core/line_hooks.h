#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velnor {

/// Where a line the engine takes comes from: the reply, a message attached to
/// it, or a file the template language reads into it. Only the reply's quote
/// header lines are counted before the pass.
enum class LineOrigin { kReply, kInsertedFile, kAttachedMessage };

/// What the engine knows of a line when it hands it to the template language.
struct LineFacts {
  /// Uuencoded data of an open block: no template text.
  bool uuencoded_data = false;
  /// Inside the received message: the quoted block, or between two of the
  /// reply's quote header lines with more of them to come.
  bool received = false;
  /// The pass after the edit.
  bool post_edit_pass = false;
};

/// How the engine hands lines to the template language. Without hooks the
/// engine consumes nothing, so it can run (and be tested) on its own.
class LineHooks {
 public:
  virtual ~LineHooks() = default;
  /// True when the line is consumed; may rewrite it (macro expansion).
  virtual bool TemplateStep(std::string& line, const LineFacts& facts) = 0;
  /// True for a header line with a listed field. An "OF" or "ORG" field hands
  /// back the author's name in `author`.
  virtual bool ParseHeaderLine(const std::string& line, std::optional<std::string>& author) = 0;
};

/// What the template language writes through: the engine.
class TextTaker {
 public:
  virtual ~TextTaker() = default;
  /// A line of an inserted file, taken like a line of the reply.
  virtual void Take(std::string& line, LineOrigin origin) = 0;
  /// Writes the paragraph in progress at the template margin.
  virtual void EndParagraph() = 0;
  /// Writes `text` after what the buffer holds at the template margin,
  /// behind `prefix` and `indent` blanks, never rejected.
  virtual void WriteNote(std::string_view text, std::string_view prefix, int indent) = 0;
};

}  // namespace velnor
