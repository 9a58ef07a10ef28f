#pragma once

#include <string>
#include <vector>

#include "core/run_context.h"
#include "ui/window.h"

namespace velnor {

/// Clears the screen and draws the title line, its rule and the backdrop.
void DrawTitleScreen(RunContext& ctx);
/// Writes text centred on a column (start = centre - length div 2).
void PrintCentred(RunContext& ctx, int row, int centre_column, const std::string& text, int colour);
/// The same for text of the reply (in its set, `RunContext::charset`): shown
/// as its characters look, whatever the set.
void PrintCentredReplyText(RunContext& ctx, int row, int centre_column, const std::string& text,
                           int colour);
/// Text of the reply as a headless run writes it to standard error: its
/// bytes in a code page 437 reply (as ever), UTF-8 in any other.
std::string ReportedReplyText(const RunContext& ctx, const std::string& text);
/// A three-row framed window around the text, open while the caller holds it.
[[nodiscard]] Window OpenCaptionWindow(RunContext& ctx, int row, int centre_column,
                                       const std::string& text, int colour);
/// Shows the lines in a framed box centred on the position, waits for a key
/// and closes it. Headless, the box goes to standard error as one line.
void ShowMessage(RunContext& ctx, const std::vector<std::string>& lines, int centre_row,
                 int centre_column, int colour);
/// The chosen item (1..count), or -1 for the escape key. `choices` is indexed
/// from 1 (element 0 unused); a `count` of 0 becomes the array's upper bound.
/// `reply_text`: the choices are text of the reply (taglines, file names),
/// shown as `PrintCentredReplyText` shows it.
int ChooseFromMenu(RunContext& ctx, const std::vector<std::string>& choices, int top, int left,
                   const std::string& title, const std::string& escape_key, int& count,
                   bool reply_text = false);

}  // namespace velnor
