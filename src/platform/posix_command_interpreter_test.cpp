/*
 * Exercises the splitting of DOS command lines and the interpreter behind it with real child
 * processes. The fixture writes small shell scripts into a scratch bin folder at the head of PATH,
 * runs a line through the interpreter, and compares the exit status, the captured lines and the
 * error text. The built-ins are checked by their effect on files in the scratch folder. Since the
 * fixture changes environment variables and one test swaps standard input, the tests depend on
 * process-wide state being put back.
 */
#include "platform/posix_command_interpreter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/command_words.h"
#include "platform/fakes/scratch_dir.h"
#include "platform/posix_file_system.h"
#include "platform/program_search.h"

namespace velnor::platform {
namespace {

TEST(SplitCommandLine, WordsAtBlanksAndTheNulRedirect) {
  // The redirect counts only at the end of the line and only for the exact name, in either case
  // and with or without a blank: "x>Nul" gives the word "x" plus the redirect, while ">NUL.TXT"
  // and a ">NUL" followed by another word stay ordinary words.
  struct Case {
    const char* line;
    std::vector<std::string> words;
    bool to_null;
  } cases[] = {
      {"ATTRIB TM.MSG -A >NUL", {"ATTRIB", "TM.MSG", "-A"}, true},
      {"  COPY  a\tb  ", {"COPY", "a", "b"}, false},
      {"COPY a VLN2ATT.UUE > nul", {"COPY", "a", "VLN2ATT.UUE"}, true},
      {"T-CODE E x>Nul", {"T-CODE", "E", "x"}, true},
      {"PKZIP a.zip >NUL.TXT", {"PKZIP", "a.zip", ">NUL.TXT"}, false},
      {"TMNICE >NUL file", {"TMNICE", ">NUL", "file"}, false},
      {">NUL", {}, true},
      {"", {}, false},
  };
  for (const auto& c : cases) {
    CommandWords cmd = SplitCommandLine(c.line);
    EXPECT_EQ(cmd.words, c.words) << c.line;
    EXPECT_EQ(cmd.output_to_null, c.to_null) << c.line;
  }
}

/// A scratch folder with little programs in a "bin" folder put first on PATH.
class Interpreter : public ::testing::Test {
 protected:
  Interpreter()
      : path_("PATH", dir_.path() + "/bin:" +
                          std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin")),
        shell_(fs_) {
    std::filesystem::create_directory("bin");
  }

  // Mode 0755 matters, as the PATH search passes over files that are not executable.
  void Script(const std::string& name, const std::string& body) {
    std::string path = dir_.path() + "/bin/" + name;
    ScratchDir::Put(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
  }

  /// Runs with output captured; the lines land in `lines`.
  int Run(const std::string& line) {
    // Both are emptied first, so after each call they hold only what that command produced.
    lines.clear();
    err.clear();
    CommandInterpreter::OutputSink sink = [this](std::string_view l) { lines.emplace_back(l); };
    return shell_.Run(line, &sink, &err);
  }

  // The order of these members is needed: path_ is built from dir_.path(), and shell_ keeps a
  // reference to fs_, which must outlive it.
  ScratchDir dir_;
  ScopedEnv path_;
  PosixFileSystem fs_;
  PosixCommandInterpreter shell_;
  std::vector<std::string> lines;
  std::string err;
};

TEST_F(Interpreter, ArgumentsArriveExactlyAsWritten) {
  Script("show", "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done");
  // No shell expands anything here, and quotes do not group: "q r" arrives as two words, each with
  // its own quote mark.
  EXPECT_EQ(Run("SHOW $HOME a;b `id` $(id) \"q r\" * ~ |x &"), 0) << err;
  EXPECT_EQ(lines, (std::vector<std::string>{"[$HOME]", "[a;b]", "[`id`]", "[$(id)]", "[\"q]",
                                             "[r\"]", "[*]", "[~]", "[|x]", "[&]"}));
}

TEST_F(Interpreter, FindsProgramsOnPathWithoutRegardToCase) {
  Script("t-code", "echo \"coded $1 $2\"; exit 3");
  // The script's exit status 3 comes back unchanged, so a nonzero status from a program is not
  // turned into -1.
  EXPECT_EQ(Run("T-CODE E report.zip"), 3) << err;
  EXPECT_EQ(lines, std::vector<std::string>{"coded E report.zip"});
  EXPECT_EQ(FindProgram("T-Code", dir_.path() + "/bin"), dir_.path() + "/bin/t-code");
  // Only executables count.
  ScratchDir::Put(dir_.path() + "/bin/pkzip", "not a program");
  EXPECT_EQ(FindProgram("PKZIP", dir_.path() + "/bin"), std::nullopt);
  // A name with a folder is the program itself.
  EXPECT_EQ(FindProgram("BIN\\T-CODE", ""), "bin/t-code");
}

// The companions take DOS names as the run gives them: they get its drive
// letters, with the folders in full, as the run changes folder.
TEST_F(Interpreter, HandsTheDriveLettersToTheProgramsItStarts) {
  // The form ${NAME-unset} prints "unset" only when the variable is missing; an empty one would
  // print "[]", so the two cases can be told apart.
  Script("show", "echo \"[${VELNOR2_DOSDRIVES-unset}]\"");
  ScopedEnv unset("VELNOR2_DOSDRIVES", "");
  unsetenv("VELNOR2_DOSDRIVES");
  EXPECT_EQ(Run("SHOW"), 0) << err;
  EXPECT_EQ(lines, std::vector<std::string>{"[unset]"});
  fs_.MapDrives(DosDrives::Parse("d=/mnt/d;C=dosc"));
  EXPECT_EQ(Run("SHOW"), 0) << err;
  // The mapping arrives normalised: d becomes D, C comes before D, and the relative dosc is
  // completed with the current folder.
  EXPECT_EQ(lines, std::vector<std::string>{"[C=" + dir_.path() + "/dosc;D=/mnt/d]"});
  EXPECT_EQ(shell_.FindCommand("Show"), dir_.path() + "/bin/show");
  EXPECT_EQ(shell_.FindCommand("no-such-velnor-tool"), std::nullopt);
}

TEST_F(Interpreter, MissingCommandFailsWithAReason) {
  EXPECT_EQ(Run("NO-SUCH-VELNOR-TOOL x"), -1);
  EXPECT_EQ(err, "NO-SUCH-VELNOR-TOOL: command not found");
  // The script exists but loses its execute permission, so it must fail just as a missing command
  // does.
  Script("broken", "");
  chmod((dir_.path() + "/bin/broken").c_str(), 0644);
  EXPECT_EQ(Run("BROKEN"), -1);
  Script("show", "echo \"$1\"");
  // The length 14 is given because a plain C string would end at the NUL; the empty lines below
  // show that the script was not started with the shortened "cut".
  EXPECT_EQ(Run(std::string("SHOW cut\0short", 14)), -1);
  EXPECT_TRUE(lines.empty());
}

TEST_F(Interpreter, CapturedOutputRedirectsAndTheNullInput) {
  // Lines end as in text files; a CR LF may arrive in two pieces.
  Script("talk",
         "echo out; echo err >&2; read x; echo \"read:$x\"; printf 'crlf\\r'; sleep 0.1; "
         "printf '\\nlone\\rcr\\r\\nunended'");
  // The pause splits one CR LF over two reads, which must still end a single line. A lone CR ends
  // a line as well, and the last text is delivered although no line end follows it.
  EXPECT_EQ(Run("TALK"), 0) << err;
  EXPECT_EQ(lines,
            (std::vector<std::string>{"out", "err", "read:", "crlf", "lone", "cr", "unended"}));
  // >NUL drops the standard output; errors still show.
  EXPECT_EQ(Run("talk >NUL"), 0) << err;
  EXPECT_EQ(lines, std::vector<std::string>{"err"});
  // A line without end is cut, not gathered whole.
  Script("pour", "head -c 3000000 /dev/zero | tr '\\0' x; echo; echo next");
  EXPECT_EQ(Run("POUR"), 0) << err;
  // Of the 3000000 characters the sink gets the first kMaxOutputLine as one line; the rest is
  // dropped up to the line end, and "next" follows intact.
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(CommandInterpreter::kMaxOutputLine, 'x'),
                                             "next"}));
  // What a program leaves running in the background is not waited for.
  Script("leave", "sleep 10 & echo done");
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Run("LEAVE"), 0) << err;
  EXPECT_EQ(lines, std::vector<std::string>{"done"});
  // The background sleep inherits the output and holds it open for 10 seconds, so finishing within
  // 8 shows that Run does not wait for the output to close.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
}

TEST_F(Interpreter, CopyBuiltIn) {
  ScratchDir::Put("Report.uue", "begin 644 report\r\nend\r\n");
  // The source is found although the file on disk is spelt Report.uue, because the built-in goes
  // through the file system's DOS name lookup.
  EXPECT_EQ(Run("COPY REPORT.UUE VLN2ATT.UUE >NUL"), 0) << err;
  EXPECT_EQ(ScratchDir::Get("VLN2ATT.UUE"), "begin 644 report\r\nend\r\n");
  EXPECT_TRUE(lines.empty());
  // A failed built-in gives 1, not the -1 of a missing command, and without >NUL its reason
  // reaches both err and the output.
  EXPECT_EQ(Run("copy absent x"), 1);
  EXPECT_EQ(err, "absent: No such file or directory");
  EXPECT_EQ(lines, std::vector<std::string>{err});
  EXPECT_EQ(Run("COPY only-one"), 1);
}

TEST_F(Interpreter, AttribBuiltIn) {
  ScratchDir::Put("tm.msg", "reply\r\n");
  EXPECT_EQ(Run("ATTRIB TM.MSG -A >NUL"), 0) << err;
  // The value 32 is the archive bit; 0 means it is clear and the file is writable.
  EXPECT_EQ(fs_.FileAttributes("tm.msg"), 0);
  EXPECT_EQ(Run("attrib +a tm.msg"), 0) << err;
  EXPECT_EQ(fs_.FileAttributes("tm.msg"), 32);
  // Only the A switch is known, and a word starting with a plus or minus is not taken as a name,
  // so +R is refused.
  EXPECT_EQ(Run("ATTRIB TM.MSG +R"), 1);
  EXPECT_EQ(Run("ATTRIB ABSENT -A"), 1);
}

TEST_F(Interpreter, EmptyCommandStartsTheUsersShellWithTheDosPrompt) {
  Script("myshell", "echo \"prompt=$PROMPT args=$#\"");
  ScopedEnv shell("SHELL", dir_.path() + "/bin/myshell");
  EXPECT_EQ(Run(""), 0) << err;
  // args=0 shows that the shell is started with nothing but its own name, which leaves it
  // interactive on a terminal.
  EXPECT_EQ(lines, std::vector<std::string>{"prompt=$P$G args=0"});

  // Without a terminal on standard input there is no shell to talk to.
  int saved = dup(STDIN_FILENO);
  int null = open("/dev/null", O_RDONLY);
  dup2(null, STDIN_FILENO);
  // The sink has to be null here, because the terminal check is skipped when output is captured.
  int status = shell_.Run("", nullptr, &err);
  // Standard input belongs to the whole test process, so it is put back before the results are
  // checked.
  dup2(saved, STDIN_FILENO);
  close(saved);
  close(null);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(err, "No terminal to run a shell on");
}

}  // namespace
}  // namespace velnor::platform
