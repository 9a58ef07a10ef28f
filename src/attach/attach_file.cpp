#include "attach/attach_file.h"

namespace velnor {

// Not built yet: attachment mode never chooses a file, so there is nothing to append.
void AttachFile(RunContext& /*ctx*/, const std::string& /*file_name*/, const std::string& /*note*/,
                bool /*delete_after*/) {}

}  // namespace velnor
