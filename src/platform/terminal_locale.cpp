#include "platform/terminal_locale.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace velnor::platform {

namespace {

/// The locale the environment names for the character type, as setlocale
/// reads it.
std::string EnvironmentLocale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

bool NamesUtf8(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name.find("UTF-8") != std::string::npos || name.find("UTF8") != std::string::npos;
}

}  // namespace

bool UseTerminalLocale() {
  if (std::setlocale(LC_CTYPE, "") == nullptr)
    std::setlocale(LC_CTYPE, NamesUtf8(EnvironmentLocale()) ? "C.UTF-8" : "C");
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

}  // namespace velnor::platform
