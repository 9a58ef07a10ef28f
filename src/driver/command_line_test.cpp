/*
 * Checks how the command line is taken apart, from the run mode to the option lists, and the help
 * and version texts made from the result. The larger sets of cases sit in tables of input and
 * expected outcome, run in a loop that prints the failing input. The ProgramInfo tests take their
 * input from ParseArguments, so they cover the way from raw arguments to the finished text. The
 * tests share no state and can run in any order.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "driver/program_info.h"

namespace velnor {
namespace {

TEST(ClassifyCommandLine, FollowsTheTableInOrder) {
  const struct {
    const char* line;
    RunMode mode;
  } cases[] = {
      {"", RunMode::kPreEdit},
      {"   ", RunMode::kPreEdit},
      {"TM.MSG", RunMode::kPreEdit},
      {"c:\\terminat\\termail\\tm.msg", RunMode::kPreEdit},
      {"  tm.msg extra", RunMode::kPreEdit},
      {"/FIN", RunMode::kPostEdit},
      {"/fin", RunMode::kPostEdit},
      {"   /Fin", RunMode::kPostEdit},
      {"TM.MSG /FIN", RunMode::kPostEdit},
      {"/fin tm.msg", RunMode::kPostEdit},
      {"XYZ", RunMode::kCleanUp},
      {"OTHER /FIN", RunMode::kCleanUp},
      {"/FIN ", RunMode::kCleanUp},  // trailing blanks are kept
      {"/FINISH", RunMode::kCleanUp},
      {"TMAIL.MSG", RunMode::kCleanUp},  // not the configured reply
  };
  // The reply name is given in capitals, as the function needs: it turns only the command line
  // into capitals.
  for (const auto& c : cases)
    EXPECT_EQ(ClassifyCommandLine(c.line, "TM.MSG"), c.mode) << '"' << c.line << '"';

  // With no reply name configured, an empty line and "/FIN" keep their meaning and another word is
  // a clean-up.
  EXPECT_EQ(ClassifyCommandLine("XYZ", ""), RunMode::kCleanUp);
  EXPECT_EQ(ClassifyCommandLine("", ""), RunMode::kPreEdit);
  EXPECT_EQ(ClassifyCommandLine("/fin", ""), RunMode::kPostEdit);
}

TEST(ClassifyCommandLine, ArgumentsJoinedByBlanks) {
  EXPECT_EQ(CommandLineFromArguments({}), "");
  EXPECT_EQ(CommandLineFromArguments({"OTHER", "/fin"}), "OTHER /fin");
  // An empty argument still gets its separating blank; ClassifyCommandLine later drops it as a
  // leading one.
  EXPECT_EQ(CommandLineFromArguments({"", "/FIN"}), " /FIN");
}

TEST(ParseArguments, KnownOptionsWordsAndRefusals) {
  using V = std::vector<std::string>;
  const struct {
    V args;
    const char* error;  ///< the start of the message, or empty
    V words;
    V options;
  } cases[] = {
      {{}, "", {}, {}},
      {{"/FIN"}, "", {"/FIN"}, {}},
      {{"TM.MSG", "/fin"}, "", {"TM.MSG", "/fin"}, {}},
      {{"--options", "rewrap", "TM.MSG"}, "", {"TM.MSG"}, {"rewrap"}},
      {{"/FIN", "--options=respace,shortdetc"}, "", {"/FIN"}, {"respace,shortdetc"}},
      {{"--", "-x", "--help"}, "", {"-x", "--help"}, {}},
      {{"-h"}, "", {}, {}},
      {{"--chek"}, "velnor2: unknown option --chek\nSee velnor2 --help", {}, {}},
      {{"--HELP"}, "velnor2: unknown option --HELP\n", {}, {}},
      {{"/FIN", "-"}, "velnor2: unknown option -\n", {}, {}},
      {{"-hV"}, "velnor2: unknown option -hV\n", {}, {}},
      {{"--help=x"}, "velnor2: unknown option --help=x\n", {}, {}},
      {{"--options"}, "velnor2: --options needs a LIST\n", {}, {}},
      {{"--check", "TM.MSG"}, "velnor2: --check takes no reply name", {}, {}},
      {{"TM.MSG", "--filter"}, "velnor2: --filter comes first", {}, {}},
      {{"--help", "--edit", "x"}, "velnor2: --edit comes first", {}, {}},
  };
  for (const auto& c : cases) {
    std::string args;
    for (const std::string& a : c.args) args += a + " ";
    const ParsedArguments p = ParseArguments(c.args);
    // Every text starts with an empty one, so this check alone would let an unexpected error pass;
    // the next one catches it.
    EXPECT_TRUE(p.error.starts_with(c.error)) << args << "-> " << p.error;
    EXPECT_EQ(p.error.empty(), std::string(c.error).empty()) << args;
    // After an error the words and options may be half filled, so they are not compared.
    if (!p.error.empty()) continue;
    EXPECT_EQ(p.words, c.words) << args;
    EXPECT_EQ(p.options, c.options) << args;
  }
  EXPECT_TRUE(ParseArguments({"/FIN", "-h"}).help);
  EXPECT_TRUE(ParseArguments({"-V"}).version);
  EXPECT_TRUE(ParseArguments({"--check", "--options", "rewrap"}).check);
  // The filter's and the wrapper's own words, unknown ones too, are theirs.
  const ParsedArguments filter = ParseArguments({"--filter", "-w", "40", "--bogus", "-"});
  EXPECT_EQ(filter.error, "");
  EXPECT_EQ(filter.stream, OptionId::kFilter);
  // "--filter" itself is left out, and "--bogus" raises no error because parsing stops at the
  // first argument.
  EXPECT_EQ(filter.stream_args, (std::vector<std::string>{"-w", "40", "--bogus", "-"}));
  EXPECT_FALSE(filter.help);
  EXPECT_EQ(ParseArguments({"--edit", "--help"}).stream, OptionId::kEdit);
  EXPECT_FALSE(ParseArguments({"--edit", "--help"}).help);
}

TEST(ParseOptionList, SwitchesOnTheNamedOptionsInAnyCase) {
  std::string error;
  // Covers mixed case, blanks on either side of a name and the trailing comma, which leaves an
  // empty last name that switches nothing.
  StartOptions o = ParseOptionList(" ReWrap, shortdetc ,FCEEMPTBUF,", "--options", {}, &error);
  EXPECT_EQ(error, "");
  StartOptions expected;
  expected.ReWrap = expected.ShortDetc = expected.FceEmptBuf = true;
  EXPECT_EQ(o, expected);
  // A later list adds to an earlier one.
  o = ParseOptionList("respace,recapital,forceleft", "--options", o, &error);
  expected.ReSpace = expected.ReCapital = expected.ForceLeft = true;
  EXPECT_EQ(o, expected);
  EXPECT_EQ(ParseOptionList("", "VELNOR2_OPTIONS", {}, &error), StartOptions{});

  // The error is still empty here, as ParseOptionList writes it only for an unknown name; "rewrap"
  // passes and "attach" is reported.
  ParseOptionList("rewrap,attach", "VELNOR2_OPTIONS", {}, &error);
  EXPECT_EQ(error,
            "velnor2: VELNOR2_OPTIONS: no such option attach\nThe options are rewrap, respace, "
            "recapital, forceleft, shortdetc and fceemptbuf; see velnor2 --help.");
}

TEST(ProgramInfo, HelpAndVersionFromTheOptions) {
  EXPECT_EQ(ProgramInfo(ParseArguments({"--version"}), true), "Velnor 2, Version 1.11 \xCE\xB1\n");
  auto help = ProgramInfo(ParseArguments({"/FIN", "--help"}), true);
  // Stops the test when there is no text, since the lines below dereference it.
  ASSERT_TRUE(help);
  EXPECT_NE(help->find("Usage: velnor2"), std::string::npos);
  // Every known option is in the usage text, no line wider than a terminal.
  for (const KnownOption& o : kKnownOptions)
    EXPECT_NE(help->find("  " + std::string(o.name)), std::string::npos) << o.name;
  // Each step measures one line up to its newline, then moves past it; 79 characters still pass,
  // 80 do not.
  for (size_t at = 0, end; (end = help->find('\n', at)) != std::string::npos; at = end + 1)
    EXPECT_LE(end - at, 79u) << help->substr(at, end - at);
  // Without --help or --version there is no text, which lets main go on to the run.
  EXPECT_FALSE(ProgramInfo(ParseArguments({}), true));
  EXPECT_FALSE(ProgramInfo(ParseArguments({"/FIN"}), true));
}

TEST(ProgramInfo, InASCIIWhereTheLocaleIsNotUtf8) {
  EXPECT_EQ(ProgramInfo(ParseArguments({"-V"}), false), "Velnor 2, Version 1.11 alpha\n");
  auto help = ProgramInfo(ParseArguments({"--help"}), false);
  ASSERT_TRUE(help);
  // The cast matters where char is signed: a byte such as 0xE0 would be negative there and pass as
  // below 0x80.
  EXPECT_TRUE(std::all_of(help->begin(), help->end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

}  // namespace
}  // namespace velnor
