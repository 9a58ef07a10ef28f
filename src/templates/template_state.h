#pragma once

#include <array>
#include <string>

namespace velnor {

/// The template processor's state, the macro values and the header values.
/// Index 0 of `MacroValues` is unused so that the numbers read as 1 to 10.
struct TemplateStateData {
  int TemplateState = 0;
  bool IsReply = false;
  bool ManualChoice = false;
  int CurrentInput = 1;
  std::array<std::string, 11> MacroValues;
  std::string LanguageFile;
  std::string PostscriptFile;
};

}  // namespace velnor
