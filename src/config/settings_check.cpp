#include "config/settings_check.h"

#include <map>
#include <optional>
#include <string_view>

#include "config/configuration_file.h"
#include "config/defaults.h"
#include "config/first_run.h"
#include "config/setting_table.h"
#include "core/text.h"
#include "platform/host_path.h"

namespace velnor {

namespace {

/// A margin below this leaves a quoted line ("JQP> " and its indentation)
/// room for a word or two, or none.
constexpr int kNarrowMargin = 20;

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

/// What a value the run will use does to the reply.
struct Concern {
  std::string text;
  /// Worth a word even when the file sets the value on purpose: it drops
  /// text, leaves it unwrapped or stops every run. The others (a check or a
  /// step switched off) only when the key is missing.
  bool always = false;
};

/// The concerns of the settings, by their entry in the settings table.
std::map<const SettingField*, Concern> Concerns(const Settings& s) {
  std::map<const SettingField*, Concern> c;
  auto on = [&c](auto member) -> Concern& { return c[&SettingOf(member)]; };
  if (s.Margin < kNarrowMargin)
    on(&Settings::Margin) = {
        "too small to wrap quoted text: its lines come out a word or two long, or "
        "not wrapped at all",
        true};
  if (s.TemplateMargin < kNarrowMargin)
    on(&Settings::TemplateMargin) = {
        "too small to wrap your own text: its lines come out a word or two "
        "long, or not wrapped at all",
        true};
  if (s.Phazer <= 0)
    on(&Settings::Phazer) = {
        "every quoted line with a blank in it is left out of the reply (it stays in "
        "the complete output only)",
        true};
  if (s.LookLevel <= 0)
    on(&Settings::LookLevel) = {
        "quote marks in the answered text are not seen: quoted lines get a "
        "second prefix instead of a deeper one",
        true};
  if (s.TerMailFile.empty())
    on(&Settings::TerMailFile) = {
        "no reply to read: a run ends with \"Unable to locate file\", and "
        "every command line but /FIN only deletes RE_EDIT",
        true};
  if (s.OldFile.empty() && !s.NoBackup)
    on(&Settings::OldFile) = {
        "the backup has no name: every run fails at its end and leaves the reply "
        "as it was",
        true};
  if (s.MaxQuote <= 0) on(&Settings::MaxQuote) = {"the check of the share of quoted lines is off"};
  if (s.NoRejectFile.empty())
    on(&Settings::NoRejectFile) = {"the complete output, with the rejected lines, is not written"};
  if (s.TmNiceLocation.empty()) on(&Settings::TmNiceLocation) = {"no tagline is asked of TmNice"};
  if (s.TmNiceFile.empty() && !s.TmNiceLocation.empty())
    on(&Settings::TmNiceFile) = {
        "the TmNice request file has no name: no tagline is asked of TmNice"};
  if (s.DefaultTagFile.empty())
    on(&Settings::DefaultTagFile) = {"a #TAGLINE line without a file name finds no tagline file"};
  if (s.TagId.empty()) on(&Settings::TagId) = {"tagline lines are written without it in front"};
  if (s.SearchDir.empty())
    on(&Settings::SearchDir) = {
        "inserted, language and tagline files are looked for in the current "
        "folder"};
  if (!s.PostScan) on(&Settings::PostScan) = {"after the edit your own text is not re-wrapped"};
  return c;
}

void ListSettings(const Settings& s, std::vector<std::string>& out) {
  for (const SettingField& f : SettingFields()) {
    const std::string_view key = f.key;
    out.push_back("  " + std::string(key) +
                  std::string(key.size() < 16 ? 16 - key.size() : 1, ' ') + SettingValueText(s, f));
  }
}

void ListRejects(const RejectList& rejects, std::vector<std::string>& out,
                 std::vector<std::string>& words) {
  out.push_back("Reject patterns, slots 0 to " + std::to_string(rejects.highest()) + ":");
  int last_used = -1;
  for (int i = 0; i <= rejects.highest(); ++i)
    if (!rejects[i].empty()) last_used = i;
  for (int i = 0; i <= last_used; ++i) {
    const std::string& p = rejects[i];
    std::string slot = std::to_string(i);
    out.push_back("  " + slot + std::string(6 - std::min<size_t>(slot.size(), 5), ' ') +
                  (p.empty() ? "(empty)" : Quoted(p)));
    if (p.empty())
      words.push_back("Reject slot " + slot +
                      " is empty (a Reject line without a pattern): it "
                      "matches nothing");
    else if (p.front() == kBlank)
      words.push_back("Reject slot " + slot + " " + Quoted(p) +
                      " begins with a blank: lines are matched without their leading blanks, "
                      "so it matches nothing");
  }
  if (last_used < rejects.highest())
    out.push_back("  slots " + std::to_string(last_used + 1) + " to " +
                  std::to_string(rejects.highest()) + " are free");
}

void NoteLines(const std::vector<ConfigNotes::Line>& lines, std::string_view why,
               std::vector<std::string>& words) {
  for (const auto& l : lines)
    words.push_back("line " + std::to_string(l.number) + ": " + Quoted(l.text) + " " +
                    std::string(why));
}

void NoteReader(const ConfigNotes& notes, std::vector<std::string>& words) {
  NoteLines(notes.unknown_keys, "sets nothing: its first word is no key", words);
  NoteLines(notes.ignored_lines,
            "sets nothing: a key is followed by a blank, and a line does not begin with one",
            words);
  for (const auto& l : notes.not_numbers)
    words.push_back("line " + std::to_string(l.number) + ": " + Quoted(l.text) +
                    " is not wholly a number from -32768 to 32767: " + std::to_string(l.value) +
                    " is used");
  NoteLines(notes.not_flags, "is taken as No: only Yes (in any case) means yes", words);
  NoteLines(notes.twice, "gives a key again: this later line wins", words);
  for (const auto& l : notes.discarding_space)
    words.push_back("line " + std::to_string(l.number) + ": " + Quoted(l.text) + " discards the " +
                    std::to_string(l.value) +
                    " Reject patterns before it: put it before the Reject lines");
  if (notes.list_full_at > 0) {
    std::string dropped = notes.dropped_rejects > 0 ? std::to_string(notes.dropped_rejects) +
                                                          " later Reject lines are dropped; "
                                                    : "";
    words.push_back("line " + std::to_string(notes.list_full_at) +
                    ": this Reject line fills the list, so a run shows \"Too Many reject "
                    "lines!\"; " +
                    dropped + "a RejectSpace line before the Reject lines gives more slots");
  }
}

void NoteSettings(const RunContext& ctx, const ConfigNotes& notes,
                  std::vector<std::string>& words) {
  const std::map<const SettingField*, Concern> concerns = Concerns(ctx.settings);
  for (const SettingField& f : SettingFields()) {
    const std::string name(f.key);
    const std::string value = SettingValueText(ctx.settings, f);
    auto concern = concerns.find(&f);
    const bool known = concern != concerns.end();
    if (!notes.keys.count(InCapitals(name))) {
      words.push_back(name + " is missing, so it is " + (value.empty() ? "empty" : value) +
                      (known ? ": " + concern->second.text : ""));
    } else if (known && concern->second.always) {
      words.push_back(name + " " + (value.empty() ? "is empty" : value) + ": " +
                      concern->second.text);
    }
  }
}

void NoteFolders(RunContext& ctx, std::vector<std::string>& words) {
  const Settings& s = ctx.settings;
  for (std::string Settings::*member :
       {&Settings::SearchDir, &Settings::TmNiceLocation, &Settings::TerMailLocation}) {
    const std::string& folder = s.*member;
    if (folder.empty() || ctx.fs().Stat(folder).directory) continue;
    words.push_back(std::string(SettingOf(member).key) + " " + Quoted(folder) +
                    " is no folder here (" + Quoted(platform::DosToHostName(folder)) + ")");
  }
}

SettingsCheck NoConfiguration(RunContext& ctx) {
  SettingsCheck check;
  check.worth_a_word = true;
  const std::string file(kConfigFileName);
  std::optional<std::string> reason = UnreadableConfiguration(ctx);
  if (reason && !reason->empty()) {
    check.lines.push_back(file + " in " + ctx.fs().CurrentDir() + " cannot be read: " + *reason +
                          ".");
    check.lines.push_back("A run would start the first-run set-up, leave " + file +
                          " as it is and take its defaults from the size of TM.EXE.");
  } else {
    check.lines.push_back("There is no " + file + " in " + ctx.fs().CurrentDir() + ".");
    check.lines.push_back("A run would start the first-run set-up: it asks whether to save a new " +
                          file + " and takes its defaults from the size of TM.EXE.");
  }
  // Opened as the set-up opens it: a TM.EXE it cannot read ends the run too.
  if (std::optional<std::int64_t> size = TerMailProgramSize(ctx); !size)
    check.lines.push_back(
        "There is no TM.EXE here that a run can read either, so it would end with \"Could you "
        "please be in the subdirectory holding TM.EXE\".");
  else
    check.lines.push_back("TM.EXE has " + std::to_string(*size) + " bytes, so it would take the " +
                          (&FamilyForExeSize(*size) == &kTerMail3 ? "TerMail 3" : "TerMail 1.51") +
                          " defaults.");
  return check;
}

}  // namespace

SettingsCheck CheckSettings(RunContext& ctx, const MoreSettingsNotes& more) {
  ConfigNotes notes;
  if (!ReadConfigurationFile(ctx, &notes)) return NoConfiguration(ctx);
  SettingsCheck check;
  std::vector<std::string> words;
  if (const auto& failure = ctx.files.failure())
    words.push_back("reading stopped with an error, which ends a run: " + failure->reason);
  check.lines.push_back("Settings from " + std::string(kConfigFileName) + " in " +
                        ctx.fs().CurrentDir() + ", as a run uses them:");
  ListSettings(ctx.settings, check.lines);
  ListRejects(ctx.rejects, check.lines, words);
  NoteReader(notes, words);
  NoteSettings(ctx, notes, words);
  NoteFolders(ctx, words);
  if (more) more(ctx, words);
  check.worth_a_word = !words.empty();
  if (words.empty()) {
    check.lines.push_back("Nothing worth a word.");
  } else {
    check.lines.push_back("Worth a word:");
    for (const std::string& w : words) check.lines.push_back("  " + w);
  }
  return check;
}

}  // namespace velnor
