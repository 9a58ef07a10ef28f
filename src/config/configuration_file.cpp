#include "config/configuration_file.h"

#include <vector>

#include "config/config_number.h"
#include "config/first_run.h"
#include "config/setting_table.h"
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

struct Line {
  std::string key;
  std::string value;               ///< in capitals
  std::string_view written_value;  ///< as written, without its outer blanks
  NumberReading number;
  ConfigNotes* notes = nullptr;
  int line_number = 0;
  std::string_view text;  ///< as written
};

void Note(std::vector<ConfigNotes::Line>& list, const Line& l) {
  list.push_back({l.line_number, std::string(l.text)});
}

void StoreReject(RunContext& ctx, const Line& l, int& fill) {
  if (fill < 0) {
    if (l.notes) ++l.notes->dropped_rejects;
    return;
  }
  std::string value = l.value;
  const bool opens = !value.empty() && value.front() == '"';
  const bool closes = value.size() >= 2 && value.back() == '"';
  if (opens && closes) value = value.substr(1, value.size() - 2);
  // Stored with its quote: the blanks it was to keep are gone already.
  else if (l.notes && (opens || (!value.empty() && value.back() == '"')))
    Note(l.notes->one_quote, l);
  ctx.rejects[fill] = std::move(value);
  ++fill;
  if (fill > ctx.rejects.highest()) {
    if (l.notes)
      l.notes->list_full_at = l.line_number;
    else
      ReportFullRejectList(ctx, ctx.rejects.highest());
    fill = -5;
  }
}

// An empty value becomes a single backslash.
std::string WithFinalBackslash(std::string dir) {
  if (dir.empty() || dir.back() != '\\') dir.push_back('\\');
  return dir;
}

/// A key as the reader matches it: in capitals, without a colon at its end.
std::string KeyOf(std::string_view key) {
  if (!key.empty() && key.back() == ':') key.remove_suffix(1);
  return InCapitals(key);
}

bool IsKey(const std::string& key) {
  return FindSetting(key) || key == "REJECTSPACE" || key == "REJECT";
}

/// Tells the notes what became of a line's value; false for a key that is
/// none.
bool NoteValue(const Line& l) {
  ConfigNotes& n = *l.notes;
  const SettingField* field = FindSetting(l.key);
  const bool number = (field && field->kind == SettingKind::kNumber) || l.key == "REJECTSPACE";
  const bool flag = field && field->kind == SettingKind::kFlag;
  if (!IsKey(l.key)) {
    // The writer's own comment lines begin with a single quote.
    if (!l.key.starts_with("'")) Note(n.unknown_keys, l);
    return false;
  }
  if (number && (!l.number.whole || l.number.clamped))
    n.not_numbers.push_back({l.line_number, std::string(l.text), l.number.value});
  if (flag && l.value != "YES" && l.value != "NO") Note(n.not_flags, l);
  if (l.key != "REJECT") {
    // Both names of the default tagline file set the same setting.
    std::string key = field ? InCapitals(field->key) : l.key;
    if (n.keys.count(key)) Note(n.twice, l);
    n.keys[key] = l.line_number;
  }
  return true;
}

void Apply(RunContext& ctx, const Line& l, int& fill) {
  if (l.notes && !NoteValue(l)) return;
  Settings& s = ctx.settings;
  if (const SettingField* field = FindSetting(l.key)) {
    switch (field->kind) {
      case SettingKind::kNumber:
        s.*field->number = l.number.value;
        break;
      case SettingKind::kText:
        s.*field->text = l.value;
        break;
      case SettingKind::kFolder:
        s.*field->text = WithFinalBackslash(l.value);
        break;
      case SettingKind::kHostText:
        s.*field->text = std::string(l.written_value);
        break;
      case SettingKind::kFlag:
        s.*field->flag = l.value == "YES";
        break;
    }
  } else if (l.key == "REJECTSPACE") {
    const int stored = fill < 0 ? ctx.rejects.highest() + 1 : fill;
    if (l.notes && stored > 0)
      l.notes->discarding_space.push_back({l.line_number, std::string(l.text), stored});
    // A negative size counts as 0: a list of one entry.
    ctx.rejects.Resize(l.number.value);
    fill = 0;
  } else if (l.key == "REJECT") {
    StoreReject(ctx, l, fill);
  }
}

/// A pattern the reader would change (outer blanks trimmed, outer quotes
/// removed) is written inside quotes so that it reads back as it is.
std::string RejectValueText(const std::string& pattern) {
  // The pattern must not be empty, since front() and back() need a character; ConfigurationLines
  // skips empty entries before calling.
  bool outer_blank = pattern.front() == ' ' || pattern.back() == ' ';
  bool outer_quotes = pattern.size() >= 2 && pattern.front() == '"' && pattern.back() == '"';
  // A pattern that already has outer quotes gets a second pair, and the reader takes off just that
  // one.
  return outer_blank || outer_quotes ? "\"" + pattern + "\"" : pattern;
}

}  // namespace

std::vector<std::string> ConfigurationLines(const RunContext& ctx) {
  std::vector<std::string> lines;
  bool flags = false;
  for (const SettingField& field : SettingFields()) {
    if (!IsWritten(ctx.settings, field)) continue;
    if (field.kind == SettingKind::kFlag && !flags) lines.push_back("' Below are YES/NO settings");
    flags = flags || field.kind == SettingKind::kFlag;
    lines.push_back(std::string(field.key) + ": " + SettingValueText(ctx.settings, field));
  }
  lines.push_back("' And here begin the Reject Lines");
  for (const std::string& pattern : ctx.rejects.entries())
    if (!pattern.empty()) lines.push_back("Reject: " + RejectValueText(pattern));
  return lines;
}

void ApplyConfigLine(RunContext& ctx, std::string_view line, int& fill, ConfigNotes* notes,
                     int number) {
  size_t blank = line.find(' ');
  std::string_view key = line.substr(0, blank);
  // Only a blank ends the key: with a tab after it the line is no setting.
  if (notes && key.find('\t') != std::string_view::npos &&
      IsKey(KeyOf(key.substr(0, key.find('\t'))))) {
    notes->tab_after_key.push_back({number, std::string(line)});
    return;
  }
  if (blank == std::string_view::npos || key.empty()) {
    if (notes && !TrimView(line).empty() && !line.starts_with("'"))
      notes->ignored_lines.push_back({number, std::string(line)});
    return;
  }
  std::string_view value = TrimView(line.substr(blank));
  Line parsed{KeyOf(key), InCapitals(value), value, ReadConfigNumber(value), notes, number, line};
  Apply(ctx, parsed, fill);
}

bool ReadConfigurationFile(RunContext& ctx, ConfigNotes* notes) {
  int number = ctx.files.LowestFree();
  if (!ctx.files.OpenRead(number, kConfigFileName)) return false;
  int fill = 0;
  std::string line;
  for (int count = 1; ctx.files.ReadLine(number, line); ++count)
    ApplyConfigLine(ctx, line, fill, notes, count);
  ctx.files.CloseAll();
  MapDosDrives(ctx);
  return true;
}

std::string DosDrivesInForce(const RunContext& ctx) {
  return ctx.dos_drives_variable.empty() ? ctx.settings.DosDrives : ctx.dos_drives_variable;
}

void MapDosDrives(RunContext& ctx) {
  ctx.fs().MapDrives(platform::DosDrives::Parse(DosDrivesInForce(ctx)));
}

std::optional<std::string> UnreadableConfiguration(RunContext& ctx) {
  if (!ctx.fs().Stat(kConfigFileName).exists) return std::nullopt;
  std::string reason;
  // The opened file is only a test and is dropped at once; success clears the reason, so an empty
  // text means it can be read.
  if (ctx.fs().OpenRead(kConfigFileName, &reason)) reason.clear();
  return reason;
}

std::optional<RunEnd> ReadConfiguration(RunContext& ctx) {
  // Without notes, a reject list that fills up shows its message box during the read.
  if (!ReadConfigurationFile(ctx, nullptr)) return FirstRunSetup(ctx);
  return std::nullopt;
}

bool WriteConfiguration(RunContext& ctx, std::string* err) {
  // Written beside its name and renamed into place, so that a run killed
  // meanwhile leaves no half-written file for the next run to read.
  auto& fs = ctx.fs();
  const std::string staging = platform::StagingName(kConfigFileName);
  std::string reason;
  fs.HoldWorkFile(staging);
  auto file = fs.OpenNew(staging, &reason);
  bool ok = file != nullptr;
  if (ok) {
    // The first failed write ends the loop, and ok then holds back both the sync and the rename.
    for (const std::string& line : ConfigurationLines(ctx))
      if (!(ok = file->WriteLine(line))) break;
    ok = ok && file->Sync();
    // Close runs even after a failed write, and its own failure counts as a failure of the whole
    // save.
    if (!file->Close() && ok) ok = false;
    // Taken before the rename, so that a failed rename can leave its own reason in place.
    if (!ok) reason = file->Error();
    ok = ok && fs.Rename(staging, kConfigFileName, &reason);
    // Until the rename succeeds the old configuration file has not been touched, so deleting the
    // staging file is all the clearing up needed.
    if (!ok) fs.Delete(staging, nullptr);
  }
  if (!ok && err) *err = reason;
  return ok;
}

}  // namespace velnor
