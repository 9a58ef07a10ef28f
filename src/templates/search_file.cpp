#include "templates/search_file.h"

#include "core/common_operations.h"
#include "ui/dialogs.h"

namespace velnor {

int OpenSearchFile(RunContext& ctx, const std::string& name) {
  ctx.flags.ErrorFlag = 0;
  int number = OpenForInput(ctx, ctx.settings.SearchDir + name);
  if (number == 0) ctx.flags.ErrorFlag = -1;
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
