#pragma once

namespace velnor {

/// The numbers of the run's own files in its file table; any other file takes
/// the lowest free number.
inline constexpr int kReplyFile = 1;     ///< the reply, read
inline constexpr int kWorkFile = 2;      ///< "temp2", the new reply
inline constexpr int kCompleteFile = 3;  ///< the complete output, `NoRejectFile`

/// The name of the main output that becomes the reply.
inline constexpr const char* kWorkFileName = "temp2";
/// The empty file that asks the mail reader to open the editor again.
inline constexpr const char* kReEditFile = "RE_EDIT";

}  // namespace velnor
