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
  for (const auto& c : cases)
    EXPECT_EQ(ClassifyCommandLine(c.line, "TM.MSG"), c.mode) << '"' << c.line << '"';

  EXPECT_EQ(ClassifyCommandLine("XYZ", ""), RunMode::kCleanUp);
  EXPECT_EQ(ClassifyCommandLine("", ""), RunMode::kPreEdit);
  EXPECT_EQ(ClassifyCommandLine("/fin", ""), RunMode::kPostEdit);
}

TEST(ClassifyCommandLine, ArgumentsJoinedByBlanks) {
  EXPECT_EQ(CommandLineFromArguments({}), "");
  EXPECT_EQ(CommandLineFromArguments({"OTHER", "/fin"}), "OTHER /fin");
  EXPECT_EQ(CommandLineFromArguments({"", "/FIN"}), " /FIN");
}

TEST(ProgramInfo, OnlyAnExactHelpOrVersion) {
  EXPECT_EQ(ProgramInfo({"--version"}, true), "Velnor 2, Version 1.11 \xCE\xB1\n");
  auto help = ProgramInfo({"--help"}, true);
  ASSERT_TRUE(help);
  EXPECT_NE(help->find("Usage: velnor2"), std::string::npos);
  EXPECT_FALSE(ProgramInfo({}, true));
  EXPECT_FALSE(ProgramInfo({"--help", "x"}, true));
  EXPECT_FALSE(ProgramInfo({"--HELP"}, true));
  EXPECT_FALSE(ProgramInfo({"/FIN"}, true));
}

TEST(ProgramInfo, InASCIIWhereTheLocaleIsNotUtf8) {
  EXPECT_EQ(ProgramInfo({"--version"}, false), "Velnor 2, Version 1.11 alpha\n");
  auto help = ProgramInfo({"--help"}, false);
  ASSERT_TRUE(help);
  EXPECT_TRUE(std::all_of(help->begin(), help->end(),
                          [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
}

}  // namespace
}  // namespace velnor
