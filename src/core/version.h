#pragma once

namespace velnor {

/// The version as the screens and the attachment notes show it, in code page
/// 437 (0xE0 is the alpha); the number comes from the build.
inline constexpr const char* kVersion = VELNOR_VERSION " \xE0";

}  // namespace velnor
