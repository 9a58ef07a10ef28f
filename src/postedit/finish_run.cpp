#include "postedit/finish_run.h"

#include <optional>
#include <string>
#include <string_view>

#include "attach/attach_file.h"
#include "engine/text.h"
#include "postedit/finish_report.h"
#include "postedit/hand_back.h"
#include "postedit/request_tagline.h"
#include "templates/run_context_file.h"

namespace velnor {

namespace {

struct Failure {
  std::string what;
  std::string reason;
  /// Where the old reply is, when it is not left in its place.
  std::string moved_to;
};

void ReportUnreplaced(RunContext& ctx, const Failure& f) {
  const std::string& reply = ctx.settings.TerMailFile;
  ReportFinishFailure(ctx,
                      {f.what, f.reason, "",
                       f.moved_to.empty() ? reply + " is left as it was."
                                          : "The old " + reply + " is now " + f.moved_to + "."});
}

/// Whether `name` leads to one of the files the run writes or replaces. A
/// file not there yet is named in any case: its creation would take the
/// spelling of one that matches it without regard to case.
bool IsRunFile(RunContext& ctx, const std::string& name) {
  auto& fs = ctx.fs();
  const std::string wanted = fs.ExistingName(name);
  for (std::string_view own :
       {std::string_view(ctx.settings.TerMailFile), std::string_view(kWorkFileName),
        std::string_view(ctx.settings.NoRejectFile), std::string_view(kRunContextFile)}) {
    std::string path = fs.ExistingName(own);
    if (path.size() == wanted.size() && StartsWithInCapitals(path, wanted)) return true;
  }
  return false;
}

/// Puts "temp2" in the place of the reply. At every moment either the old or
/// the new reply exists under its name, and the old backup goes only when the
/// new one is in place (rename replaces its target in one step).
std::optional<Failure> ReplaceReply(RunContext& ctx) {
  auto& fs = ctx.fs();
  // The new reply takes the old one's spelling ("tm.msg" stays "tm.msg"),
  // so the mail reader finds it where it left it.
  const std::string reply = fs.ExistingName(ctx.settings.TerMailFile);
  const std::string& backup = ctx.settings.OldFile;
  const std::string not_renamed = std::string("Unable to rename ") + kWorkFileName + " to " + reply;
  std::string err;

  // Caught before anything moves, so the older backup survives too.
  if (!fs.Stat(kWorkFileName).exists)
    return Failure{std::string("Unable to find ") + kWorkFileName, "No such file or directory", {}};
  platform::FileInfo old = fs.Stat(reply);
  // The new reply keeps the permissions the user gave the old one.
  if (old.exists && !fs.SetMode(kWorkFileName, old.mode, &err))
    return Failure{std::string("Unable to set the permissions of ") + kWorkFileName, err, {}};

  // A reply that has vanished meanwhile leaves nothing to back up.
  if (ctx.settings.NoBackup || !old.exists) {
    if (!fs.Rename(kWorkFileName, reply, &err)) return Failure{not_renamed, err, {}};
    return std::nullopt;
  }
  // A backup over the reply, "temp2" or the complete output would lose one
  // of them while the run still looked successful, and one named as
  // "VSIG.STT" would be overwritten by it at once.
  if (IsRunFile(ctx, backup))
    return Failure{"Unable to keep " + ctx.settings.TerMailFile + " as " + backup,
                   "OldFile names a file of this run",
                   {}};
  if (!fs.Rename(reply, backup, &err))
    return Failure{"Unable to keep " + reply + " as " + backup, err, {}};
  if (!fs.Rename(kWorkFileName, reply, &err)) {
    std::string undo_err;
    if (!fs.Rename(backup, reply, &undo_err))
      return Failure{not_renamed, err + "; " + undo_err, backup};
    return Failure{not_renamed, err, {}};
  }
  return std::nullopt;
}

/// Clears the archive attribute through the interpreter's ATTRIB, the same
/// record the post-edit run reads; false (reported) when it fails.
bool ClearArchive(RunContext& ctx) {
  const std::string& reply = ctx.settings.TerMailFile;
  std::string err;
  int status = ctx.platform.shell.Run("ATTRIB " + reply + " -A >NUL", nullptr, &err);
  if (status == 0) return true;
  if (err.empty()) err = "ATTRIB ended with status " + std::to_string(status);
  ReportFinishFailure(ctx, {"Unable to clear the archive attribute of " + reply, err, "",
                            "The run after the edit will take the reply as saved."});
  return false;
}

bool StoreRunContext(RunContext& ctx) {
  std::string err;
  if (WriteRunContext(ctx, &err)) return true;
  ReportFinishFailure(ctx, {"Unable to write VSIG.STT", err, "",
                            "The run after the edit will not know this run's values."});
  return false;
}

}  // namespace

RunEnd FinishRun(RunContext& ctx) {
  auto& kit = ctx.kit();
  ShowProgress(ctx);
  kit.StatusBox(platform::kStatusClose, "", ctx.colours.WindowColour, 0);
  kit.CloseWindow(40);

  bool in_place = ctx.flags.ToName.empty() || RequestTagline(ctx, ctx.flags.ToName);
  if (in_place)
    AttachFile(ctx, ctx.attach.AttachFileName, ctx.attach.AttachNote, ctx.attach.DeleteAfterAttach);

  // On the disk before it takes the reply's name, so a crash cannot leave an
  // empty reply behind.
  ctx.files.Sync(2);
  ctx.files.CloseAll();
  if (!in_place) return ExitProgram(ctx, kExitFailure);
  if (const auto& failure = ctx.files.failure()) {
    ReportUnreplaced(ctx, {"Unable to write " + failure->file, failure->reason, {}});
    return ExitProgram(ctx, kExitFailure);
  }
  if (auto failure = ReplaceReply(ctx)) {
    ReportUnreplaced(ctx, *failure);
    return ExitProgram(ctx, kExitFailure);
  }

  // From here on the new reply stands; later failures are reported and the
  // exit code tells a calling script.
  bool cleared = ClearArchive(ctx);
  bool stored = StoreRunContext(ctx);
  if (ctx.flags.OrgWindowOpen) kit.CloseWindow(40);
  return ExitProgram(ctx, cleared && stored ? kExitOk : kExitFailure);
}

}  // namespace velnor
