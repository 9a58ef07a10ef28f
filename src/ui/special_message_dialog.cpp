#include "ui/special_message_dialog.h"

namespace velnor {

// Not built yet: the run keeps its default options.
void SpecialMessageDialog(RunContext& /*ctx*/) {}

}  // namespace velnor
