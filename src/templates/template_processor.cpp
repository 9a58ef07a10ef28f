#include "templates/template_processor.h"

#include "templates/condition_directive.h"
#include "templates/header_line.h"
#include "templates/insert_file.h"
#include "templates/keyword.h"
#include "templates/language.h"
#include "templates/macros.h"
#include "templates/tagline.h"

namespace velnor {

namespace {

// Carries out a directive that opens a file; false when the line is none.
bool FileDirective(TemplateProcessor& tp, const std::string& line) {
  if (line.starts_with("#INCLUDE")) {
    InsertFile(tp, line.substr(8));
  } else if (line.starts_with("#INSERT")) {
    InsertFile(tp, line.substr(7));
  } else if (line.starts_with("#LANG")) {
    LoadLanguage(tp, line);
  } else if (line.starts_with("#TAGLINE")) {
    TaglineDirective(tp, line);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool TemplateStep(TemplateProcessor& tp, std::string& line, const LineFacts& facts) {
  auto& t = tp.state;
  // Uuencoded data (an attached or inserted file) has "#", "^", "&" and "$"
  // among its code characters: it is no template text, or "#TO" in it would
  // become a name and a line "##..." would vanish.
  if (facts.uuencoded_data) return t.TemplateState == kSkip;
  // After the edit the reply is finished text that mixes the user's words
  // with quoted text ("##> ..." when quoted without initials) and received
  // header values wrapped to any line start: no line of it is a directive,
  // only its macros are expanded. The user's own files read after it (a
  // postscript read as the current input, files it inserts) keep theirs.
  if (facts.post_edit_pass && t.CurrentInput == kReplyFile) {
    if (line.find('#') != std::string::npos) ExpandMacros(tp, line);
    return false;
  }
  // The quoted block was written by someone else: a line there must neither
  // make the reply carry a file from this disk nor switch the template (a
  // received "##TRASH" would drop the rest of the reply), so it stays text.
  // A state the template set before the block holds inside it. The same goes
  // for an attached message, which may be one received from anyone.
  const bool quoted = facts.received || t.AttachedMessage;
  if (!quoted && StartsWithKeyword(line, "##")) {
    ConditionDirective(tp, line);
    return true;
  }
  if (t.TemplateState == kIgnore) {
    if (!line.empty() && line.front() == '$') line.erase(0, 1);
    return false;
  }
  if (t.TemplateState == kSkip) return true;
  if (!quoted && FileDirective(tp, line)) return true;
  if (line.find('#') == std::string::npos) return false;
  ExpandMacros(tp, line);
  return false;
}

bool TemplateProcessor::TemplateStep(std::string& line, const LineFacts& facts) {
  return velnor::TemplateStep(*this, line, facts);
}

bool TemplateProcessor::ParseHeaderLine(const std::string& line,
                                        std::optional<std::string>& author) {
  return velnor::ParseHeaderLine(*this, line, author);
}

}  // namespace velnor
