#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/charset.h"

namespace velnor {

/// How `--quote` marks the lines it quotes.
enum class QuoteStyle {
  kFido,    ///< the author's initials: "JQP> ", deepened to "JQP>> "
  kUsenet,  ///< "> ", deepened to ">> "
};

/// The settings of one run of the stream re-flow.
struct ReflowOptions {
  int margin = 72;       ///< widest line of quoted text, prefix included
  int text_margin = 72;  ///< widest line of the writer's own text
  int look_level = 6;    ///< each run of quote marks starts within this many characters
  int phazer = 4;        ///< lines quoted this deep are dropped; 0 keeps every depth
  /// Over-deep quotes and quoted signatures leave the draft.
  bool drop_quotes = true;
  QuoteStyle style = QuoteStyle::kFido;
  /// Quote every line of the body first, as the message answered by the
  /// named author (empty: no quoting).
  std::string quote_name;
  bool quote = false;
  /// The draft's set: UTF-8 is measured in display columns, an 8-bit set a
  /// byte to a column. None: UTF-8 when the whole draft is valid UTF-8 with
  /// something beyond ASCII, else bytes.
  std::optional<text::Charset> charset;
};

/// The initials a quote by `name` carries: the first character of each word,
/// letters in capitals; a single word gives its first two characters.
/// Characters are UTF-8 sequences where the name is valid UTF-8.
std::string QuoteInitialsOf(std::string_view name);

/// The bytes of the header block at the top of a draft ("Name: value"
/// lines, one naming a known field such as From or Subject, up to and with
/// the first empty line), 0 when it has none.
size_t HeaderBlockSize(std::string_view input);

/// Re-flows a mail or news draft, whole or in part: a header block at the top
/// and the writer's own signature pass as they are; each paragraph (lines of
/// one quote prefix as written and one indentation) is re-filled to its
/// margin with the prefix on every line; over-deep quotes and quoted
/// signatures are dropped; patches, code, fences, tables and control lines
/// are kept line for line. Line ends come out as they came in, and a
/// paragraph that needs no change keeps its bytes. Re-flowing the result
/// again changes nothing.
std::string Reflow(std::string_view input, const ReflowOptions& options);
/// The same, handing the output to `write` in pieces as it goes.
void ReflowTo(std::string_view input, const ReflowOptions& options,
              const std::function<void(std::string_view)>& write);

}  // namespace velnor
