#include "config/first_run.h"

#include <cstdint>
#include <string>
#include <vector>

#include "config/configuration_file.h"
#include "config/defaults.h"
#include "core/common_operations.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

constexpr const char* kTerMailProgram = "TM.EXE";

RunEnd TmExeMissing(RunContext& ctx) {
  ShowMessage(ctx,
              {"Could you please be in the subdirectory holding TM.EXE",
               "prior to attempting to make a new config?"},
              6, 40, ctx.colours.WindowColour);
  // The set-up's notice closes with the end of the run.
  return ExitProgram(ctx, kExitFailure);
}

/// One that is there but cannot be read (a wrong owner, say) still holds the
/// user's settings: it is never overwritten, and the user is told why this
/// run does without it.
void ReportUnreadable(RunContext& ctx, std::string reason, const std::string& consequence) {
  if (reason.empty()) reason = "It could not be read at the start.";
  ShowMessage(ctx,
              {std::string(kConfigFileName) + " is there but cannot be read", reason.substr(0, 74),
               "", consequence},
              6, 40, ctx.colours.WarningColour);
}

/// The default folders that are not on this machine. The DOS-shaped ones
/// (TmNice's and the mail reader's) are left empty, so that no later run
/// stops at a folder it cannot change to; SearchDir is kept, for the user
/// to make. The lines that name each with the setting that fixes it; none
/// when every folder is there.
std::vector<std::string> SettleMissingFolders(RunContext& ctx) {
  Settings& s = ctx.settings;
  struct Folder {
    const char* key;
    std::string* value;
    const char* then;  ///< what the run does without it
  };
  const Folder folders[] = {
      {"TmNiceLocation", &s.TmNiceLocation, "left empty: no TmNice tagline"},
      {"TerMailLocation", &s.TerMailLocation, "left empty"},
      {"SearchDir", &s.SearchDir, "kept: make it for inserted, language and tagline files"},
  };
  std::vector<std::string> lines = {"These folders of the defaults are not on this machine:"};
  bool lettered = false;
  for (const Folder& f : folders) {
    if (ctx.fs().Stat(*f.value).directory) continue;
    lines.push_back(std::string(f.key) + " " + *f.value + " (" + f.then + ")");
    lettered = lettered || (f.value->size() >= 2 && (*f.value)[1] == ':');
    if (f.value != &s.SearchDir) f.value->clear();
  }
  if (lines.size() == 1) return {};
  lines.push_back("");
  lines.push_back(lettered ? "Set them in VELNOR.CFG; DosDrives gives a drive letter its folder."
                           : "Set them in VELNOR.CFG.");
  return lines;
}

void ReportUnsaved(RunContext& ctx, const std::string& reason) {
  ShowMessage(ctx,
              {std::string("Unable to write ") + std::string(kConfigFileName), reason.substr(0, 74),
               "", "This run goes on with the defaults."},
              6, 40, ctx.colours.WarningColour);
}

}  // namespace

// Opens the file instead of only looking it up, so a TM.EXE that exists but cannot be read counts
// as missing.
std::optional<std::int64_t> TerMailProgramSize(RunContext& ctx) {
  auto exe = ctx.fs().OpenRead(kTerMailProgram, nullptr);
  if (!exe) return std::nullopt;
  return exe->Length();
}

std::optional<RunEnd> FirstRunSetup(RunContext& ctx) {
  auto& kit = ctx.kit();
  const int colour = ctx.colours.WindowColour;
  const WindowStyle style{colour, platform::kSingleFrame, platform::kShadowRight, 40, 40};
  Window notice(kit, {10, 10, 7, 40}, style);
  PrintCentred(ctx, 12, 30, "No Config file detected!", colour);
  PrintCentred(ctx, 13, 30, "Will try to sense TerMail version", colour);
  PrintCentred(ctx, 14, 30, "and use defaults...", colour);
  // Asked before anything is sensed.
  int count = 2;
  const bool save = ChooseFromMenu(ctx, {"", "Yes", "No"}, 12, 60, "Save Config?", "", count) == 1;

  const std::optional<std::string> unreadable = UnreadableConfiguration(ctx);
  const std::optional<std::int64_t> size = TerMailProgramSize(ctx);
  if (!size) {
    if (unreadable) ReportUnreadable(ctx, *unreadable, "It is left as it is.");
    return TmExeMissing(ctx);
  }
  Window sensed(kit, {10, 20, 3, 50}, style);
  const FirstRunFamily& family = FamilyForExeSize(*size);
  PrintCentred(ctx, 11, 45, std::string(family.message), colour);
  ApplyFirstRunDefaults(ctx.settings, family);
  LoadDefaultRejects(ctx.rejects);
  MapDosDrives(ctx);
  const std::vector<std::string> missing = SettleMissingFolders(ctx);
  std::string err;
  if (unreadable) {
    ReportUnreadable(ctx, *unreadable, "It is left as it is; this run goes on with the defaults.");
  } else if (save && !WriteConfiguration(ctx, &err)) {
    ReportUnsaved(ctx, err);
  } else if (save && kit.Headless()) {
    // Nothing on a screen says so, and the file decides every later run.
    kit.ReportLine("Wrote " + std::string(kConfigFileName) + " with the defaults for " +
                   std::string(family.name) + " (TM.EXE has " + std::to_string(*size) + " bytes)");
  }
  if (!missing.empty()) ShowMessage(ctx, missing, 6, 40, ctx.colours.WarningColour);
  return std::nullopt;
}

}  // namespace velnor
