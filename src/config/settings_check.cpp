/*
 * Reads the configuration with the run's own reader into the run context, then describes what it
 * got in two streams: report lines, and words for what deserves attention. CheckSettings drives
 * it: the reading comes first, because the later steps look at the settings, reject patterns and
 * drive letters it leaves in the context. Each step appends to one or both lists, so the order of
 * the calls is the order of the output, with the words collected apart and printed last. If the
 * file cannot be read, NoConfiguration gives a report of its own instead.
 */
#include "config/settings_check.h"

#include <map>
#include <optional>
#include <string_view>

#include "config/configuration_file.h"
#include "config/defaults.h"
#include "config/first_run.h"
#include "config/near_name.h"
#include "config/setting_table.h"
#include "core/text.h"
#include "platform/dos_drives.h"
#include "platform/host_path.h"
#include "text/charset.h"

namespace velnor {

namespace {

/// A margin below this leaves a quoted line ("JQP> " and its indentation)
/// room for a word or two, or none.
constexpr int kNarrowMargin = 20;
/// No terminal line nor editor window is wider.
constexpr int kWidestLine = 255;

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
  // The type of the member picks the SettingOf overload. The slot is made on first use and then
  // assigned whole, so a later concern for the same setting would replace an earlier one.
  auto on = [&c](auto member) -> Concern& { return c[&SettingOf(member)]; };
  // The two bounds cannot both be broken, so Margin gets one concern at most: 19 is too small, 20
  // and 255 pass, 256 is too wide.
  if (s.Margin < kNarrowMargin)
    on(&Settings::Margin) = {
        "too small to wrap quoted text: its lines come out a word or two long, or "
        "not wrapped at all",
        true};
  if (s.Margin > kWidestLine)
    on(&Settings::Margin) = {"beyond 255: quoted text is wrapped wider than any terminal line",
                             true};
  if (s.TemplateMargin > kWidestLine)
    on(&Settings::TemplateMargin) = {
        "beyond 255: your own text is wrapped wider than any terminal line", true};
  if (s.TemplateMargin < kNarrowMargin)
    on(&Settings::TemplateMargin) = {
        "too small to wrap your own text: its lines come out a word or two "
        "long, or not wrapped at all",
        true};
  // This also meets a file without the key, as Phazer then reads as 0 and not as its first-run 4.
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
  // With NoBackup on, no name is needed, so an empty one raises nothing.
  if (s.OldFile.empty() && !s.NoBackup)
    on(&Settings::OldFile) = {
        "the backup has no name: every run fails at its end and leaves the reply "
        "as it was",
        true};
  // From here on the always mark is left false, except for Charset: a key that is present with
  // such a value raises no word.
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
  if (!text::ParseCharsetSetting(s.Charset))
    on(&Settings::Charset) = {
        "no character set a reply can be written in, so replies are written in CP437 "
        "(the sets: CP437, UTF-8, CP850, CP866, KOI8-R, LATIN-1, or AUTO)",
        true};
  if (!s.PostScan) on(&Settings::PostScan) = {"after the edit your own text is not re-wrapped"};
  return c;
}

void ListSettings(const Settings& s, std::vector<std::string>& out) {
  for (const SettingField& f : SettingFields()) {
    // One left out of the file shows what it is then, unless that is nothing.
    if (!IsWritten(s, f) && SettingValueText(s, f).empty()) continue;
    const std::string key(f.key);
    // Values start in one column: Margin has 6 letters and gets 10 blanks, and a key of 16 or more
    // still gets one.
    out.push_back("  " + key + std::string(key.size() < 16 ? 16 - key.size() : 1, ' ') +
                  SettingValueText(s, f));
  }
}

void ListRejects(const RejectList& rejects, std::vector<std::string>& out,
                 std::vector<std::string>& words) {
  out.push_back("Reject patterns, slots 0 to " + std::to_string(rejects.highest()) + ":");
  // Stays -1 when no slot holds a pattern: then no slot is listed and all of them are reported as
  // free.
  int last_used = -1;
  for (int i = 0; i <= rejects.highest(); ++i)
    if (!rejects[i].empty()) last_used = i;
  // Going up to the last used slot shows the empty ones in between; with slots 0 to 8 used of 16,
  // the rest becomes the one line "slots 9 to 15 are free". An empty pattern after the last used
  // slot counts as free and raises no word.
  for (int i = 0; i <= last_used; ++i) {
    const std::string& p = rejects[i];
    std::string slot = std::to_string(i);
    // The cap at 5 keeps the difference at 1 or more: slot 1 gets five blanks, slot 12 four, and a
    // longer number at least one.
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
  // The value is what the reader made of the text: 99999 became 32767, and fifty became 0.
  for (const auto& l : notes.not_numbers)
    words.push_back("line " + std::to_string(l.number) + ": " + Quoted(l.text) +
                    " is not wholly a number from -32768 to 32767: " + std::to_string(l.value) +
                    " is used");
  NoteLines(notes.not_flags, "is taken as No: only Yes (in any case) means yes", words);
  NoteLines(notes.twice, "gives a key again: this later line wins", words);
  NoteLines(notes.tab_after_key,
            "sets nothing: a tab follows the key, where only a blank parts key and value", words);
  NoteLines(notes.one_quote,
            "has a quote at one end only: the pattern keeps it, and the blanks the quotes were "
            "to keep are gone",
            words);
  for (const auto& l : notes.discarding_space)
    words.push_back("line " + std::to_string(l.number) + ": " + Quoted(l.text) + " discards the " +
                    std::to_string(l.value) +
                    " Reject patterns before it: put it before the Reject lines");
  // Line numbers start at 1, so 0 means that the list never filled up.
  if (notes.list_full_at > 0) {
    // With 9 patterns in 16 slots, 17 more Reject lines fill the last 7 and leave 10 dropped; with
    // none dropped the clause is left out.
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
    // An optional setting at its default may be missing from the file without a word.
    if (!IsWritten(ctx.settings, f)) continue;
    const std::string name(f.key);
    const std::string value = SettingValueText(ctx.settings, f);
    auto concern = concerns.find(&f);
    const bool known = concern != concerns.end();
    // The set holds keys in capitals, hence the conversion. A missing key is reported with its
    // concern if there is one: NoBackup gives just "is missing, so it is No". A key that is
    // present needs a concern with the always mark, so MaxQuote: 0 stays quiet.
    if (!notes.keys.count(InCapitals(name))) {
      words.push_back(name + " is missing, so it is " + (value.empty() ? "empty" : value) +
                      (known ? ": " + concern->second.text : ""));
    } else if (known && concern->second.always) {
      words.push_back(name + " " + (value.empty() ? "is empty" : value) + ": " +
                      concern->second.text);
    }
  }
}

/// The host path a DOS name leads to, from the root.
std::string HostName(RunContext& ctx, const std::string& name) {
  // A path from the root is the answer as it is; anything else is taken from the current folder,
  // and an empty or dot path is that folder itself.
  std::string path = ctx.fs().ExistingName(name);
  if (!path.empty() && path[0] == '/') return path;
  std::string full = ctx.fs().CurrentDir();
  if (path.empty() || path == "." || path == "./") return full;
  // The root already ends in a slash, so VELNOR2 below it becomes /VELNOR2 and not //VELNOR2.
  if (full.empty() || full.back() != '/') full.push_back('/');
  return full + path;
}

/// The drive letters in force and where they come from; a word on every
/// entry left out and every mapped folder that is not there.
void ListDrives(RunContext& ctx, std::vector<std::string>& out, std::vector<std::string>& words) {
  const bool from_variable = !ctx.dos_drives_variable.empty();
  // Names the origin in the lines and words below; "over DosDrives" is added when the variable
  // hides a setting that is not empty.
  const std::string source = from_variable
                                 ? std::string(platform::kDosDrivesVariable) +
                                       (ctx.settings.DosDrives.empty() ? "" : ", over DosDrives")
                                 : "DosDrives";
  std::vector<std::string> skipped;
  // Parsed here just for the entries it leaves out: the result is dropped, and the letters listed
  // below come from ctx.fs().Drives().
  platform::DosDrives::Parse(DosDrivesInForce(ctx), &skipped);
  for (const std::string& entry : skipped)
    words.push_back(source + " " + Quoted(entry) +
                    " is not LETTER=FOLDER, so it maps nothing: C=~/.dosemu/drive_c, say");
  const platform::DosDrives& drives = ctx.fs().Drives();
  if (drives.empty()) {
    out.push_back("DOS drive letters (" + source + "): none mapped, so a drive letter is dropped");
    return;
  }
  out.push_back("DOS drive letters (" + source + "); any other letter is dropped:");
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string* folder = drives.Folder(letter);
    if (!folder) continue;
    out.push_back("  " + std::string(1, letter) + ":    " + *folder);
    if (!ctx.fs().Stat(*folder).directory)
      words.push_back(source + " maps " + std::string(1, letter) + ": to " + Quoted(*folder) +
                      ", which is no folder here");
  }
}

/// The folder settings as this machine has them; a word on each that is
/// not there.
void ListFolders(RunContext& ctx, std::vector<std::string>& out, std::vector<std::string>& words) {
  const Settings& s = ctx.settings;
  out.push_back("Folders on this machine:");
  for (std::string Settings::*member :
       {&Settings::SearchDir, &Settings::TmNiceLocation, &Settings::TerMailLocation}) {
    const std::string* folder = &(s.*member);
    const std::string key(SettingOf(member).key);
    // A key listed here may have 16 letters at most, or the unsigned difference wraps;
    // TerMailLocation, the longest, has 15.
    const std::string pad(16 - key.size(), ' ');
    if (folder->empty()) {
      out.push_back("  " + key + pad + "(none)");
      continue;
    }
    const std::string host = HostName(ctx, *folder);
    const bool there = ctx.fs().Stat(*folder).directory;
    out.push_back("  " + key + pad + host + (there ? "" : "  (not there)"));
    if (!there)
      words.push_back(key + " " + Quoted(*folder) + " is no folder here (" + Quoted(host) + ")");
  }
}

/// Where the companions are; a word when a setting needs one that is not on
/// PATH.
void ListCompanions(RunContext& ctx, std::vector<std::string>& out,
                    std::vector<std::string>& words) {
  const Settings& s = ctx.settings;
  // Only tmnice can raise a word, and only while TmNiceLocation is set and NoRunTmNice is off; the
  // other two are listed for information.
  const struct {
    const char* name;
    bool needed;
    const char* use;
  } companions[] = {
      {"tmnice", !s.TmNiceLocation.empty() && !s.NoRunTmNice, "the TmNice tagline"},
      {"t-code", false, "uuencoded attachments"},
      {"pkzip", false, "zipped attachments"},
  };
  out.push_back("Companions on PATH:");
  for (const auto& c : companions) {
    const std::optional<std::string> found = ctx.platform.shell.FindCommand(c.name);
    const std::string name(c.name);
    out.push_back("  " + name + std::string(16 - name.size(), ' ') +
                  (found ? *found : "(not found: no " + std::string(c.use) + ")"));
    if (!found && c.needed)
      words.push_back(name +
                      " is not on PATH, while TmNiceLocation and NoRunTmNice ask for it: every "
                      "reply to a ~TO line ends without the TmNice tagline");
  }
}

/// The tagline file every plain #TAGLINE reads.
void NoteTagFile(RunContext& ctx, std::vector<std::string>& words) {
  const Settings& s = ctx.settings;
  // An empty name would make the path the folder itself; Concerns has a word for that case.
  if (s.DefaultTagFile.empty()) return;
  const std::string file = s.SearchDir + s.DefaultTagFile;
  if (auto why = MissingFileWord(ctx, file))
    words.push_back("DefaultTagFile " + s.DefaultTagFile + ": " + file + " " + *why +
                    ", so a #TAGLINE without a name finds no taglines");
}

// Tells what the first-run set-up would do without starting it. The part on TM.EXE is added
// whether the file is absent or unreadable, and the family is told apart by the address of the
// constant that FamilyForExeSize hands back.
SettingsCheck NoConfiguration(RunContext& ctx) {
  SettingsCheck check;
  check.worth_a_word = true;
  const std::string file(kConfigFileName);
  // Null and an empty reason are both told as no file; only a reason with text means one that is
  // there but cannot be read.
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

std::optional<std::string> MissingFileWord(RunContext& ctx, const std::string& name) {
  const platform::FileInfo info = ctx.fs().Stat(name);
  if (info.directory) return "is a folder";
  // Folders and special files are answered before the open below, since opening a FIFO for reading
  // can wait for a writer.
  if (info.special) return "is a device, a FIFO or a socket";
  std::string reason;
  if (info.exists) {
    if (ctx.fs().OpenRead(name, &reason)) return std::nullopt;
    return "cannot be read: " + reason;
  }
  // A name in the same folder that differs in a letter or two was likely meant.
  const size_t cut = name.find_last_of("\\/");
  size_t base = cut == std::string::npos ? 0 : cut + 1;
  // In C:TAGS the drive is the folder part, so C: is what gets listed and TAGS is compared.
  if (base == 0 && name.size() >= 2 && name[1] == ':') base = 2;
  const std::string folder = name.substr(0, base);
  std::optional<std::string> near = NearName(name.substr(base), ctx.fs().List(folder));
  return near ? "is not there (there is " + folder + *near + ")" : "is not there";
}

SettingsCheck CheckSettings(RunContext& ctx, const MoreSettingsNotes& more) {
  ConfigNotes notes;
  if (!ReadConfigurationFile(ctx, &notes)) return NoConfiguration(ctx);
  SettingsCheck check;
  std::vector<std::string> words;
  // The report goes on after a failure, so it shows the settings as far as the reader got.
  if (const auto& failure = ctx.files.failure())
    words.push_back("reading stopped with an error, which ends a run: " + failure->reason);
  check.lines.push_back("Settings from " + std::string(kConfigFileName) + " in " +
                        ctx.fs().CurrentDir() + ", as a run uses them:");
  ListSettings(ctx.settings, check.lines);
  ListRejects(ctx.rejects, check.lines, words);
  NoteReader(notes, words);
  ListDrives(ctx, check.lines, words);
  ListFolders(ctx, check.lines, words);
  ListCompanions(ctx, check.lines, words);
  NoteSettings(ctx, notes, words);
  NoteTagFile(ctx, words);
  // An empty function tests false. The caller's words go last, and must be in before worth_a_word
  // is set below.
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
