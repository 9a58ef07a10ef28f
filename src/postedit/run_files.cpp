#include "postedit/run_files.h"

#include "config/configuration_file.h"
#include "core/text.h"
#include "platform/host_path.h"
#include "postedit/finish_report.h"
#include "postedit/finish_run.h"
#include "templates/run_context_file.h"

namespace velnor {

std::vector<RunFile> RunFiles(const Settings& s) {
  std::vector<RunFile> files = {
      {s.TerMailFile, "TerMailFile " + s.TerMailFile},
      {kWorkFileName, std::string("the work file ") + kWorkFileName},
      {s.NoRejectFile, "NoRejectFile " + s.NoRejectFile, true},
  };
  if (!s.NoBackup) files.push_back({s.OldFile, "OldFile " + s.OldFile});
  files.push_back({kRunContextFile, std::string("the run-context file ") + kRunContextFile, true});
  // Not written, but the next run reads its settings there.
  files.push_back(
      {std::string(kConfigFileName), "the settings file " + std::string(kConfigFileName)});
  return files;
}

std::string TmNiceRequestName(const Settings& s, const platform::DosDrives& drives) {
  // A DOS name, looked up later as the run's own names are: the file's drive
  // letter counts only where it is mapped, as once the run is in the folder.
  std::string_view file = s.TmNiceFile;
  const bool lettered = file.size() >= 2 && file[1] == ':';
  if (lettered && drives.Folder(file[0])) return std::string(file);
  if (lettered) file.remove_prefix(2);
  const std::string& folder = s.TmNiceLocation;
  if (folder.empty() || file.starts_with('\\') || file.starts_with('/')) return std::string(file);
  return folder + "\\" + std::string(file);
}

namespace {

/// The problem with its first word in capitals, as a message begins.
SharedFilesProblem Problem(std::string label, std::string why) {
  if (!label.empty()) label[0] = ToCapital(label[0]);
  return {std::move(label), std::move(why)};
}

}  // namespace

std::optional<SharedFilesProblem> FindSharedFiles(RunContext& ctx, bool after_edit) {
  auto& fs = ctx.fs();
  const Settings& s = ctx.settings;
  std::vector<RunFile> files = RunFiles(s);
  // Without a folder to change to, no request file is written.
  if (!s.TmNiceLocation.empty() && fs.Stat(s.TmNiceLocation).directory)
    files.push_back({TmNiceRequestName(s, fs.Drives()),
                     "TmNiceFile " + s.TmNiceFile + " in TmNiceLocation " + s.TmNiceLocation});
  // A run file with the name of a new file written beside another would be
  // removed, or put in the other's place.
  for (const RunFile& f : files)
    if (platform::IsStagingName(f.name))
      return Problem(f.label, "has a name the run keeps for its new files");
  // Each name is looked up once: a name that does not exist costs a look
  // through its folder.
  std::vector<std::string> keys(files.size());
  std::vector<platform::FileInfo> infos;
  for (size_t i = 0; i < files.size(); ++i)
    infos.push_back(fs.StatWithKey(files[i].name, &keys[i]));
  for (size_t later = 1; later < files.size(); ++later) {
    for (size_t earlier = 0; earlier < later; ++earlier) {
      if (keys[later].empty() || keys[later] != keys[earlier]) continue;
      return Problem(files[later].label, "is the same file as " + files[earlier].label);
    }
  }
  const std::string reply = "TerMailFile " + s.TerMailFile;
  // Nor can "temp2" take the name of the null device: the backup would be
  // replaced by an empty copy of it, and the run would fail all the same.
  if (platform::IsNullDevice(s.TerMailFile))
    return Problem(reply, "is the null device: no new reply can take its name");
  // "temp2" takes the reply's name in one rename, which cannot cross from one
  // file system to another: found only then, the backup would already be
  // replaced.
  if (!fs.OnOneFileSystem(s.TerMailFile, kWorkFileName))
    return Problem(reply,
                   std::string("is on another file system than the work file ") + kWorkFileName);
  // Nor can it take the name of a reply that its folder keeps from the user.
  if (std::string why; !fs.MayReplace(s.TerMailFile, &why))
    return Problem(reply, "cannot be replaced in its folder: " + why);
  for (size_t i = 0; i < files.size(); ++i) {
    const RunFile& f = files[i];
    const platform::FileInfo& info = infos[i];
    if (f.after_reply && info.directory) return Problem(f.label, "is a folder");
    // Put in its place, a new file would take the name of a device (as root,
    // even /dev/null's) or of a pipe some program reads.
    if (info.special) return Problem(f.label, "is not a regular file");
    // Found only once the reply is replaced, the run would end half done.
    // The run after the edit writes no complete output, and its run context
    // serves only a second run after the edit: a reply the user edited is
    // still processed when that cannot be replaced, and the finish says so.
    // A name just found missing needs no look at what would stop its
    // replacement: a missing file is created, not replaced.
    if (std::string why;
        f.after_reply && !after_edit && info.exists && !fs.MayReplace(f.name, &why))
      return Problem(f.label, "cannot be replaced in its folder: " + why);
  }
  return std::nullopt;
}

bool RefuseSharedFiles(RunContext& ctx, bool after_edit) {
  std::optional<SharedFilesProblem> problem = FindSharedFiles(ctx, after_edit);
  if (!problem) return false;
  ReportFinishFailure(
      ctx, {problem->label, problem->why, "", ctx.settings.TerMailFile + " is left as it was."});
  return true;
}

}  // namespace velnor
