#include "templates/search_file.h"

#include "ui/dialogs.h"

namespace velnor {

int OpenSearchFile(RunContext& ctx, const std::string& name) {
  ctx.flags.ErrorFlag = 0;
  int number = ctx.files.LowestFree();
  if (!ctx.files.OpenRead(number, ctx.settings.SearchDir + name)) {
    ctx.flags.ErrorFlag = -1;
    return 0;
  }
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
