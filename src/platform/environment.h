#pragma once

#include <string>

namespace velnor::platform {

/// The value of an environment variable; empty when it is unset.
std::string EnvironmentValue(const char* name);

}  // namespace velnor::platform
