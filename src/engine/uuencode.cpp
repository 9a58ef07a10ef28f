#include "engine/uuencode.h"

#include <algorithm>

#include "core/text.h"

namespace velnor {

namespace {

// Blank and backquote both stand for zero.
bool IsCodeCharacter(char c) {
  return c >= ' ' && c <= '`';
}

}  // namespace

bool IsUuencodedLine(std::string_view line) {
  std::string_view text = TrimView(line);
  if (text.empty() || !IsCodeCharacter(text.front())) return false;
  const size_t bytes = static_cast<size_t>((text.front() - ' ') & 0x3F);
  const size_t length = text.size() - 1;
  // Encoders write four characters for every three bytes or part of them,
  // some one check character more; decoders need the characters that hold
  // the bytes. A line of 45 bytes, the count of every line but the last, may
  // come shorter: its last characters may have been blanks (zero bits), which
  // editors, transports and this program's own output drop, and decoders read
  // them back as such.
  if (length > (bytes + 2) / 3 * 4 + 1) return false;
  if (length < (bytes * 4 + 2) / 3 && bytes != 45) return false;
  return std::all_of(text.begin(), text.end(), IsCodeCharacter);
}

bool UuencodeStep(EngineState& e, std::string_view line) {
  e.UuencodedData = false;
  // Code quoted from a received message is quoted text, and no block runs
  // into or out of the quoted block: a "begin 644" left open before it
  // cannot hold lines after it.
  if (e.InQuote) {
    e.InUuencode = false;
    return false;
  }
  std::string_view text = TrimView(line);
  if (text.starts_with("begin 644"))
    e.InUuencode = true;
  else if (text == "end")
    e.InUuencode = false;
  else
    e.UuencodedData = e.InUuencode && IsUuencodedLine(text);
  return e.UuencodedData;
}

}  // namespace velnor
