/*
 * Picks out the header lines the engine consumes and updates the quoting state they control.
 * CheckHeaderFields turns an author from the hooks into initials, reports a recipient, or hands a
 * quote header line to QuoteHeader. There QuoteHeaderStep runs first, so a line that is text
 * leaves the initials alone.
 */
#include "engine/header_line.h"

#include <optional>

#include "core/text.h"
#include "engine/engine.h"

namespace velnor {

namespace {

/// The recipient of a "~TO" line, without the fields that follow on it.
std::string ToNameOf(std::string_view line) {
  std::string_view name = TrimView(line.substr(3));
  size_t from = name.find("~F");
  if (from != std::string_view::npos) name = TrimView(name.substr(0, from));
  return std::string(name);
}

}  // namespace

std::string InitialsOf(std::string_view name, const ReplyText& text) {
  auto first_two = [&text](std::string_view word) {
    size_t end = word.empty() ? 0 : text.FirstEnd(word);
    if (end < word.size()) end += text.FirstEnd(word.substr(end));
    return std::string(word.substr(0, end));
  };
  // The first character of a word in capitals, its accents kept.
  auto initial = [&text](std::string& out, std::string_view word) {
    // FirstEnd takes in the accents while At measures the letter alone, so the bytes between them
    // follow the capital unchanged.
    const size_t end = text.FirstEnd(word);
    const auto [c, length] = text.At(word, 0);
    text.Append(out, text.Capital(c));
    out.append(word.substr(length, end - length));
  };
  if (name.find(kBlank) == std::string_view::npos) return first_two(name);
  std::string_view n = TrimView(name);
  // One word with blanks around it ("~ORG Sysop") counts as a single word.
  if (n.find(kBlank) == std::string_view::npos) return first_two(n);
  std::string initials;
  initial(initials, n);
  size_t blank;
  // Both ends of n are trimmed, so a word follows each blank and initial never gets an empty view.
  while ((blank = n.find(kBlank)) != std::string_view::npos) {
    n = TrimLeftView(n.substr(blank));
    initial(initials, n);
  }
  return initials;
}

bool Engine::CheckHeaderFields(const std::string& line, LineOrigin origin) {
  bool result = false;
  std::optional<std::string> author;
  if (hooks_ && line.find('~') != std::string::npos) result = hooks_->ParseHeaderLine(line, author);

  if (author) {
    e_.QuoteInitials = InitialsOf(*author, text_);
    events_.AuthorFound(*author, e_.QuoteInitials);
    result = true;
  } else if (line.starts_with("~TO")) {
    events_.RecipientFound(ToNameOf(line));
    result = true;
  } else if (line == kQuoteHeaderLine) {
    return QuoteHeader(origin);
  }
  return result;
}

bool Engine::QuoteHeader(LineOrigin origin) {
  if (!QuoteHeaderStep(origin)) return false;
  if (e_.QuoteInitials.empty()) {
    events_.InitialsMissing();
    // Storing the "##" also keeps the next quote header line from reporting missing initials
    // again.
    e_.QuoteInitials = "##";
  }
  e_.QuoteHeaderSeen = true;
  return true;
}

bool Engine::QuoteHeaderStep(LineOrigin origin) {
  if (origin != LineOrigin::kReply) {
    e_.InQuote = !e_.InQuote;
    return true;
  }
  const int met = ++e_.QuoteHeadersMet;
  if (met > e_.QuoteHeaderLines)
    e_.InQuote = !e_.InQuote;
  else if (met == 1)
    e_.InQuote = true;
  else if (met == e_.QuoteHeaderLines)
    e_.InQuote = false;
  else
    return false;
  return true;
}

}  // namespace velnor
