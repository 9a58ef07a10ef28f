#include "attach/attachment_mode.h"

#include <string>
#include <vector>

#include "attach/shell_to_dos.h"
#include "core/common_operations.h"
#include "core/text.h"
#include "core/version.h"
#include "ui/dialogs.h"
#include "ui/edit_field.h"

namespace velnor {

namespace {

enum Kind : int { kAscii = 1, kMessage = 2, kUuencoded = 3, kZipped = 4, kNothing = 5 };

const std::vector<std::string> kKindMenu = {"",
                                            "Attach ASCII file",
                                            "Attach Message file",
                                            "Attach UU-Coded file",
                                            "Attach ZIPed and UU-Coded file",
                                            "Don't attach anything"};
const std::vector<std::string> kHeadings = {"", "Attaching ASCII file...", "Attaching message...",
                                            "Attaching UUCODED file...",
                                            "Zipping and attaching a UUCODED file..."};
const std::vector<std::string> kMissingMenu = {"", "Try again (change filenames)", "Forget it"};
enum Missing : int { kTryAgain = 1, kForgetIt = 2 };
const std::vector<std::string> kExistingMenu = {"", "Replace with new edition", "Use this UU-Code",
                                                "Abort uu-code"};
enum Existing : int { kReplace = 1, kReuse = 2, kAbort = 3 };

constexpr int kFieldLength = 127, kFieldWidth = 58;

std::string Separator(char left, char right) {
  return left + std::string(58, '\xC4') + right;
}

int ChooseKind(RunContext& ctx) {
  const Colours& c = ctx.colours;
  for (;;) {
    Window heading(ctx.kit(), {4, 3, 5, 74}, {c.WindowColour});
    PrintCentred(ctx, 5, 40, "Velnor 2 Attachment Mode", c.WindowColour);
    PrintCentred(ctx, 7, 40, "Please make a selection (or \"J\" to shell to dos)", c.WindowColour);
    int count = 0;
    int k = ChooseFromMenu(ctx, kKindMenu, 12, 20, "", "J", count);
    heading.Close();
    if (k != -1) return k;
    ShellToDos(ctx, "");
  }
}

/// Whether the file can be opened for reading (a folder cannot).
bool Readable(RunContext& ctx, const std::string& name) {
  int number = OpenForInput(ctx, name);
  if (number == 0) return false;
  ctx.files.Close(number);
  return true;
}

/// One entry field below a prompt window's separator. Each field is judged
/// by how it itself ended, so it starts without a hot key.
std::string AskLine(RunContext& ctx, int row, const std::string& start, std::string_view allowed,
                    int& exit_code) {
  ctx.kit().SetCursor(row, 6);
  exit_code = 0;
  return EditField(ctx, kFieldLength, kFieldWidth, start, std::string(allowed), false, "",
                   exit_code);
}

/// Whether to try again after a name that names no file; "J" shells first.
/// A terminal that has gone away would answer "Try again" without end.
bool TryAgain(RunContext& ctx, const std::string& typed) {
  for (;;) {
    Window caption = OpenCaptionWindow(ctx, 6, 40, "File " + typed + " does not appear to exist!",
                                       ctx.colours.MenuColour);
    int count = 0;
    int k = ChooseFromMenu(ctx, kMissingMenu, 14, 30, "J to shell to dos, otherwise:", "J", count);
    caption.Close();
    if (k != -1) return k == kTryAgain && !ctx.kit().TerminalGone();
    ShellToDos(ctx, "");
  }
}

void Report(RunContext& ctx, const std::vector<std::string>& lines) {
  ShowMessage(ctx, lines, 12, 40, ctx.colours.WarningColour);
}

/// The file name prompt (and for kind 4 the packing), until a file that
/// exists is named. Returns false when the user gives up.
bool AskFile(RunContext& ctx, int kind, std::string& typed, std::string& note) {
  auto& kit = ctx.kit();
  const Colours& c = ctx.colours;
  // The heading stands over the first prompt only.
  Window heading(kit, {4, 10, 3, 60}, {c.HeadingColour});
  PrintCentred(ctx, 5, 40, kHeadings[static_cast<std::size_t>(kind)], c.HeadingColour);
  std::string packer_arguments;
  int exit_code = 0;
  const WindowStyle prompt_style{c.MenuColour, platform::kDoubleFrame};
  for (;;) {
    Window prompt(kit, {10, 5, 5, 60}, prompt_style);
    PrintCentred(ctx, 11, 35,
                 kind == kZipped ? "What filename to use for the transferred file?"
                                 : "What file would you like sent?",
                 c.MenuColour);
    kit.PrintAt(12, 5, Separator('\xC7', '\xB6'), c.MenuColour);
    typed = AskLine(ctx, 13, typed, kFileNameCharacters, exit_code);
    prompt.Close();
    heading.Close();
    if (exit_code == kEditEsc || TrimView(typed).empty()) return false;

    typed = InCapitals(Trim(typed));
    const std::string name = typed.substr(typed.rfind('\\') + 1);
    note = " * UUCODE of " + name + " attached by Velnor2 v" + kVersion;
    if (kind == kZipped) {
      // A dot in a folder (..\REPORT) is no extension: PKZIP adds ".ZIP" then.
      if (name.find('.') == std::string::npos) typed += ".ZIP";
      // The archive is removed once encoded: packing into a file the user
      // already has would lose it.
      if (ctx.fs().Stat(typed).exists) {
        Report(ctx, {"The file " + typed + " already exists.",
                     "It would be deleted once sent: please choose a new name."});
        if (ctx.kit().TerminalGone()) return false;
        continue;
      }
      Window packer(kit, {12, 5, 5, 60}, {c.WindowColour, platform::kDoubleFrame});
      PrintCentred(ctx, 13, 35, "Files to compress, command line switches etc", c.MenuColour);
      kit.PrintAt(14, 5, Separator('\xC7', '\xB6'), c.WindowColour);
      packer_arguments = Trim(AskLine(ctx, 15, packer_arguments, kPackerCharacters, exit_code));
      packer.Close();
      note = " * UUCODE of " + name + " Zipped/attached by Velnor2 v" + kVersion;
      ShellToDos(ctx, "PKZIP " + typed + " " + packer_arguments);
    }
    if (Readable(ctx, typed)) return true;
    if (!TryAgain(ctx, typed)) return false;
  }
}

/// What to do with a code file that is there already. Encoding a file onto
/// itself would destroy it, so that file can only be used as it is.
int AskExisting(RunContext& ctx, const std::string& code, const std::string& typed) {
  for (;;) {
    Window caption =
        OpenCaptionWindow(ctx, 5, 40, "WARNING: The file " + code + " appears to already exist!",
                          ctx.colours.HeadingColour);
    int count = 0;
    int k = ChooseFromMenu(ctx, kExistingMenu, 15, 10, "What do you want to do?", "", count);
    caption.Close();
    if (k != kReplace || !ctx.fs().SameFile(code, typed)) return k;
    Report(ctx,
           {code + " is the file to be sent itself:", "it cannot be replaced by its own code."});
    if (ctx.kit().TerminalGone()) return kAbort;
  }
}

/// Moves the code file to the attachment's name: from another file system,
/// which no rename reaches, as a copy.
bool MoveCode(RunContext& ctx, const std::string& code, std::string& err) {
  auto& fs = ctx.fs();
  if (fs.OnOneFileSystem(code, kAttachmentCodeFile))
    return fs.Rename(code, kAttachmentCodeFile, &err);
  if (!fs.Copy(code, kAttachmentCodeFile, &err)) return false;
  fs.Delete(code, nullptr);
  return true;
}

/// Runs T-CODE in its window; true when it left the code file.
bool Encode(RunContext& ctx, const std::string& typed, const std::string& code) {
  auto& kit = ctx.kit();
  const Colours& c = ctx.colours;
  const std::string command = "T-CODE E " + typed;
  Window window(kit, {5, 5, 17, 60},
                {c.WindowColour, platform::kSingleFrame, platform::kShadowRight, 20, 80});
  PrintCentred(ctx, 6, 35, command, c.WindowColour);
  kit.PrintAt(7, 5, Separator('\xC3', '\xB4'), c.WindowColour);
  kit.DosOutputWindow(true, 8, 6, 20, 62, c.WindowColour);
  // Its last word says why it failed, once its window is gone.
  std::string last_line;
  platform::CommandInterpreter::OutputSink sink = [&kit, &last_line](std::string_view line) {
    kit.DosOutputLine(line);
    last_line = line;
  };
  std::string run_err, err;
  int status = ctx.platform.shell.Run(command, &sink, &run_err);
  kit.DosOutputWindow(false, 8, 6, 20, 62, c.WindowColour);
  window.Close();
  // A code file left from before is no new code of the file when T-CODE failed.
  if (status != 0) {
    std::string reason = status < 0 ? run_err : "It ended with status " + std::to_string(status);
    if (status > 0 && !last_line.empty()) reason += ": " + last_line;
    Report(ctx, {"T-CODE could not encode " + typed, reason, "", "Nothing will be attached."});
    return false;
  }
  if (MoveCode(ctx, code, err)) return true;
  Report(ctx, {"T-CODE left no " + code, err, "", "Nothing will be attached."});
  return false;
}

/// Copies a code file kept from before to the attachment's name.
bool Reuse(RunContext& ctx, const std::string& code) {
  std::string err;
  int status =
      ctx.platform.shell.Run("COPY " + code + " " + kAttachmentCodeFile + " >NUL", nullptr, &err);
  if (status == 0 && Readable(ctx, kAttachmentCodeFile)) return true;
  Report(ctx, {std::string("Unable to copy ") + code + " to " + kAttachmentCodeFile,
               err.empty() ? "No such file or directory" : err, "", "Nothing will be attached."});
  return false;
}

}  // namespace

std::string AttachmentMode(RunContext& ctx, std::string& note, bool& delete_after) {
  const int kind = ChooseKind(ctx);
  if (kind < kAscii || kind >= kNothing) return "";
  std::string typed;
  if (!AskFile(ctx, kind, typed, note)) return "";

  const std::string name = typed.substr(typed.rfind('\\') + 1);
  if (kind == kAscii || kind == kMessage) {
    note = " * Attachement of " + name + " by Velnor2 v" + kVersion;
    ctx.attach.AttachIsMessage = kind == kMessage;
    // The user's own file stays, whatever an earlier choice said.
    delete_after = false;
    return typed;
  }

  delete_after = true;
  ctx.attach.AttachIsMessage = false;
  const std::string code = CodeFileName(typed);
  bool reuse = false;
  // One the user may not read is there all the same: T-CODE would replace it.
  if (ctx.fs().Stat(code).exists) {
    switch (AskExisting(ctx, code, typed)) {
      case kReuse:
        reuse = true;
        delete_after = false;
        break;
      case kAbort:
        if (kind == kZipped) TryDelete(ctx, typed);
        return "";
      default:
        break;
    }
  }
  // A code file kept under the attachment's own name is already in place.
  const bool in_place = reuse && ctx.fs().SameFile(code, kAttachmentCodeFile);
  if (!in_place) TryDelete(ctx, kAttachmentCodeFile);
  bool ready = in_place || (reuse ? Reuse(ctx, code) : Encode(ctx, typed, code));
  if (kind == kZipped) TryDelete(ctx, typed);
  return ready ? kAttachmentCodeFile : "";
}

}  // namespace velnor
