#include "text/chrs_kludge.h"

namespace velnor::text {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

/// Strips `keyword` (given in capitals) from the front of `text`, in any case.
bool TakeKeyword(std::string_view& text, std::string_view keyword) {
  if (text.size() < keyword.size()) return false;
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != keyword[i]) return false;
  }
  text.remove_prefix(keyword.size());
  return true;
}

}  // namespace

std::optional<ChrsKludge> ReadChrsKludge(std::string_view line) {
  // A kludge line is known by its first non-blank character, as where the
  // reject list leaves kludges out of the reply.
  const std::size_t mark = line.find_first_not_of(" \t");
  if (mark != std::string_view::npos && (line[mark] == '\x01' || line[mark] == '@'))
    line.remove_prefix(mark + 1);
  if (!TakeKeyword(line, "CHRS:") && !TakeKeyword(line, "CHARSET:")) return std::nullopt;
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  std::size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  ChrsKludge kludge{line.substr(0, end), std::nullopt};
  if (!kludge.name.empty()) kludge.charset = CharsetByName(kludge.name);
  return kludge;
}

Charset ReplyCharset(const CharsetSetting& setting, const std::optional<ChrsKludge>& kludge) {
  if (!setting.automatic) return setting.charset;
  return kludge && kludge->charset ? *kludge->charset : Charset::kCp437;
}

}  // namespace velnor::text
