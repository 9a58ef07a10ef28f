#include "config/configuration_file.h"

#include <vector>

#include "config/config_number.h"
#include "config/first_run.h"
#include "config/setting_text.h"
#include "core/text.h"
#include "platform/host_path.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

void ReportFullRejectList(RunContext& ctx, int highest) {
  ShowMessage(ctx,
              {"Too Many reject lines!",
               "There is sufficient space for " + NumberText(highest) + " reject lines", "",
               "If you would like more, then please read about the RejectSpace verb ",
               "in the documentation."},
              15, 40, ctx.colours.WindowColour);
}

void StoreReject(RunContext& ctx, std::string value, int& fill) {
  if (fill < 0) return;
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
    value = value.substr(1, value.size() - 2);
  ctx.rejects[fill] = std::move(value);
  ++fill;
  if (fill > ctx.rejects.highest()) {
    ReportFullRejectList(ctx, ctx.rejects.highest());
    fill = -5;
  }
}

struct Line {
  std::string key;
  std::string value;  ///< in capitals
  int number = 0;
};

std::string WithFinalBackslash(std::string dir) {
  if (dir.empty() || dir.back() != '\\') dir.push_back('\\');
  return dir;
}

template <typename Field>
struct KeyField {
  std::string_view key;
  Field Settings::*field;
};

constexpr KeyField<int> kNumberKeys[] = {
    {"MARGIN", &Settings::Margin},
    {"PHAZER", &Settings::Phazer},
    {"TEMPLATEMARGIN", &Settings::TemplateMargin},
    {"LOOKLEVEL", &Settings::LookLevel},
    {"MAXQUOTE", &Settings::MaxQuote},
};

constexpr KeyField<std::string> kTextKeys[] = {
    {"TMNICELOCATION", &Settings::TmNiceLocation},
    {"TERMAILLOCATION", &Settings::TerMailLocation},
    {"TERMAILFILE", &Settings::TerMailFile},
    {"TMNICEFILE", &Settings::TmNiceFile},
    {"OLDFILE", &Settings::OldFile},
    {"NOREJECTFILE", &Settings::NoRejectFile},
    {"TAGID", &Settings::TagId},
    {"DEFAULTTAGFILE", &Settings::DefaultTagFile},
    {"DEFAULTTAGLINEFILE", &Settings::DefaultTagFile},
};

constexpr KeyField<bool> kFlagKeys[] = {
    {"SINGLEARROW", &Settings::SingleArrow}, {"CHOMPLONG", &Settings::ChompLong},
    {"FORCELEFT", &Settings::ForceLeft},     {"FORCEBLANK", &Settings::ForceBlank},
    {"NOTMNICE", &Settings::NoTmNice},       {"NORUNTMNICE", &Settings::NoRunTmNice},
    {"NOSTUFF", &Settings::NoStuff},         {"NOBACKUP", &Settings::NoBackup},
    {"PRESCAN", &Settings::PreScan},         {"POSTSCAN", &Settings::PostScan},
};

template <typename Field, size_t N>
bool SetField(Settings& s, const KeyField<Field> (&keys)[N], std::string_view key,
              const Field& value) {
  for (const auto& k : keys)
    if (k.key == key) {
      s.*k.field = value;
      return true;
    }
  return false;
}

void Apply(RunContext& ctx, const Line& l, int& fill) {
  Settings& s = ctx.settings;
  if (SetField(s, kNumberKeys, l.key, l.number) || SetField(s, kTextKeys, l.key, l.value) ||
      SetField(s, kFlagKeys, l.key, l.value == "YES"))
    return;
  if (l.key == "SEARCHDIR") {
    s.SearchDir = WithFinalBackslash(l.value);
  } else if (l.key == "REJECTSPACE") {
    // A negative size counts as 0: a list of one entry.
    ctx.rejects.Resize(l.number);
    fill = 0;
  } else if (l.key == "REJECT") {
    StoreReject(ctx, l.value, fill);
  }
}

/// A pattern the reader would change (outer blanks trimmed, outer quotes
/// removed) is written inside quotes so that it reads back as it is.
std::string RejectValueText(const std::string& pattern) {
  bool outer_blank = pattern.front() == ' ' || pattern.back() == ' ';
  bool outer_quotes = pattern.size() >= 2 && pattern.front() == '"' && pattern.back() == '"';
  return outer_blank || outer_quotes ? "\"" + pattern + "\"" : pattern;
}

std::vector<std::string> ConfigurationLines(const RunContext& ctx) {
  const Settings& s = ctx.settings;
  std::vector<std::string> lines = {
      "Margin: " + NumberText(s.Margin),
      "Phazer: " + NumberText(s.Phazer),
      "TemplateMargin: " + NumberText(s.TemplateMargin),
      "TmNiceLocation: " + s.TmNiceLocation,
      "TerMailLocation: " + s.TerMailLocation,
      "TerMailFile: " + s.TerMailFile,
      "TmNiceFile: " + s.TmNiceFile,
      "OldFile: " + s.OldFile,
      "NoRejectFile: " + s.NoRejectFile,
      "TagId: " + s.TagId,
      "DefaultTagFile: " + s.DefaultTagFile,
      "SearchDir: " + s.SearchDir,
      "LookLevel: " + NumberText(s.LookLevel),
      "MaxQuote: " + NumberText(s.MaxQuote),
      "' Below are YES/NO settings",
      "SingleArrow: " + YesNoText(s.SingleArrow),
      "ForceLeft: " + YesNoText(s.ForceLeft),
      "ForceBlank: " + YesNoText(s.ForceBlank),
      "ChompLong: " + YesNoText(s.ChompLong),
      "NoTmNice: " + YesNoText(s.NoTmNice),
      "NoRunTmNice: " + YesNoText(s.NoRunTmNice),
      "NoStuff: " + YesNoText(s.NoStuff),
      "NoBackup: " + YesNoText(s.NoBackup),
      "PreScan: " + YesNoText(s.PreScan),
      "PostScan: " + YesNoText(s.PostScan),
      "' And here begin the Reject Lines",
  };
  for (const std::string& pattern : ctx.rejects.entries())
    if (!pattern.empty()) lines.push_back("Reject: " + RejectValueText(pattern));
  return lines;
}

}  // namespace

void ApplyConfigLine(RunContext& ctx, std::string_view line, int& fill) {
  size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return;
  std::string_view key = line.substr(0, blank);
  if (key.empty()) return;
  if (key.back() == ':') key.remove_suffix(1);

  std::string_view value = TrimView(line.substr(blank));
  Line parsed{InCapitals(key), InCapitals(value), ConfigNumber(value)};
  Apply(ctx, parsed, fill);
}

std::optional<RunEnd> ReadConfiguration(RunContext& ctx) {
  int number = ctx.files.LowestFree();
  if (!ctx.files.OpenRead(number, kConfigFileName)) return FirstRunSetup(ctx);
  int fill = 0;
  std::string line;
  while (ctx.files.ReadLine(number, line)) ApplyConfigLine(ctx, line, fill);
  ctx.files.CloseAll();
  return std::nullopt;
}

bool WriteConfiguration(RunContext& ctx, std::string* err) {
  // Written beside its name and renamed into place, so that a run killed
  // meanwhile leaves no half-written file for the next run to read.
  auto& fs = ctx.fs();
  const std::string staging = platform::StagingName(kConfigFileName);
  std::string reason;
  auto file = fs.OpenNew(staging, &reason);
  bool ok = file != nullptr;
  if (ok) {
    for (const std::string& line : ConfigurationLines(ctx))
      if (!(ok = file->WriteLine(line))) break;
    ok = ok && file->Sync();
    if (!file->Close() && ok) ok = false;
    if (!ok) reason = file->Error();
    ok = ok && fs.Rename(staging, kConfigFileName, &reason);
    if (!ok) fs.Delete(staging, nullptr);
  }
  if (!ok && err) *err = reason;
  return ok;
}

}  // namespace velnor
