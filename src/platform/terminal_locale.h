#pragma once

namespace velnor::platform {

/// Takes the character type the environment names (LC_ALL, LC_CTYPE, LANG)
/// and tells whether the terminal speaks UTF-8. A UTF-8 locale the system
/// has not installed ("en_US.UTF-8" in a bare container) still says that the
/// terminal speaks UTF-8, so C.UTF-8 stands in for it.
bool UseTerminalLocale();

}  // namespace velnor::platform
