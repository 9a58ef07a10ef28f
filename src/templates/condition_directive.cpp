#include "templates/condition_directive.h"

#include <string_view>

#include "core/text.h"
#include "templates/keyword.h"
#include "templates/macros.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

// One side of a comparison: written text in capitals with its macros expanded.
// Sides are only text and macros, never directives, so a condition cannot
// insert a file or switch the state by itself.
std::string ComparisonSide(TemplateProcessor& tp, std::string_view side) {
  std::string text = InCapitals(TrimView(side));
  if (text.find('#') != std::string::npos) ExpandMacros(tp, text);
  return text;
}

// Evaluates a comparison split at `at` (the operator is `width` long). The
// written sides are in capitals while inserted values keep their case, so the
// expanded texts are compared without regard to case.
bool Compare(TemplateProcessor& tp, std::string_view cond, size_t at, size_t width) {
  tp.state.TemplateState = kNormal;
  std::string left = ComparisonSide(tp, cond.substr(0, at));
  std::string right = ComparisonSide(tp, cond.substr(at + width));
  return InCapitals(left) == InCapitals(right);
}

// A condition not understood counts as true; only the first of a line is
// reported, so that a line of thousands (say in a received message) does not
// ask for thousands of keys.
bool ConditionHolds(TemplateProcessor& tp, std::string_view cond, const std::string& line,
                    bool& reported) {
  bool reply = tp.state.IsReply;
  if (size_t eq = cond.find('='); eq != std::string_view::npos) return Compare(tp, cond, eq, 1);
  if (size_t ne = cond.find("<>"); ne != std::string_view::npos) return !Compare(tp, cond, ne, 2);
  if (cond == "REPLYONLY" || cond == "ISREPLY") return reply;
  if (cond == "NEWONLY") return !reply;
  if (!reported)
    ShowMessage(tp.ctx, {"Urgle!  Cannot understand", std::string(cond), "in", line}, 10, 35,
                tp.ctx.colours.WarningColour);
  reported = true;
  return true;
}

void IfOnly(TemplateProcessor& tp, std::string_view list, const std::string& line) {
  std::string c = std::string(TrimView(list)) + "&";
  std::string_view rest = c;
  bool ok = true;
  bool reported = false;
  while (!rest.empty()) {
    size_t amp = rest.find('&');
    std::string_view cond = TrimView(rest.substr(0, amp));
    rest.remove_prefix(amp + 1);
    ok = ConditionHolds(tp, cond, line, reported) && ok;
  }
  if (!ok) tp.state.TemplateState = kSkip;
}

}  // namespace

void ConditionDirective(TemplateProcessor& tp, const std::string& line) {
  auto& state = tp.state.TemplateState;
  std::string_view r = std::string_view(line).substr(2);
  if (r == "IGNORE") {
    state = kIgnore;
  } else if (r == "NORMAL") {
    state = kNormal;
  } else if (r == "REPLYONLY") {
    state = tp.state.IsReply ? kNormal : kSkip;
  } else if (r == "NEWONLY") {
    state = tp.state.IsReply ? kSkip : kNormal;
  } else if (r == "TRASH") {
    state = kSkip;
  } else if (StartsWithKeyword(r, "IFONLY")) {
    IfOnly(tp, r.substr(6), line);
  }
}

}  // namespace velnor
