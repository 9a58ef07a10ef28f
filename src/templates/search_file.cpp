/*
 * Finds the files a template names in the search directory, refuses those the run itself is
 * writing, and shows the box for a file that is skipped.
 */
#include "templates/search_file.h"

#include "core/common_operations.h"
#include "platform/host_path.h"
#include "ui/dialogs.h"

namespace velnor {

bool IsRunOutput(RunContext& ctx, const std::string& path) {
  auto& files = ctx.files;
  if (files.IsOpen(kWorkFile) && ctx.fs().SameFile(path, files.NameOf(kWorkFile))) return true;
  // The complete output grows under its staging name until it is finished, so that name is
  // compared, not the final one.
  return files.IsStaged(kCompleteFile) &&
         ctx.fs().SameFile(path, platform::StagingName(files.NameOf(kCompleteFile)));
}

int OpenSearchFile(RunContext& ctx, const std::string& name) {
  const std::string path = ctx.settings.SearchDir + name;
  int number = IsRunOutput(ctx, path) ? 0 : OpenForInput(ctx, path);
  return number;
}

void ReportSkippedFile(RunContext& ctx, const std::string& name) {
  ShowMessage(
      ctx,
      {"Sorry!  I cannot access the file", name, "",
       "(Searched in " + ctx.settings.SearchDir + name + ")", "", "This file will be skipped.."},
      8, 40, ctx.colours.WarningColour);
}

}  // namespace velnor
