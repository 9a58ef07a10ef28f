/*
 * Plays whole dialogues of AttachmentMode and ShellToDos on a fake terminal, with a fake shell
 * acting as T-CODE, PKZIP and COPY. A test fills the fake file system first, then hands over its
 * keys in one go, because the call returns only when the dialogue has ended. It then checks the
 * returned name, the note, the delete flag, the commands run and the files left. Screens are
 * checked afterwards from snapshots taken at each key wait. The waits count from 0, so a prompt's
 * index is the number of keys typed before it.
 */
#include "attach/attachment_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attach/shell_to_dos.h"
#include "platform/keyboard.h"
#include "ui/dialogs.h"
#include "ui/screen_test_fixture.h"

namespace velnor {
namespace {

using platform::kDown;
using platform::kEnter;
using platform::kEsc;

// The end that the expected notes share; "1.11 \xE0" is the part that comes from kVersion.
const std::string kV = " by Velnor2 v1.11 \xE0";

/// Keys as a user types them.
struct Keys {
  /// The n-th item of a menu.
  Keys& Item(int n) {
    // The menu opens on its first item, so item n takes n keys: Item(3) is Down, Down, Enter. The
    // wait indexes in the tests rely on this count.
    for (int i = 1; i < n; ++i) keys.push_back(kDown);
    keys.push_back(kEnter);
    return *this;
  }
  /// Text typed into an entry field, then Enter.
  Keys& Type(const std::string& text) {
    // The cast keeps a character above 127 from becoming a negative key code where char is signed.
    // With the Enter, a text of n characters takes n + 1 keys.
    for (char c : text) keys.push_back(static_cast<unsigned char>(c));
    keys.push_back(kEnter);
    return *this;
  }
  Keys& Key(int k) {
    keys.push_back(k);
    return *this;
  }
  /// The key that closes a message box, typed once it shows.
  Keys& Box(int k = 'x') {
    keys.push_back(platform::FakeTerminal::kTypedLater);
    return Key(k);
  }
  // The script in typing order; Run copies it to the terminal as a whole.
  std::vector<int> keys;
};

// One dialogue with its screen, files and shell, and the variables AttachmentMode writes its
// answers to. A test that needs a second dialogue makes a second one, so that nothing carries
// over.
struct Attaching {
  // The shell's function keeps `this`, so an object must stay where it was built: a copy's shell
  // would still act on the first one's files and switches.
  Attaching() {
    // The companions as the fake shell acts them out: T-CODE writes the code
    // file of the rule, PKZIP the archive, COPY copies.
    f.fp.shell.on_run = [this](const std::string& command, const auto* sink, std::string*) {
      // COPY is run without a sink, so the pointer can be null.
      if (sink) (*sink)("working on it");
      if (command.starts_with("T-CODE E ") && tcode_works) {
        // "T-CODE E " is 9 characters long and the rest is the name, blanks included: "T-CODE E
        // DATA.BIN" gives DATA.BIN.
        std::string name = command.substr(9);
        f.fp.fs.Put(CodeFileName(name), "begin 644 " + name + "\r\n`\r\nend\r\n");
      }
      if (command.starts_with("PKZIP ") && pkzip_works) {
        // The name runs from position 6 to the next blank: "PKZIP REPORT.ZIP *.txt -ex" gives
        // REPORT.ZIP. AskFile puts a blank after the name even when there are no arguments.
        std::string name = command.substr(6, command.find(' ', 6) - 6);
        f.fp.fs.Put(name, "PK");
      }
      if (command.starts_with("COPY ")) {
        // In "COPY DATA.UUE VLN2ATT.UUE >NUL" the source lies between position 5 and the blank at
        // 13. The target is fixed, and a source that is not there gives status 1.
        std::size_t space = command.find(' ', 5);
        return f.fp.fs.Copy(command.substr(5, space - 5), "VLN2ATT.UUE", nullptr) ? 0 : 1;
      }
      // A tool switched off also ends here with status 0, so the caller can learn that it left no
      // file only by looking for the file.
      return 0;
    };
  }
  std::string Run(const Keys& k) {
    // The keys must be in place before the call, as the dialogue reads them while it runs.
    f.terminal->keys.assign(k.keys.begin(), k.keys.end());
    return AttachmentMode(*f.ctx, note, delete_after);
  }
  /// Whether row `row` showed `text` at the n-th key wait.
  bool Showed(std::size_t n, int row, const std::string& text) const {
    // The whole row is searched, so this proves the row of a text but not its column.
    return f.TextAtKey(n, row, 1, 80).find(text) != std::string::npos;
  }

  ScreenFixture f;
  // Both answers start with values that a test can recognise, which shows whether a dialogue that
  // attaches nothing has left them alone.
  std::string note = "earlier note";
  bool delete_after = true;
  bool tcode_works = true, pkzip_works = true;
};

TEST(AttachmentMode, TheCharacterSetsOfTheEntryFields) {
  // 52 letters, 10 digits and 22 signs.
  EXPECT_EQ(kFileNameCharacters.size(), 84u);
  EXPECT_EQ(kPackerCharacters.size(), 88u);
  EXPECT_EQ(kFileNameCharacters.find(' '), std::string_view::npos);
  for (char c : std::string_view("$`(&@\\:"))
    EXPECT_NE(kFileNameCharacters.find(c), std::string_view::npos) << c;
  for (char c : std::string_view(" /*?"))
    EXPECT_NE(kPackerCharacters.find(c), std::string_view::npos) << c;
  for (char c : std::string_view("/*?\"<>|;',"))
    EXPECT_EQ(kFileNameCharacters.find(c), std::string_view::npos) << c;
}

// The cut is at the first dot of the whole path, folders included, so C:\V1.0\FILE becomes
// C:\V1.UUE. A name that already ends in its first dot and UUE maps to itself, the case
// AskExisting has to guard.
TEST(AttachmentMode, CodeFileNameRule) {
  struct Case {
    const char* name;
    const char* code;
  } cases[] = {{"REPORT.ZIP", "REPORT.UUE"},
               {"DATA", "DATA.UUE"},
               {"A.B.C", "A.UUE"},
               {"C:\\V1.0\\FILE", "C:\\V1.UUE"},
               {"NOTES.UUE", "NOTES.UUE"}};
  for (const Case& c : cases) EXPECT_EQ(CodeFileName(c.name), c.code) << c.name;
}

// Runs each menu item to its end. The notes of the zipped kinds say REPORT and not REPORT.ZIP,
// because AskFile takes the name before it adds the extension. Typed names come back trimmed and
// in capitals, but the packer's arguments keep their case, as "*.txt -ex" shows.
TEST(AttachmentMode, EachKind) {
  struct Case {
    const char* name;
    Keys keys;
    std::string result, note;
    bool delete_after, is_message;
    std::vector<std::string> commands;
    // Files that must not be left over: the code file, since it is moved to the attachment's name,
    // and the archive, since it was made only to be encoded.
    std::vector<std::string> gone;
  } cases[] = {
      {"ASCII",
       Keys().Item(1).Type("c:\\mail\\notes.txt"),
       "C:\\MAIL\\NOTES.TXT",
       " * Attachement of NOTES.TXT" + kV,
       false,
       false,
       {},
       {}},
      {"message",
       Keys().Item(2).Type("  old.msg  "),
       "OLD.MSG",
       " * Attachement of OLD.MSG" + kV,
       false,
       true,
       {},
       {}},
      {"uuencoded",
       Keys().Item(3).Type("data.bin"),
       "VLN2ATT.UUE",
       " * UUCODE of DATA.BIN attached" + kV,
       true,
       false,
       {"T-CODE E DATA.BIN"},
       {"DATA.UUE"}},
      {"zipped",
       Keys().Item(4).Type("report").Type("*.txt -ex"),
       "VLN2ATT.UUE",
       " * UUCODE of REPORT Zipped/attached" + kV,
       true,
       false,
       {"PKZIP REPORT.ZIP *.txt -ex", "T-CODE E REPORT.ZIP"},
       {"REPORT.ZIP", "REPORT.UUE"}},
      {"zipped, a dot in the folder",
       Keys().Item(4).Type("..\\report").Type("*.txt"),
       "VLN2ATT.UUE",
       " * UUCODE of REPORT Zipped/attached" + kV,
       true,
       false,
       {"PKZIP ..\\REPORT.ZIP *.txt", "T-CODE E ..\\REPORT.ZIP"},
       {"..\\REPORT.ZIP"}},
      {"nothing", Keys().Item(5), "", "earlier note", true, true, {}, {}},
  };
  for (const Case& c : cases) {
    Attaching a;
    a.f.fp.fs.Put("MAIL/NOTES.TXT", "notes\r\n");
    a.f.fp.fs.Put("OLD.MSG", "a message\r\n");
    a.f.fp.fs.Put("DATA.BIN", "\x01\x02");
    // An old attachment is there from the start, so the result's mere existence proves nothing;
    // its content is checked below.
    a.f.fp.fs.Put("VLN2ATT.UUE", "left from an earlier run");
    // Set beforehand so that the ASCII and encoded kinds have to clear it, while "nothing" has to
    // leave it set.
    a.f.ctx->attach.AttachIsMessage = true;
    EXPECT_EQ(a.Run(c.keys), c.result) << c.name;
    EXPECT_EQ(a.note, c.note) << c.name;
    EXPECT_EQ(a.delete_after, c.delete_after) << c.name;
    EXPECT_EQ(a.f.ctx->attach.AttachIsMessage, c.is_message) << c.name;
    EXPECT_EQ(a.f.fp.shell.commands, c.commands) << c.name;
    for (const std::string& name : c.gone) EXPECT_FALSE(a.f.fp.fs.Exists(name)) << c.name << name;
    if (c.result == "VLN2ATT.UUE") {
      EXPECT_TRUE(a.f.fp.fs.Get("VLN2ATT.UUE").starts_with("begin 644 ")) << c.name;
    }
    // A window left open on one of the paths would show up here.
    EXPECT_EQ(a.f.kit->screen().OpenWindows(), 0) << c.name;
  }
}

TEST(AttachmentMode, TheScreensOfAnAttachment) {
  Attaching a;
  a.f.fp.fs.Put("REPORT.TXT", "x");
  // The menu takes waits 0 to 3 (three Downs and Enter) and the name waits 4 to 10 (six letters
  // and Enter), so the packer's field first waits at 11.
  a.Run(Keys().Item(4).Type("report").Type("REPORT.TXT"));
  // The kind menu under its window.
  EXPECT_TRUE(a.Showed(0, 5, "Velnor 2 Attachment Mode"));
  // The text has 48 characters, so centred on column 40 it starts at 40 - 24 = 16 and ends at 63.
  EXPECT_EQ(a.f.TextAtKey(0, 7, 16, 63), "Please make a selection (or \"J\" to shell to dos)");
  EXPECT_EQ(a.f.TextAtKey(0, 16, 22, 51), "Attach ZIPed and UU-Coded file");
  // The name prompt under the heading.
  EXPECT_EQ(a.f.TextAtKey(4, 5, 21, 59), "Zipping and attaching a UUCODED file...");
  EXPECT_EQ(a.f.TextAtKey(4, 11, 12, 57), "What filename to use for the transferred file?");
  // The separator is 60 columns wide, 58 and its two ends, so it joins the window's frame at
  // columns 5 and 64.
  EXPECT_EQ(a.f.TextAtKey(4, 12, 5, 64), "\xC7" + std::string(58, '\xC4') + "\xB6");
  EXPECT_EQ(a.f.AtKey(4, 13, 6).attr, 0x70);
  // The packer's prompt, its field on row 15.
  const std::size_t packer = 4 + 7;
  EXPECT_EQ(a.f.TextAtKey(packer, 13, 13, 56), "Files to compress, command line switches etc");
  // The packer's field starts empty and does not take over the name typed just before.
  EXPECT_EQ(a.f.TextAtKey(packer, 15, 6, 12), "       ");
  EXPECT_EQ(a.f.AtKey(packer, 15, 6).attr, 0x70);
  EXPECT_FALSE(a.Showed(packer, 5, "Zipping"));  // the heading closed with the name prompt
}

TEST(AttachmentMode, EscOrABlankNameAttachesNothing) {
  // The first script leaves a typed letter behind with Esc; the second enters blanks, which trim
  // to nothing. Both leave AskFile before it writes the note or runs a tool.
  for (const Keys& keys : {Keys().Item(1).Key('A').Key(kEsc), Keys().Item(3).Type("   ")}) {
    Attaching a;
    EXPECT_EQ(a.Run(keys), "");
    EXPECT_EQ(a.note, "earlier note");
    EXPECT_TRUE(a.f.fp.shell.commands.empty());
  }
}

TEST(AttachmentMode, AMissingFileCanBeTypedAgain) {
  Attaching a;
  a.f.fp.fs.Put("NOPE.DOC", "here");
  // "nope.txt" is missing: Try again shows the name to edit, without the
  // heading; the end of the name is changed to DOC.
  std::string result = a.Run(Keys()
                                 .Item(1)
                                 .Type("nope.txt")
                                 .Item(1)
                                 .Key(platform::kEnd)
                                 .Key(platform::kBackspace)
                                 .Key(platform::kBackspace)
                                 .Key(platform::kBackspace)
                                 .Type("DOC"));
  EXPECT_EQ(result, "NOPE.DOC");
  const std::size_t menu = 1 + 9;  // the missing-file menu's first key wait
  EXPECT_TRUE(a.Showed(menu, 6, "File NOPE.TXT does not appear to exist!"));
  EXPECT_TRUE(a.Showed(menu, 15, "J to shell to dos, otherwise:"));
  EXPECT_TRUE(a.Showed(menu, 17, "Try again (change filenames)"));
  EXPECT_TRUE(a.Showed(menu, 18, "Forget it"));
  // "Try again" is the first item, so one Enter leads back to the name field.
  const std::size_t again = menu + 1;
  // The field starts with the name as it was put in capitals, not as it was typed.
  EXPECT_EQ(a.f.TextAtKey(again, 13, 6, 13), "NOPE.TXT");
  EXPECT_FALSE(a.Showed(again, 5, "Attaching ASCII file..."));
  EXPECT_TRUE(a.Showed(again, 11, "What file would you like sent?"));

  Attaching gives_up;  // "J" shells first, then Forget it
  EXPECT_EQ(gives_up.Run(Keys().Item(1).Type("nope.txt").Key('j').Item(2)), "");
  // The empty command stands for the interactive shell. After it the missing-file menu comes back,
  // which is why the script still needs Item(2).
  EXPECT_EQ(gives_up.f.fp.shell.commands, std::vector<std::string>{""});
}

// The hot key makes the menu return -1, and ChooseKind then shells and draws its window again. The
// J is wait 0, so the new menu is seen at wait 1.
TEST(AttachmentMode, JInTheKindMenuShellsAndComesBack) {
  Attaching a;
  EXPECT_EQ(a.Run(Keys().Key('J').Item(5)), "");
  EXPECT_EQ(a.f.fp.shell.commands, std::vector<std::string>{""});
  EXPECT_TRUE(a.Showed(1, 5, "Velnor 2 Attachment Mode"));  // the menu again
  EXPECT_EQ(a.f.TextAtKey(1, 1, 1, 8), "Velnor 2");         // over the title screen
}

TEST(AttachmentMode, AnExistingCodeFileIsReplacedReusedOrKept) {
  struct Case {
    const char* name;
    int choice;
    std::string result;
    // False for a reused code file. After an abort it stays true without effect, as AttachFile
    // does nothing for an empty name.
    bool delete_after;
    std::vector<std::string> commands;
    std::string code;  // VLN2ATT.UUE afterwards
  } cases[] = {
      {"replace",
       1,
       "VLN2ATT.UUE",
       true,
       {"T-CODE E DATA.BIN"},
       "begin 644 DATA.BIN\r\n`\r\nend\r\n"},
      {"reuse", 2, "VLN2ATT.UUE", false, {"COPY DATA.UUE VLN2ATT.UUE >NUL"}, "old code"},
      {"abort", 3, "", true, {}, "left"},
  };
  for (const Case& c : cases) {
    Attaching a;
    a.f.fp.fs.Put("DATA.BIN", "\x01");
    a.f.fp.fs.Put("DATA.UUE", "old code");
    a.f.fp.fs.Put("VLN2ATT.UUE", "left");
    EXPECT_EQ(a.Run(Keys().Item(3).Type("DATA.BIN").Item(c.choice)), c.result) << c.name;
    const std::size_t menu = 3 + 9;  // after the kind menu and the name
    EXPECT_TRUE(a.Showed(menu, 5, "WARNING: The file DATA.UUE appears to already exist!"))
        << c.name;
    EXPECT_TRUE(a.Showed(menu, 16, "What do you want to do?")) << c.name;
    EXPECT_EQ(a.delete_after, c.delete_after) << c.name;
    EXPECT_EQ(a.f.fp.shell.commands, c.commands) << c.name;
    // "left" survives the abort because the old attachment is deleted only after the question has
    // been answered.
    EXPECT_EQ(a.f.fp.fs.Get("VLN2ATT.UUE"), c.code) << c.name;
  }
}

TEST(AttachmentMode, ACodeFileTheUserMayNotReadIsAskedAboutToo) {
  Attaching a;
  a.f.fp.fs.Put("DATA.BIN", "\x01");
  a.f.fp.fs.Put("DATA.UUE", "someone else's code");
  // The broken file still exists but cannot be opened. The question depends on Stat, so it is
  // asked even though an attempt to read would fail.
  a.f.fp.fs.Break("DATA.UUE");
  EXPECT_EQ(a.Run(Keys().Item(3).Type("DATA.BIN").Item(3)), "");
  EXPECT_TRUE(a.Showed(3 + 9, 5, "WARNING: The file DATA.UUE appears to already exist!"));
  EXPECT_TRUE(a.f.fp.shell.commands.empty());
}

TEST(AttachmentMode, AFileIsNeverEncodedOntoItself) {
  // NOTES.UUE is its own code file: Replace is refused, Use sends it as it is.
  Attaching a;
  a.f.fp.fs.Put("NOTES.UUE", "begin 644 NOTES\r\nend\r\n");
  // Replace brings up a box and then the same menu again, so the script closes the box before it
  // picks the second item.
  EXPECT_EQ(a.Run(Keys().Item(3).Type("NOTES.UUE").Item(1).Box().Item(2)), "VLN2ATT.UUE");
  EXPECT_EQ(a.f.fp.shell.commands, std::vector<std::string>{"COPY NOTES.UUE VLN2ATT.UUE >NUL"});
  EXPECT_EQ(a.f.fp.fs.Get("NOTES.UUE"), "begin 644 NOTES\r\nend\r\n");
  EXPECT_FALSE(a.delete_after);

  // The attachment's own name as the code file is already in place.
  Attaching kept;
  kept.f.fp.fs.Put("VLN2ATT.UUE", "kept code");
  kept.f.fp.fs.Put("VLN2ATT", "data");
  // The code file is the attachment here, so both the deletion of an old attachment and the COPY
  // must be skipped; deleting first would lose the very file to be sent.
  EXPECT_EQ(kept.Run(Keys().Item(3).Type("VLN2ATT").Item(2)), "VLN2ATT.UUE");
  EXPECT_EQ(kept.f.fp.fs.Get("VLN2ATT.UUE"), "kept code");
  EXPECT_TRUE(kept.f.fp.shell.commands.empty());
}

TEST(AttachmentMode, ToolsThatLeaveNoFileAttachNothingAndSaySo) {
  Attaching tcode;
  tcode.tcode_works = false;
  tcode.f.fp.fs.Put("DATA.BIN", "\x01");
  // T-CODE ends with status 0 here, so the box comes from the move that finds no DATA.UUE.
  EXPECT_EQ(tcode.Run(Keys().Item(3).Type("DATA.BIN").Box()), "");
  EXPECT_TRUE(tcode.Showed(3 + 9, 10, "T-CODE left no DATA.UUE"));

  Attaching failed;  // T-CODE failed: the code file from before is neither sent nor moved
  failed.f.fp.fs.Put("DATA.BIN", "\x01");
  failed.f.fp.fs.Put("DATA.UUE", "old code");
  failed.f.fp.shell.on_run = [](const std::string&, const auto* sink, std::string*) {
    (*sink)("t-code: DATA.UUE: No space left on device");
    return 1;
  };
  // Item(1) answers the question about the old DATA.UUE with Replace, so T-CODE is run and fails.
  EXPECT_EQ(failed.Run(Keys().Item(3).Type("DATA.BIN").Item(1).Box()), "");
  EXPECT_TRUE(failed.Showed(3 + 9 + 1, 10, "T-CODE could not encode DATA.BIN"));
  // The reason stays in view after its window has closed.
  EXPECT_TRUE(failed.Showed(3 + 9 + 1, 11, "It ended with status 1: t-code: DATA.UUE: No space"));
  // A status other than 0 returns before the move, which would otherwise send the old code as if
  // it were new.
  EXPECT_EQ(failed.f.fp.fs.Get("DATA.UUE"), "old code");
  EXPECT_FALSE(failed.f.fp.fs.Exists("VLN2ATT.UUE"));

  Attaching copy;  // the kept code file vanished before the copy
  copy.f.fp.fs.Put("DATA.BIN", "\x01");
  copy.f.fp.fs.Put("DATA.UUE", "old");
  // This replaces the constructor's function, so nothing is copied. With no error text given,
  // Reuse supplies its own reason.
  copy.f.fp.shell.on_run = [](const std::string&, const auto*, std::string*) { return 1; };
  EXPECT_EQ(copy.Run(Keys().Item(3).Type("DATA.BIN").Item(2).Box()), "");
  EXPECT_FALSE(copy.f.fp.fs.Exists("VLN2ATT.UUE"));

  Attaching pkzip;  // no archive: the missing-file menu, then Forget it
  pkzip.pkzip_works = false;
  // PKZIP also reports success, but AskFile cannot open the archive and offers the missing-file
  // menu. No box shows, so none is closed.
  EXPECT_EQ(pkzip.Run(Keys().Item(4).Type("REPORT").Type("*.TXT").Item(2)), "");
  EXPECT_EQ(pkzip.f.fp.shell.commands, std::vector<std::string>{"PKZIP REPORT.ZIP *.TXT"});
}

TEST(AttachmentMode, AnArchiveTheUserHasIsNeitherPackedIntoNorDeleted) {
  Attaching a;
  a.f.fp.fs.Put("REPORT.ZIP", "the user's own archive");
  a.f.fp.fs.Put("OTHER.ZIP", "PK");  // made beforehand... by the user again
  // REPORT.ZIP exists: a box, then the prompt again; NEW is packed instead.
  EXPECT_EQ(
      a.Run(Keys().Item(4).Type("report").Box().Key(platform::kCtrlEnd).Type("NEW").Type("*.TXT")),
      "VLN2ATT.UUE");
  EXPECT_EQ(a.f.fp.fs.Get("REPORT.ZIP"), "the user's own archive");
  EXPECT_EQ(a.f.fp.shell.commands,
            (std::vector<std::string>{"PKZIP NEW.ZIP *.TXT", "T-CODE E NEW.ZIP"}));
  // This archive was made by the run itself, so it is removed once encoded.
  EXPECT_FALSE(a.f.fp.fs.Exists("NEW.ZIP"));
}

TEST(AttachmentMode, QuestionsThatWouldComeBackEndWhenTheTerminalHasGoneAway) {
  // A terminal that has gone away answers Enter to every key wait, which
  // would be "Try again", the same archive name, or "Replace" without end.
  struct Case {
    const char* name;
    const char* existing;  ///< a file there before, or null
    Keys keys;
  };
  // One case for each loop that asks TerminalGone: TryAgain, the archive check in AskFile, and
  // AskExisting.
  const Case cases[] = {
      {"a missing file", nullptr, Keys().Item(1).Type("C:\\NOFILE.TXT")},
      {"an archive the user has", "REPORT.ZIP", Keys().Item(4).Type("REPORT")},
      {"a file that is its own code file", "NOTES.UUE", Keys().Item(3).Type("NOTES.UUE")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Attaching a;
    if (c.existing) a.f.fp.fs.Put(c.existing, "the user's own file");
    a.f.terminal->hangs_up = true;
    EXPECT_EQ(a.Run(c.keys), "");
    // The longest script has 15 keys, one for the menu and 14 for the name, so the limit leaves
    // room for a few questions after it but not for a loop.
    EXPECT_LT(a.f.log.key_waits, 20);
    if (c.existing) {
      EXPECT_EQ(a.f.fp.fs.Get(c.existing), "the user's own file");
    }
  }
}

TEST(ShellToDos, ACommandsOutputScrollsInTheLowerScreen) {
  Attaching a;
  a.f.fp.shell.on_run = [](const std::string&, const auto* sink, std::string*) {
    for (int i = 1; i <= 20; ++i) (*sink)("line " + std::to_string(i));
    return 0;
  };
  DrawTitleScreen(*a.f.ctx);
  // A mark on the title screen. Row 20 must show the title's own pattern at the end, so the mark
  // may not come back with it.
  a.f.kit->PrintAt(20, 1, "gone", 9);
  // The screen as the last line came in.
  platform::Cells during;
  // A copy of the function, taken before on_run is replaced; calling on_run from the new one would
  // make it call itself.
  auto inner = a.f.fp.shell.on_run;
  a.f.fp.shell.on_run = [&](const std::string& c, const auto* sink, std::string* err) {
    int status = inner(c, sink, err);
    // Taken after the last line but before the command returns, since ShellToDos clears its output
    // away afterwards.
    during = a.f.kit->screen().cells();
    return status;
  };
  ShellToDos(*a.f.ctx, "PKZIP A.ZIP *.TXT");
  auto row = [&](int r) {
    std::string s;
    // Screen rows and columns count from 1, the cells from 0.
    for (int c = 1; c <= 80; ++c) s.push_back(static_cast<char>(during[r - 1][c - 1].ch));
    return s;
  };
  EXPECT_NE(row(5).find("PKZIP A.ZIP *.TXT"), std::string::npos);
  EXPECT_TRUE(row(24).starts_with("line 20 "));
  EXPECT_TRUE(row(9).starts_with("line 5 "));  // rows 9 to 24 hold the last 16
  EXPECT_EQ(row(25), std::string(80, ' '));
  // Row 9, column 1: the first cell of the output area.
  EXPECT_EQ(during[8][0].attr, 9);
  // Afterwards the title screen is back.
  EXPECT_EQ(a.f.kit->screen().OpenWindows(), 0);
  EXPECT_EQ(a.f.Text(20, 1, 4), std::string(4, '\xB1'));
}

TEST(ShellToDos, AFailedCommandWaitsForAKeyUnderItsOutput) {
  Attaching a;
  a.f.fp.shell.on_run = [](const std::string&, const auto* sink, std::string*) {
    (*sink)("pkzip: NOPE.TXT: No such file or directory");
    return 1;
  };
  ShellToDos(*a.f.ctx, "PKZIP A.ZIP NOPE.TXT");
  // The single wait keeps the output and the status line in view; without it the reason would
  // vanish as soon as the command ended.
  ASSERT_EQ(a.f.log.key_waits, 1);
  EXPECT_TRUE(a.f.TextAtKey(0, 24, 1, 80).starts_with("pkzip: NOPE.TXT: No such file"));
  EXPECT_NE(a.f.TextAtKey(0, 25, 1, 80).find("PKZIP A.ZIP NOPE.TXT ended with status 1"),
            std::string::npos);
}

TEST(ShellToDos, TheInteractiveShellGetsTheTerminalInItsRows) {
  Attaching a;
  ShellToDos(*a.f.ctx, "");
  EXPECT_EQ(a.f.fp.shell.commands, std::vector<std::string>{""});
  std::vector<std::string> events;
  for (const std::string& e : a.f.log.events)
    if (e != "key") events.push_back(e);
  EXPECT_EQ(events, (std::vector<std::string>{"suspend 9-24", "resume"}));

  Attaching failed;  // a shell that cannot start is told
  failed.f.fp.shell.on_run = [](const std::string&, const auto*, std::string* err) {
    *err = "No terminal to run a shell on";
    // A negative status means that the command could not be started, with the reason in `err`; a
    // positive one is the command's own.
    return -1;
  };
  ShellToDos(*failed.f.ctx, "");
  EXPECT_NE(failed.f.TextAtKey(0, 11, 1, 80).find("Unable to start a shell"), std::string::npos);
}

}  // namespace
}  // namespace velnor
