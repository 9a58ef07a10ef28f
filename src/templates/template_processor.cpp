#include "templates/template_processor.h"

namespace velnor {

// Placeholders until the template work lands: nothing is consumed.
bool TemplateProcessor::TemplateStep(std::string& /*line*/) {
  return false;
}
bool TemplateProcessor::ParseHeaderLine(const std::string& /*line*/, bool& /*org_seen*/) {
  return false;
}

}  // namespace velnor
