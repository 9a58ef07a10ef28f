#include "postedit/finish_run.h"

#include <optional>
#include <string>

#include "attach/attach_file.h"
#include "core/common_operations.h"
#include "platform/host_path.h"
#include "postedit/finish_report.h"
#include "postedit/request_tagline.h"
#include "postedit/run_files.h"
#include "templates/run_context_file.h"

namespace velnor {

namespace {

/// A step that failed before the reply was replaced.
struct Failure {
  std::string what;
  std::string reason;
  /// What became of the files, when not everything is as it was.
  std::string note = {};
};

void ReportUnreplaced(RunContext& ctx, const Failure& f) {
  ReportFinishFailure(ctx,
                      {f.what, f.reason, "",
                       f.note.empty() ? ctx.settings.TerMailFile + " is left as it was." : f.note});
}

/// A step that failed after the reply was replaced: the run still ends well,
/// and says what is missing.
void ReportMissing(RunContext& ctx, const std::string& what, const std::string& reason,
                   const std::string& consequence) {
  ReportFinishFailure(ctx, {"The new " + ctx.settings.TerMailFile + " is in place, but " + what,
                            reason, "", consequence});
}

/// Clears the archive attribute through the interpreter's ATTRIB, the same
/// record the post-edit run reads.
bool ClearArchive(RunContext& ctx, const std::string& name, std::string* err) {
  int status = ctx.platform.shell.Run("ATTRIB " + name + " -A >NUL", nullptr, err);
  if (status == 0) return true;
  if (err->empty()) *err = "ATTRIB ended with status " + std::to_string(status);
  return false;
}

/// Everything that can fail, done while the reply and its backup are as they
/// were: "temp2" gets the reply's permissions and a clear archive attribute
/// (both move with it when it takes the reply's name), the run context is
/// written beside "VSIG.STT", the new files reach the disk, and a copy of the
/// reply replaces `OldFile`.
std::optional<Failure> PrepareReplacement(RunContext& ctx, const std::string& reply,
                                          const std::string& complete, bool* backed_up) {
  auto& fs = ctx.fs();
  const std::string work = kWorkFileName;
  std::string err;
  if (!fs.Stat(work).exists) return Failure{"Unable to find " + work, "No such file or directory"};
  platform::FileInfo old = fs.Stat(reply);
  if (old.exists && !fs.SetMode(work, old.mode, &err))
    return Failure{"Unable to set the permissions of " + work, err};
  if (!ClearArchive(ctx, work, &err))
    return Failure{"Unable to clear the archive attribute of " + work, err};
  if (!WriteRunContext(ctx, platform::StagingName(kRunContextFile), &err))
    return Failure{std::string("Unable to write ") + kRunContextFile, err};
  // Their way to the disk was started when they were closed, so the sync of
  // the run context took them along and these cost little.
  if (!fs.SyncFile(work, &err)) return Failure{"Unable to write " + work, err};
  if (!complete.empty() && !fs.SyncFile(platform::StagingName(complete), &err))
    return Failure{"Unable to write " + complete, err};
  // A reply that has vanished meanwhile leaves nothing to back up.
  if (ctx.settings.NoBackup || !old.exists) return std::nullopt;
  if (!fs.ReplaceWithCopy(reply, ctx.settings.OldFile, &err))
    return Failure{"Unable to keep " + ctx.settings.TerMailFile + " as " + ctx.settings.OldFile,
                   err};
  *backed_up = true;
  return std::nullopt;
}

/// Puts the files written beside their names in place, once the reply is
/// replaced. A rename within a folder does not fail for lack of space; what
/// fails all the same is reported, and the new reply stays.
void CompleteReplacement(RunContext& ctx, const std::string& reply, const std::string& complete) {
  auto& fs = ctx.fs();
  std::string err;
  if (!fs.Rename(platform::StagingName(kRunContextFile), kRunContextFile, &err)) {
    ReportMissing(ctx, std::string(kRunContextFile) + " could not be replaced", err,
                  "The run after the edit will not know this run's values.");
    fs.Delete(platform::StagingName(kRunContextFile), nullptr);
  }
  if (!complete.empty() && !fs.Rename(platform::StagingName(complete), complete, &err))
    ReportMissing(ctx, complete + " could not be replaced", err,
                  "The complete output is kept as " + platform::StagingName(complete) + ".");
  if (!fs.SyncFolderOf(reply, &err))
    ReportMissing(ctx, "its folder could not be synced", err,
                  "A crash of the system may still undo the replacement.");
}

/// Removes what was written beside the run's files: they stay as they were.
void Abandon(RunContext& ctx, const std::string& complete) {
  ctx.fs().Delete(platform::StagingName(kRunContextFile), nullptr);
  if (!complete.empty()) ctx.fs().Delete(platform::StagingName(complete), nullptr);
}

}  // namespace

RunEnd FinishRun(RunContext& ctx) {
  auto& kit = ctx.kit();
  auto& fs = ctx.fs();
  ShowProgress(ctx);
  kit.StatusBox(platform::kStatusClose, "", ctx.colours.WindowColour, 0);
  kit.CloseWindow(40);

  bool in_place = ctx.flags.ToName.empty() || RequestTagline(ctx, ctx.flags.ToName);
  if (in_place)
    AttachFile(ctx, ctx.attach.AttachFileName, ctx.attach.AttachNote, ctx.attach.DeleteAfterAttach);

  // On the disk before they take their names, so a crash cannot leave an
  // empty reply or complete output behind: sent on their way now, synced
  // with the run context before the replacement.
  ctx.files.StartSync(kWorkFile);
  const std::string complete =
      ctx.files.IsStaged(kCompleteFile) ? ctx.files.NameOf(kCompleteFile) : std::string();
  if (!complete.empty()) ctx.files.StartSync(kCompleteFile);
  ctx.files.CloseAll();
  if (!in_place) return ExitProgram(ctx, kExitFailure);
  if (const auto& failure = ctx.files.failure()) {
    ReportUnreplaced(ctx, {"Unable to write " + failure->file, failure->reason, {}});
    Abandon(ctx, complete);
    return ExitProgram(ctx, kExitFailure);
  }
  if (RefuseSharedFiles(ctx)) {
    Abandon(ctx, complete);
    return ExitProgram(ctx, kExitFailure);
  }

  // The new reply takes the old one's spelling ("tm.msg" stays "tm.msg"),
  // so the mail reader finds it where it left it.
  const std::string reply = fs.ExistingName(ctx.settings.TerMailFile);
  bool backed_up = false;
  std::optional<Failure> failure = PrepareReplacement(ctx, reply, complete, &backed_up);
  std::string err;
  // One rename: at every instant the old or the new reply stands under its name.
  if (!failure && !fs.Rename(kWorkFileName, reply, &err)) {
    const std::string& name = ctx.settings.TerMailFile;
    failure = Failure{
        std::string("Unable to rename ") + kWorkFileName + " to " + name, err,
        backed_up ? name + " is left as it was; " + ctx.settings.OldFile + " holds a copy of it."
                  : ""};
  }
  if (failure) {
    ReportUnreplaced(ctx, *failure);
    Abandon(ctx, complete);
    return ExitProgram(ctx, kExitFailure);
  }

  CompleteReplacement(ctx, reply, complete);
  if (ctx.flags.OrgWindowOpen) kit.CloseWindow(40);
  return ExitProgram(ctx, kExitOk);
}

}  // namespace velnor
