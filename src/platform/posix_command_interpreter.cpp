/*
 * Carries out one DOS command line and reports how it ended. Run splits the line and lets the
 * first word choose the path: no word opens a shell, COPY and ATTRIB work in this process through
 * the shared file system object, and other words are looked up on PATH and started with RunChild.
 * Failures before a start give -1 with a reason in err, while a failed built-in gives 1, much like
 * a program's own exit status. Children also receive the drive mapping in force at that moment, so
 * a later change of mapping reaches the next child.
 */
#include "platform/posix_command_interpreter.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/child_process.h"
#include "platform/command_words.h"
#include "platform/host_path.h"
#include "platform/program_search.h"

namespace velnor::platform {

namespace {

constexpr int kBuiltInFailed = 1;

// A variable that is set but empty counts as unset, so PATH= still yields the fallback.
std::string EnvironmentValue(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

/// The mapping of drive letters in force, for the companions, which take DOS
/// names as the run gives them.
std::vector<std::string> ChildVariables(const FileSystem& fs) {
  // Without mapped drives the variable is left out altogether instead of being passed empty.
  if (fs.Drives().empty()) return {};
  return {std::string(kDosDrivesVariable) + "=" + fs.Drives().Text()};
}

/// A built-in's complaint goes where a child's output would.
int Complain(const CommandWords& cmd, const CommandInterpreter::OutputSink* sink,
             const std::string& reason, std::string* err) {
  if (err) *err = reason;
  // With >NUL the sink hears nothing, but err still carries the reason.
  if (sink && !cmd.output_to_null) (*sink)(reason);
  return kBuiltInFailed;
}

}  // namespace

int PosixCommandInterpreter::Run(std::string_view command_line, const OutputSink* sink,
                                 std::string* err) {
  // A NUL byte would cut an argument short on its way to the program.
  if (command_line.find('\0') != std::string_view::npos) {
    if (err) *err = "A command line cannot hold a NUL byte";
    return -1;
  }
  CommandWords cmd = SplitCommandLine(command_line);
  // A bare ">NUL" has no words either, yet it succeeds at once; only a line without the redirect
  // opens a shell.
  if (cmd.words.empty()) {
    if (cmd.output_to_null) return 0;
    return RunShell(cmd, sink, err);
  }
  const std::string& word = cmd.words[0];
  // Built-ins come before the PATH search, so a program called copy on PATH is not reached by its
  // bare name.
  if (SameIgnoringCase(word, "COPY")) return Copy(cmd, sink, err);
  if (SameIgnoringCase(word, "ATTRIB")) return Attrib(cmd, sink, err);

  auto program = FindCommand(word);
  if (!program) {
    if (err) *err = word + ": command not found";
    return -1;
  }
  std::vector<std::string> args = cmd.words;
  // The program sees the name of the file found, not the word typed: T-CODE found as /x/bin/t-code
  // gets "t-code".
  args[0] = BaseNameOf(*program);
  ChildOptions options;
  options.output_to_null = cmd.output_to_null;
  options.sink = sink;
  options.environment = ChildVariables(fs_);
  return RunChild(*program, args, options, err);
}

std::optional<std::string> PosixCommandInterpreter::FindCommand(std::string_view word) {
  return FindProgram(word, EnvironmentValue("PATH", "/usr/local/bin:/usr/bin:/bin"));
}

int PosixCommandInterpreter::RunShell(const CommandWords& cmd, const OutputSink* sink,
                                      std::string* err) {
  // Without a terminal a shell would read the rest of standard input as
  // commands, or wait for ever.
  if (!sink && !isatty(STDIN_FILENO)) {
    if (err) *err = "No terminal to run a shell on";
    return -1;
  }
  std::string shell = EnvironmentValue("SHELL", "/bin/sh");
  if (access(shell.c_str(), X_OK) != 0) shell = "/bin/sh";
  ChildOptions options;
  options.output_to_null = cmd.output_to_null;
  options.sink = sink;
  options.environment = ChildVariables(fs_);
  options.environment.push_back("PROMPT=$P$G");
  return RunChild(shell, {shell}, options, err);
}

int PosixCommandInterpreter::Copy(const CommandWords& cmd, const OutputSink* sink,
                                  std::string* err) {
  // The count includes COPY itself, so three words mean exactly one source and one target.
  if (cmd.words.size() != 3) return Complain(cmd, sink, "COPY needs a source and a target", err);
  std::string reason;
  if (!fs_.Copy(cmd.words[1], cmd.words[2], &reason))
    return Complain(cmd, sink, cmd.words[1] + ": " + reason, err);
  return 0;
}

int PosixCommandInterpreter::Attrib(const CommandWords& cmd, const OutputSink* sink,
                                    std::string* err) {
  // "ATTRIB name -A" and "ATTRIB -A name" both work, as on DOS.
  const std::string* name = nullptr;
  int archive = 0;  // -1 clear, +1 set
  for (size_t i = 1; i < cmd.words.size(); ++i) {
    const std::string& w = cmd.words[i];
    // The test on archive lets one switch through: in "-A +A name" the second falls to the last
    // branch and is refused.
    if (SameIgnoringCase(w, "-A") && !archive)
      archive = -1;
    else if (SameIgnoringCase(w, "+A") && !archive)
      archive = 1;
    else if (!name && w[0] != '+' && w[0] != '-')
      name = &w;
    else
      return Complain(cmd, sink, "ATTRIB: " + w + ": unsupported argument", err);
  }
  if (!name || !archive) return Complain(cmd, sink, "ATTRIB needs a name and -A or +A", err);
  std::string reason;
  if (!fs_.SetArchive(*name, archive > 0, &reason))
    return Complain(cmd, sink, *name + ": " + reason, err);
  return 0;
}

}  // namespace velnor::platform
