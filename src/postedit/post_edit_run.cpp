#include "postedit/post_edit_run.h"

#include <string>

#include "core/common_operations.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "postedit/finish_report.h"
#include "postedit/post_scan_pass.h"
#include "postedit/quote_check.h"
#include "postedit/traps.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

constexpr int kArchiveBit = 5;
constexpr int kRestoreBoxRow = 8;

/// Why there is no backup to put back, or empty when there is one.
std::string MissingBackup(RunContext& ctx) {
  const Settings& s = ctx.settings;
  if (s.OldFile.empty() || platform::IsNullDevice(s.OldFile))
    return "OldFile names no file: no backup was kept";
  if (ctx.fs().SameFile(s.OldFile, s.TerMailFile))
    return "OldFile " + s.OldFile + " is the reply itself: no backup was kept";
  // With NoBackup, a backup still there was kept by an earlier run, of
  // another reply.
  if (s.NoBackup) return "NoBackup is set: no backup was kept";
  if (ctx.fs().Stat(s.OldFile).exists) return "";
  return s.OldFile + " does not exist";
}

/// Puts the unprocessed reply back. The backup is copied over the reply in
/// one rename, so a reply stands under its name at every moment, and stays
/// as the backup: a failure leaves both as they were.
RunEnd RestoreReply(RunContext& ctx) {
  const Settings& s = ctx.settings;
  auto& fs = ctx.fs();
  const std::string failed = "Error trying to rename " + s.OldFile + " as " + s.TerMailFile;
  const std::string kept = s.TerMailFile + " is left as it was.";
  std::string err = MissingBackup(ctx);
  if (err.empty() && fs.ReplaceWithCopy(s.OldFile, fs.ExistingName(s.TerMailFile), &err)) {
    if (!fs.SyncFolderOf(s.TerMailFile, &err))
      ReportFinishFailure(ctx,
                          {s.TerMailFile + " is restored, but its folder could not be synced", err,
                           "", "A crash of the system may still undo the restore."},
                          kRestoreBoxRow);
    // Headless, no mail reader reads the terminal: a key placed there would
    // reach whatever reads it next. The exit code tells the caller instead,
    // and also where the kernel refuses to place keys. The key goes in once
    // the terminal is given back, for the program that reads it next.
    const bool stuff = !s.NoStuff && !ctx.kit().Headless();
    RunEnd end = ExitProgram(ctx, kExitRestored);
    if (stuff) ctx.platform.stuffer.StuffKeys("N");
    return end;
  }
  if (err.empty()) err = "unknown error";
  ReportFinishFailure(ctx, {failed, err, "", kept}, kRestoreBoxRow);
  return ExitProgram(ctx, kExitFailure);
}

}  // namespace

RunEnd PostEditRun(RunContext& ctx) {
  const Settings& s = ctx.settings;
  auto& kit = ctx.kit();
  // Open until the run after the edit finishes, or the run ends.
  Window check(kit, {14, 10, 3, 40}, {ctx.colours.WindowColour});
  PrintCentred(ctx, 15, 30, "Performing post-edit check...", ctx.colours.WindowColour);
  // A reply whose attributes cannot be read counts as edited.
  bool edited = platform::BitTest(ctx.fs().FileAttributes(s.TerMailFile), kArchiveBit) != 0;
  if (!DeleteReEditSignal(ctx, s.TerMailFile + " is left as it was."))
    return ExitProgram(ctx, kExitFailure);
  if (s.MaxQuote > 0 && edited)
    if (auto end = CheckQuoteShare(ctx, edited)) return *end;
  if (!edited) return RestoreReply(ctx);
  if (s.PostScan) return PostScanPass(ctx, std::move(check));
  // Kept as the editor saved it; a reply that is gone is no success.
  if (!ctx.fs().Stat(s.TerMailFile).exists) return InputMissing(ctx);
  return ExitProgram(ctx, kExitOk);
}

}  // namespace velnor
