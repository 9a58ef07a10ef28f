#pragma once

#include <string_view>

#include "engine/engine_state.h"

namespace velnor {

/// Whether the line, without its leading and trailing blanks, is one line of
/// uuencoded data: code characters only (blank to backquote), the first one
/// giving the count of bytes the line carries, and the characters after it
/// as many as that count takes.
bool IsUuencodedLine(std::string_view line);

/// Follows the uuencoded blocks, "begin 644" to "end", outside the quoted
/// block, and tells (also in `UuencodedData`) whether the line is data of an
/// open block: the engine takes such a line as it stands and the template
/// leaves it alone. Any other line, in a block or not, is text as usual.
bool UuencodeStep(EngineState& e, std::string_view line);

}  // namespace velnor
