#include "engine/header_line.h"

#include <optional>

#include "core/file_numbers.h"
#include "core/text.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

void ShowOriginalFrom(RunContext& ctx, const std::string& name, const std::string& initials) {
  int colour = ctx.colours.WindowColour;
  ctx.kit().OpenWindow(19, 10, 4, 40, colour, platform::kSingleFrame, platform::kNoShadow, 1);
  PrintCentred(ctx, 20, 30, "Original from: " + name, colour);
  PrintCentred(ctx, 21, 30, "With initials: " + initials, colour);
}

void WarnNoInitials(RunContext& ctx) {
  ShowMessage(ctx,
              {"Error!  Quote style 2 header detected but no",
               "~ORG keyword found!  Person will have ## initials!",
               "Check the template settings, in accordance with the Velnor", "Documentation"},
              10, 40, ctx.colours.WarningColour);
}

/// The recipient of a "~TO" line, without the fields that follow on it.
std::string ToNameOf(std::string_view line) {
  std::string_view name = TrimView(line.substr(3));
  size_t from = name.find("~F");
  if (from != std::string_view::npos) name = TrimView(name.substr(0, from));
  return std::string(name);
}

/// Moves into or out of the quoted block at a quote header line; false when
/// the line is text. The reply's first one enters the block and its last one
/// (counted before the pass) leaves it; those between belong to the message.
/// Elsewhere (an inserted file or attached message, or a reply not counted)
/// each one switches.
bool QuoteHeaderStep(RunContext& ctx, bool& in_quote) {
  EngineState& e = ctx.engine;
  if (ctx.templ.CurrentInput != kReplyFile || ctx.templ.AttachedMessage) {
    in_quote = !in_quote;
    return true;
  }
  const int met = ++e.QuoteHeadersMet;
  if (met > e.QuoteHeaderLines)
    in_quote = !in_quote;
  else if (met == 1)
    in_quote = true;
  else if (met == e.QuoteHeaderLines)
    in_quote = false;
  else
    return false;
  return true;
}

}  // namespace

std::string InitialsOf(std::string_view name) {
  if (name.find(kBlank) == std::string_view::npos) return std::string(name.substr(0, 2));
  std::string_view n = TrimView(name);
  // One word with blanks around it ("~ORG Sysop") counts as a single word.
  if (n.find(kBlank) == std::string_view::npos) return std::string(n.substr(0, 2));
  std::string initials(1, ToCapital(n.front()));
  size_t blank;
  while ((blank = n.find(kBlank)) != std::string_view::npos) {
    n = TrimLeftView(n.substr(blank));
    initials.push_back(ToCapital(n.front()));
  }
  return initials;
}

bool CheckHeaderLine(RunContext& ctx, const std::string& line, std::string& initials,
                     bool& in_quote) {
  if (ctx.engine.PostEditPass) return false;
  // Everything from the reply's first quote header line to its last was
  // written by someone else: no line there is a header field or names the
  // addressee, and a header line the message carries itself is its text.
  const bool received = in_quote || InReceivedMessage(ctx.engine);
  bool result = false;
  std::optional<std::string> author;
  if (!received && ctx.hooks && line.find('~') != std::string::npos)
    result = ctx.hooks->ParseHeaderLine(line, author);

  if (author) {
    initials = InitialsOf(*author);
    ShowOriginalFrom(ctx, *author, initials);
    ctx.flags.OrgWindowOpen = true;
    result = true;
  } else if (line.starts_with("~TO") && !received) {
    ctx.flags.ToName = ToNameOf(line);
    result = true;
  } else if (line == kQuoteHeaderLine) {
    if (!QuoteHeaderStep(ctx, in_quote)) return false;
    if (initials.empty()) {
      WarnNoInitials(ctx);
      initials = "##";
    }
    ctx.flags.QuoteHeaderMissing = false;
    result = true;
  }
  return result;
}

}  // namespace velnor
