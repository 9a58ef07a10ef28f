/*
 * Tests a text's beginning against a keyword, capitalizing only the text; an empty keyword always
 * matches.
 */
#include "templates/keyword.h"

#include "core/text.h"

namespace velnor {

bool StartsWithKeyword(std::string_view text, std::string_view keyword) {
  if (text.size() < keyword.size()) return false;
  for (size_t i = 0; i < keyword.size(); ++i)
    if (ToCapital(text[i]) != keyword[i]) return false;
  return true;
}

}  // namespace velnor
