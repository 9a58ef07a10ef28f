#include "attach/attach_file.h"

#include <algorithm>

#include "core/common_operations.h"
#include "core/rounding.h"
#include "engine/engine.h"
#include "templates/search_file.h"
#include "ui/dialogs.h"

namespace velnor {

namespace {

/// The share of the file read, from the reader's position in whole 128-byte
/// records; halves go to the even neighbour.
int PercentRead(std::int64_t position, std::int64_t length) {
  const double records = static_cast<double>(position / 128);
  const double percent = RoundHalfEven(records * 12800.0 / static_cast<double>(length));
  return static_cast<int>(std::min(percent, 100.0));
}

void CopyLines(RunContext& ctx, Engine& engine, int number, std::int64_t length) {
  std::string line;
  while (ctx.files.ReadLine(number, line)) {
    engine.WriteVerbatim(line);
    ctx.kit().StatusBox(platform::kStatusSet, "", ctx.colours.WindowColour,
                        PercentRead(ctx.files.Position(number), length));
  }
}

/// A message goes through the engine like the reply, but it may come from
/// elsewhere: none of its lines is a directive (an "#INCLUDE" in it must not
/// make the reply carry a file from this disk). Its header fields hold only
/// while it is read: the run after the edit takes the reply's own, so a header
/// line in the message must neither pick a postscript to send along unseen
/// nor change the names and dates that postscript is written with.
void ProcessMessage(RunContext& ctx, Engine& engine, TemplateStateData& t, int number) {
  const auto macros = t.MacroValues;
  const std::string postscript = t.PostscriptFile;
  t.AttachedMessage = true;
  std::string line;
  while (ctx.files.ReadLine(number, line)) engine.Take(line, LineOrigin::kAttachedMessage);
  engine.EndAttachedMessage();
  t.AttachedMessage = false;
  t.MacroValues = macros;
  t.PostscriptFile = postscript;
}

}  // namespace

void AttachFile(RunContext& ctx, Engine& engine, TemplateProcessor& templates,
                const std::string& file_name, const std::string& note, bool delete_after) {
  if (file_name.empty()) return;
  std::string err;
  // Reading one of the run's outputs while it is written would never end.
  if (ctx.fs().SameFile(file_name, kWorkFileName))
    err = "It is the reply being written";
  else if (IsRunOutput(ctx, file_name))
    err = "It is the complete output being written";
  const int number = err.empty() ? OpenForInput(ctx, file_name, &err) : 0;
  if (number == 0) {
    ShowMessage(ctx, {"Unable to attach " + file_name, err, "", "The reply goes without it."}, 12,
                40, ctx.colours.WarningColour);
    return;
  }
  auto& kit = ctx.kit();
  kit.StatusBox(platform::kStatusOpen, "Attaching file " + file_name, ctx.colours.WindowColour, 0);
  engine.WriteBlankLine();
  engine.WriteNote(note, "", 0);
  // An empty file adds the note alone.
  const std::int64_t length = ctx.files.Length(number);
  if (length > 0) {
    engine.WriteBlankLine();
    if (ctx.attach.AttachIsMessage)
      ProcessMessage(ctx, engine, templates.state, number);
    else
      CopyLines(ctx, engine, number, length);
  }
  ctx.files.Close(number);
  if (delete_after) TryDelete(ctx, file_name);
  kit.StatusBox(platform::kStatusClose, "", ctx.colours.WindowColour, 0);
}

}  // namespace velnor
