#pragma once

#include <string>
#include <string_view>

#include "core/run_context.h"

namespace velnor {

/// What a file name may be typed with: letters, digits and
/// _ ~ ! # $ % ^ & \ : . - = + [ ] ( ) { } @ ` (84 characters, no blank).
inline constexpr std::string_view kFileNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890"
    "_~!#$%^&\\:.-=+[](){}@`";
/// The packer's arguments: a blank, the file-name characters and / * ?.
inline constexpr std::string_view kPackerCharacters =
    " ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz1234567890"
    "_~!#$%^&\\:.-=+[](){}@`/*?";

/// The uuencoded attachment, in the current folder, until it is appended.
inline constexpr const char* kAttachmentCodeFile = "VLN2ATT.UUE";

/// The code file T-CODE writes for a file: the name up to and including its
/// first "." followed by "UUE", or the name and ".UUE" when it has no ".".
/// The companion t-code follows the same rule.
inline std::string CodeFileName(const std::string& name) {
  std::size_t dot = name.find('.');
  return dot == std::string::npos ? name + ".UUE" : name.substr(0, dot + 1) + "UUE";
}

/// Asks what to attach and prepares it: returns the file to append at the end
/// of the run (empty for none), with its note line in `note`; `delete_after`
/// says whether that file is removed once appended. Sets `AttachIsMessage`.
std::string AttachmentMode(RunContext& ctx, std::string& note, bool& delete_after);

}  // namespace velnor
