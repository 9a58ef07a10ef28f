#pragma once

#include <cstring>
#include <string>

namespace velnor::platform {

/// The system's wording of an error number.
inline std::string ErrnoText(int errnum) {
  return std::strerror(errnum);
}

/// Stores the system's reason in `err` (when given) and returns false.
inline bool FailWith(int errnum, std::string* err) {
  if (err) *err = ErrnoText(errnum);
  return false;
}

}  // namespace velnor::platform
