/*
 * Decides whether a postscript name is accepted, where its file is read and how a refusal is
 * shown. A "PS" field comes in through TakePostscriptName, which asks PostscriptRefusal and then
 * either stores the name or reports it. PostscriptRefusal tests the same two places PostscriptPath
 * looks in, so a change to one needs the same change in the other.
 */
#include "templates/postscript_file.h"

#include <algorithm>
#include <string_view>

#include "config/configuration_file.h"
#include "platform/archive_record.h"
#include "platform/host_path.h"
#include "templates/run_context_file.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

bool PlainFileName(std::string_view name) {
  // "." and ".." hold no separator or drive, so they are ruled out by name.
  return name != "." && name != ".." && platform::DosFolderOf(name).empty();
}

/// The one of the run's own files that `path` is, or empty.
std::string OwnFileAt(RunContext& ctx, const std::string& path) {
  const Settings& s = ctx.settings;
  const std::string own[] = {s.TerMailFile,  kWorkFileName,   s.OldFile,
                             s.NoRejectFile, kRunContextFile, std::string(kConfigFileName),
                             kReEditFile};
  // A setting left empty names no file and is skipped.
  for (const std::string& file : own)
    if (!file.empty() && ctx.fs().SameFile(path, file)) return file;
  return {};
}

}  // namespace

std::string PostscriptRefusal(RunContext& ctx, const std::string& name) {
  // Comes first because the checks below append the name to a folder, which makes sense only for a
  // plain name.
  if (!PlainFileName(name)) return "Only a plain file name counts, without folder or drive.";
  if (platform::IsNullDevice(name)) return "It is the null device, not a file.";
  // Matched by name alone, so these are refused whether or not such a file exists yet.
  if (platform::IsStagingName(name) ||
      platform::SameIgnoringCase(name, platform::kArchiveRecordFile))
    return "It is one of the run's own files.";
  // Both places are tested, not just the one that would be read now: which of them holds the file
  // can change before it is read.
  for (const std::string& path :
       {platform::DosFolderOf(ctx.settings.TerMailFile) + name, ctx.settings.SearchDir + name})
    if (std::string own = OwnFileAt(ctx, path); !own.empty())
      return "It is one of the run's own files: " + own + ".";
  return {};
}

std::string PostscriptPath(RunContext& ctx, const std::string& name) {
  const std::string beside_reply = platform::DosFolderOf(ctx.settings.TerMailFile) + name;
  if (ctx.fs().Stat(beside_reply).exists) return beside_reply;
  const std::string searched = ctx.settings.SearchDir + name;
  // With no file in either place the caller still gets a path, the one beside the reply.
  return ctx.fs().Stat(searched).exists ? searched : beside_reply;
}

void ReportRefusedPostscript(RunContext& ctx, const std::string& name, const std::string& why) {
  // Kept in the run's flags and not in the processor, so that later passes see it. Names are
  // compared exactly, and the reason plays no part: a second refusal of the same name stays silent
  // even if its reason differs.
  auto& reported = ctx.flags.RefusedPostscripts;
  if (std::find(reported.begin(), reported.end(), name) != reported.end()) return;
  reported.push_back(name);
  ShowMessage(ctx, {"This postscript file is not used:", name, why}, 10, 40,
              ctx.colours.WarningColour);
}

void TakePostscriptName(TemplateProcessor& tp, const std::string& name) {
  // An empty field names no file, but lets a template that ends its header
  // line with one send no postscript, whatever a subject before it named.
  if (name.empty())
    tp.state.PostscriptFile.clear();
  else if (std::string why = PostscriptRefusal(tp.ctx, name); !why.empty())
    ReportRefusedPostscript(tp.ctx, name, why);
  else
    tp.state.PostscriptFile = name;
}

}  // namespace velnor
