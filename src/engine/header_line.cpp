/*
 * Decides whether an input line is header matter to be consumed, and records what it says. An
 * installed hook may hand back an author, whose initials are then derived and shown; failing that,
 * the line is compared with the "~TO" and quote header forms. The initials and the block state
 * belong to the caller and persist between lines, so an author line has to come before the quote
 * header line that opens the block.
 */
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
  // The caller has matched "~TO", so at least three characters are there and substr cannot throw.
  std::string_view name = TrimView(line.substr(3));
  size_t from = name.find("~F");
  if (from != std::string_view::npos) name = TrimView(name.substr(0, from));
  return std::string(name);
}

}  // namespace

std::string InitialsOf(std::string_view name) {
  if (name.find(kBlank) == std::string_view::npos) return std::string(name.substr(0, 2));
  std::string_view n = TrimView(name);
  // One word with blanks around it ("~ORG Sysop") counts as a single word.
  if (n.find(kBlank) == std::string_view::npos) return std::string(n.substr(0, 2));
  // Here n is trimmed and holds an inner blank, so a word follows each blank found and front()
  // never reads an empty view.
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
  // In this pass even an exact quote header line is left unconsumed and changes nothing.
  if (ctx.engine.PostEditPass) return false;
  bool result = false;
  std::optional<std::string> author;
  if (!in_quote && !InReceivedMessage(ctx.engine) && ctx.hooks &&
      line.find('~') != std::string::npos)
    result = ctx.hooks->ParseHeaderLine(line, author);

  // An author makes the line consumed whatever the hook returned.
  if (author) {
    initials = InitialsOf(*author);
    ShowOriginalFrom(ctx, *author, initials);
    ctx.flags.OrgWindowOpen = true;
    result = true;
  } else if (line.starts_with("~TO")) {
    ctx.flags.ToName = ToNameOf(line);
    result = true;
  } else if (line == kQuoteHeaderLine) {
    // The "##" set here stays, so the line that closes the block does not warn again.
    if (initials.empty()) {
      WarnNoInitials(ctx);
      initials = "##";
    }
    in_quote = !in_quote;
    if (ctx.templ.CurrentInput == kReplyFile) ++ctx.engine.QuoteHeadersMet;
    ctx.flags.QuoteHeaderMissing = false;
    result = true;
  }
  return result;
}

}  // namespace velnor
