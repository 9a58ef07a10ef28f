// One "VELNOR.CFG" per fuzz input, read as a run reads it. The settings must
// come out as the reader promises (texts in capitals, a search folder ending
// in a backslash, a list of at least one slot), the settings check must read
// them alike, and writing them and reading the file back must give them
// again.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/configuration_file.h"
#include "config/settings_check.h"
#include "core/run_context.h"
#include "platform/fakes/fake_platform.h"

namespace {

using velnor::RunContext;

bool InCapitals(const std::string& text) {
  for (char c : text)
    if (c >= 'a' && c <= 'z') return false;
  return true;
}

std::vector<std::string> Patterns(const velnor::RejectList& list) {
  std::vector<std::string> out;
  for (const std::string& p : list.entries())
    if (!p.empty()) out.push_back(p);
  return out;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  velnor::platform::FakePlatform fp;
  fp.fs.Put("VELNOR.CFG", std::string(reinterpret_cast<const char*>(data), size));
  RunContext ctx(fp.platform);
  Check(!velnor::ReadConfiguration(ctx) && !ctx.files.failure());

  const velnor::Settings& s = ctx.settings;
  for (const std::string* text :
       {&s.TmNiceLocation, &s.TerMailLocation, &s.TerMailFile, &s.TmNiceFile, &s.OldFile,
        &s.NoRejectFile, &s.TagId, &s.DefaultTagFile, &s.SearchDir})
    Check(InCapitals(*text));
  Check(s.SearchDir.empty() || s.SearchDir.back() == '\\');
  Check(ctx.rejects.size() >= 1);
  for (const std::string& p : ctx.rejects.entries()) Check(InCapitals(p));

  // The check reads alike, and shows no box.
  const size_t reported = fp.kit.reported.size();
  RunContext checked(fp.platform);
  const velnor::SettingsCheck report = velnor::CheckSettings(checked);
  Check(checked.settings == s && checked.rejects.entries() == ctx.rejects.entries());
  Check(!report.lines.empty() && fp.kit.reported.size() == reported);

  // The file as the first-run set-up would write it reads back the same. It
  // names no list size, so a list read back holds at most the default 16.
  Check(velnor::WriteConfiguration(ctx, nullptr));
  RunContext back(fp.platform);
  Check(!velnor::ReadConfiguration(back));
  velnor::Settings expected = s;
  if (expected.SearchDir.empty()) expected.SearchDir = "\\";  // an empty value reads as "\"
  Check(back.settings == expected);
  std::vector<std::string> written = Patterns(ctx.rejects);
  if (written.size() > 16) written.resize(16);
  Check(Patterns(back.rejects) == written);
  return 0;
}
