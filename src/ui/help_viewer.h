#pragma once

#include <string>
#include <vector>

#include "core/run_context.h"

namespace velnor {

/// The help viewer. With `direct` and a topic it shows "topic.HLP" from the
/// help folder in a scrolling window; otherwise it lists the help files there
/// to choose from. A colour of 0 takes the viewer's default.
void ShowHelp(RunContext& ctx, int colour, const std::string& title, bool direct,
              const std::string& topic);

/// The topics of the ".HLP" files in a folder, sorted, without the extension.
std::vector<std::string> HelpTopics(platform::FileSystem& fs, const std::string& folder);

}  // namespace velnor
