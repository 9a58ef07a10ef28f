/*
 * Turns character set names into Charset values and back. Lookup folds a name to capitals without
 * "-" and "_" and compares it whole with a fixed table, so spelling variants need no entries of
 * their own. Parsing a setting trims outer blanks, tries AUTO, then falls back on that same
 * lookup.
 */
#include "text/charset.h"

#include <string>
#include <utility>

namespace velnor::text {

namespace {

/// A name in capitals without its "-" and "_", so that "utf8", "UTF_8" and
/// "UTF-8" are one name.
std::string Folded(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    // Only a to z are mapped, by arithmetic, so the locale has no say and other bytes pass
    // unchanged.
    out.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return out;
}

std::string_view WithoutBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::string_view CharsetName(Charset set) {
  switch (set) {
    case Charset::kCp437:
      return "CP437";
    case Charset::kUtf8:
      return "UTF-8";
    case Charset::kCp850:
      return "CP850";
    case Charset::kCp866:
      return "CP866";
    case Charset::kKoi8R:
      return "KOI8-R";
    case Charset::kLatin1:
      return "LATIN-1";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "CP437";
}

std::optional<Charset> CharsetByName(std::string_view name) {
  // Folded names only: every spelling with "-" or "_" folds onto one of them.
  static constexpr std::pair<std::string_view, Charset> kNames[] = {
      {"CP437", Charset::kCp437},   {"IBMPC", Charset::kCp437},     {"IBM437", Charset::kCp437},
      {"437", Charset::kCp437},     {"ASCII", Charset::kCp437},     {"USASCII", Charset::kCp437},
      {"UTF8", Charset::kUtf8},     {"CP850", Charset::kCp850},     {"IBM850", Charset::kCp850},
      {"850", Charset::kCp850},     {"CP866", Charset::kCp866},     {"+7FIDO", Charset::kCp866},
      {"IBM866", Charset::kCp866},  {"866", Charset::kCp866},       {"KOI8R", Charset::kKoi8R},
      {"LATIN1", Charset::kLatin1}, {"ISO88591", Charset::kLatin1}, {"88591", Charset::kLatin1},
  };
  // "ISO-8859-15" becomes "ISO885915", which equals no entry: "ISO88591" has to match as a whole.
  // An empty name matches none either.
  const std::string folded = Folded(name);
  for (const auto& [known, set] : kNames)
    if (folded == known) return set;
  return std::nullopt;
}

std::optional<CharsetSetting> ParseCharsetSetting(std::string_view value) {
  value = WithoutBlanks(value);
  // CP437 is filled in here too because the defaulted equality compares both fields.
  if (Folded(value) == "AUTO") return CharsetSetting{true, Charset::kCp437};
  if (auto set = CharsetByName(value)) return CharsetSetting{false, *set};
  return std::nullopt;
}

}  // namespace velnor::text
