#pragma once

#include <string>
#include <string_view>

namespace velnor::platform {

/// True when the two names are equal with the letters a to z taken in capitals.
bool SameIgnoringCase(std::string_view a, std::string_view b);

/// "NUL" in any case, as the whole name: the null device.
bool IsNullDevice(std::string_view name);

/// A DOS name written the host's way: "\" becomes "/" and a leading drive
/// letter with its colon is dropped ("C:\TM\TM.MSG" is "/TM/TM.MSG").
std::string DosToHostName(std::string_view name);

/// The host path a DOS name stands for. A component that does not exist as
/// written takes the spelling of the first entry, in sorted order, that matches
/// it without regard to case; a component with no match stays as written, so a
/// new file gets the name the program gives it.
std::string HostPath(std::string_view dos_name);

constexpr std::string_view kStagingPrefix = ".velnor2-new-";

/// Where a new version of `name` is written, beside it, before it takes the
/// name in one rename: the last part gets the prefix ".velnor2-new-". The null
/// device stays the null device.
std::string StagingName(std::string_view name);
/// Whether the last part of `name` begins with that prefix, in any case: a
/// run would take such a file for the new version of another.
bool IsStagingName(std::string_view name);

/// The folder part of a host path ("." when there is none) and the last part.
std::string DirectoryOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

}  // namespace velnor::platform
