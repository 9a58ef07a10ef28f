#pragma once

namespace velnor {

/// The version as the screens and the attachment notes show it, in code page
/// 437 (0xE0 is the alpha).
inline constexpr const char* kVersion = "1.11 \xE0";

}  // namespace velnor
