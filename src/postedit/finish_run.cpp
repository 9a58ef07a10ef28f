#include "postedit/finish_run.h"

#include <optional>
#include <string>
#include <vector>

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
/// (both move with it when it takes the reply's name), the run context and a
/// copy of the reply are written beside "VSIG.STT" and `OldFile`, and the new
/// files reach the disk.
std::optional<Failure> PrepareReplacement(RunContext& ctx, TemplateProcessor& templates,
                                          const std::string& reply, const std::string& complete,
                                          bool* backing_up) {
  auto& fs = ctx.fs();
  const std::string work = kWorkFileName;
  std::string err;
  if (!fs.Stat(work).exists) return Failure{"Unable to find " + work, "No such file or directory"};
  platform::FileInfo old = fs.Stat(reply);
  // Taken for gone, a reply that could not be looked at would be replaced
  // without a backup.
  if (!old.error.empty()) return Failure{"Unable to read " + ctx.settings.TerMailFile, old.error};
  if (old.exists && !fs.SetMode(work, old.mode, &err))
    return Failure{"Unable to set the permissions of " + work, err};
  // The complete output holds the reply's text: no one may read it who may
  // not read the reply. A file system with one mode for all its files (FAT)
  // refuses the change and keeps that one; the run need not end for it.
  if (old.exists && !complete.empty())
    fs.SetMode(platform::StagingName(complete), old.mode, nullptr);
  if (!ClearArchive(ctx, work, &err))
    return Failure{"Unable to clear the archive attribute of " + work, err};
  const std::string staged_context = platform::StagingName(kRunContextFile);
  fs.HoldWorkFile(staged_context);
  if (!WriteRunContext(templates, staged_context, &err))
    return Failure{std::string("Unable to write ") + kRunContextFile, err};
  // Nor the run context, which holds its subject and names; and no one else
  // may write it, or the run after the edit would not trust it.
  fs.SetMode(staged_context, (old.exists ? old.mode : 0600) & ~0022u, nullptr);
  // Their way to the disk was started when they were closed, so the sync of
  // the run context took them along and these cost little.
  if (!fs.SyncFile(work, &err)) return Failure{"Unable to write " + work, err};
  if (!complete.empty() && !fs.SyncFile(platform::StagingName(complete), &err))
    return Failure{"Unable to write " + complete, err};
  // A reply that has vanished meanwhile leaves nothing to back up, and the
  // null device keeps nothing.
  if (ctx.settings.NoBackup || !old.exists || platform::IsNullDevice(ctx.settings.OldFile))
    return std::nullopt;
  if (ctx.settings.OldFile.empty())
    return Failure{"Unable to keep " + ctx.settings.TerMailFile, "OldFile names no file"};
  if (!fs.CopyBeside(reply, ctx.settings.OldFile, &err))
    return Failure{"Unable to keep " + ctx.settings.TerMailFile + " as " + ctx.settings.OldFile,
                   err};
  *backing_up = true;
  return std::nullopt;
}

/// A file that could not take its name once the reply was replaced.
struct Late {
  std::string what;
  std::string reason;
  std::string consequence;
};

/// Puts the new files in place, the backup first and the reply in one rename,
/// so that at every instant the old or the new reply stands under its name.
/// A signal meanwhile waits until all have taken their names: an interrupted
/// run leaves the files of one run, never a mix. A rename within a folder does
/// not fail for lack of space; what fails after the reply all the same is
/// collected in `late`, and the new reply stays.
std::optional<Failure> PutInPlace(RunContext& ctx, const std::string& reply,
                                  const std::string& complete, bool backing_up,
                                  std::vector<Late>* late) {
  auto& fs = ctx.fs();
  const Settings& s = ctx.settings;
  struct Held {
    platform::FileSystem& fs;
    explicit Held(platform::FileSystem& f) : fs(f) { fs.HoldInterrupts(true); }
    ~Held() { fs.HoldInterrupts(false); }
  } held(fs);
  std::string err;
  if (backing_up && !fs.Rename(platform::StagingName(s.OldFile), s.OldFile, &err))
    return Failure{"Unable to keep " + s.TerMailFile + " as " + s.OldFile, err};
  if (!fs.Rename(kWorkFileName, reply, &err))
    return Failure{std::string("Unable to rename ") + kWorkFileName + " to " + s.TerMailFile, err,
                   backing_up
                       ? s.TerMailFile + " is left as it was; " + s.OldFile + " holds a copy of it."
                       : ""};
  if (!fs.Rename(platform::StagingName(kRunContextFile), kRunContextFile, &err)) {
    late->push_back({std::string(kRunContextFile) + " could not be replaced", err,
                     "The run after the edit will not know this run's values."});
    fs.Delete(platform::StagingName(kRunContextFile), nullptr);
  }
  if (!complete.empty() && !fs.Rename(platform::StagingName(complete), complete, &err))
    late->push_back({complete + " could not be replaced", err,
                     "The complete output is kept as " + platform::StagingName(complete) + "."});
  // What could not take its name stays, as the report says.
  fs.KeepWorkFiles();
  return std::nullopt;
}

}  // namespace

RunEnd FinishRun(RunContext& ctx, Engine& engine, TemplateProcessor& templates,
                 PassOutput& output) {
  auto& kit = ctx.kit();
  auto& fs = ctx.fs();
  ShowProgress(ctx);
  kit.StatusBox(platform::kStatusClose, "", ctx.colours.WindowColour, 0);
  output.CloseShown();

  // Without a TmNice folder no tagline is asked of TmNice: a first run
  // leaves it empty where the default folder is not on this machine.
  const std::string& recipient = output.recipient();
  bool in_place =
      recipient.empty() || ctx.settings.TmNiceLocation.empty() || RequestTagline(ctx, recipient);
  if (in_place) {
    AttachFile(ctx, engine, templates, ctx.attach.AttachFileName, ctx.attach.AttachNote,
               ctx.attach.DeleteAfterAttach);
    // An attached message may have shown its author: gone with the attachment.
    output.CloseShown();
  }

  // On the disk before they take their names, so a crash cannot leave an
  // empty reply or complete output behind: sent on their way now, synced
  // with the run context before the replacement.
  ctx.files.StartSync(kWorkFile);
  const std::string complete =
      ctx.files.IsStaged(kCompleteFile) ? ctx.files.NameOf(kCompleteFile) : std::string();
  if (!complete.empty()) ctx.files.StartSync(kCompleteFile);
  // Only the two outputs are written here; any other file that failed was
  // being read: the attachment.
  const std::string written[] = {ctx.files.NameOf(kWorkFile), ctx.files.NameOf(kCompleteFile)};
  ctx.files.CloseAll();
  if (!in_place) return ExitProgram(ctx, kExitFailure);
  if (const auto& failure = ctx.files.failure()) {
    const bool writing = failure->file == written[0] || failure->file == written[1];
    ReportUnreplaced(
        ctx,
        {(writing ? "Unable to write " : "Unable to read ") + failure->file, failure->reason, {}});
    return ExitProgram(ctx, kExitFailure);
  }
  if (RefuseSharedFiles(ctx, engine.PostEditPass())) return ExitProgram(ctx, kExitFailure);

  // The new reply takes the old one's spelling ("tm.msg" stays "tm.msg"),
  // so the mail reader finds it where it left it.
  const std::string reply = fs.ExistingName(ctx.settings.TerMailFile);
  bool backing_up = false;
  std::vector<Late> late;
  std::optional<Failure> failure = PrepareReplacement(ctx, templates, reply, complete, &backing_up);
  if (!failure) failure = PutInPlace(ctx, reply, complete, backing_up, &late);
  if (failure) {
    ReportUnreplaced(ctx, *failure);
    return ExitProgram(ctx, kExitFailure);
  }
  std::string err;
  if (!fs.SyncFolderOf(reply, &err))
    late.push_back({"its folder could not be synced", err,
                    "A crash of the system may still undo the replacement."});
  for (const Late& l : late) ReportMissing(ctx, l.what, l.reason, l.consequence);
  return ExitProgram(ctx, kExitOk);
}

}  // namespace velnor
