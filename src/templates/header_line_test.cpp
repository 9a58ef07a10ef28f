/*
 * Checks ParseHeaderLine on whole lines: the macro values and flags it leaves in the processor,
 * its result, and whether it set an author. The fixture's Parse runs one line and records the last
 * of these in `org`. The processor lives as long as the test, so values from one Parse are still
 * there at the next, and some checks rely on that.
 */
#include "templates/header_line.h"

#include <optional>
#include <string>

#include "templates/macros.h"
#include "templates/template_test_fixture.h"

namespace velnor {
namespace {

class HeaderLineTest : public TemplateTest {
 protected:
  bool Parse(const std::string& line) {
    // Empty for each line, so `org` tells of this line alone and not of an author found by an
    // earlier call.
    std::optional<std::string> author;
    bool result = ParseHeaderLine(processor, line, author);
    org = author.has_value();
    return result;
  }
  const std::string& Value(int i) { return processor.state.MacroValues[i]; }
  bool org = false;
};

TEST_F(HeaderLineTest, FillsTheMacroValuesAndTheDates) {
  EXPECT_TRUE(Parse("~CD 5-Jan-96 ~CT 09:05:07 ~SU Hello ~MT Jane Doe ~FR Joe Bloggs ~IR"));
  EXPECT_EQ(Value(1), "5-Jan-96");
  EXPECT_EQ(Value(2), "09:05:07");
  EXPECT_EQ(Value(3), "Hello");
  EXPECT_EQ(Value(4), "Jane Doe");
  EXPECT_EQ(Value(5), "Joe Bloggs");
  EXPECT_TRUE(processor.state.IsReply);
  EXPECT_FALSE(org);
  // The date field filled more than a macro text: 5-Jan-96 must also give the current date fields,
  // from which the four-digit year and the weekday are made.
  std::string line = "#^4YEAR #^WDAY";
  ExpandMacros(processor, line);
  EXPECT_EQ(line, "1996 Friday");

  EXPECT_TRUE(Parse("~OD 21-Dec-95 ~OM 23:10:00 ~OS Lunch? ~OT Joe ~PS PS.TXT"));
  EXPECT_EQ(processor.state.DateFields[kYear][kAnswered], 2095);
  EXPECT_EQ(processor.state.DateFields[kHour][kAnswered], 23);
  EXPECT_EQ(Value(8), "Lunch?");
  EXPECT_EQ(Value(9), "Joe");
  EXPECT_EQ(processor.state.PostscriptFile, "PS.TXT");
}

TEST_F(HeaderLineTest, ResultFollowsTheLastListedField) {
  // The order of the fields decides the result, not the author: OF then TO ends false, TO then OF
  // ends true, and both set `org`. An unlisted XX after SU leaves SU's true standing, while a
  // blank or a word before the first "~" makes the line no header line at all.
  struct Case {
    const char* line;
    bool result;
    bool org;
  } cases[] = {
      {"~TO Jane Doe", false, false},
      {"~OF Joe Bloggs ~TO Jane", false, true},
      {"~TO Jane ~OF Joe Bloggs", true, true},
      {"~ORG Joe Bloggs", false, true},
      {"~SU x ~XX y", true, false},
      {"~XX y", false, false},
      {" ~SU Hello", false, false},
      {"Hello ~SU x", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Parse(c.line), c.result) << c.line;
    EXPECT_EQ(org, c.org) << c.line;
  }
}

TEST_F(HeaderLineTest, FieldShapes) {
  Parse("~OF Joe Bloggs ~TO Jane");
  EXPECT_EQ(Value(10), "Joe Bloggs");
  EXPECT_EQ(Value(4), "Jane");
  Parse("~ORG Joe Bloggs");
  EXPECT_EQ(Value(10), " Joe Bloggs");  // kept as it stands, blank and all
  // Field names count in lower case too. For this field only the blanks at the end go, whereas the
  // subject below loses those on both sides.
  Parse("~org  Ann  ");
  EXPECT_EQ(Value(10), "  Ann");
  Parse("~su  Re: test  ");
  EXPECT_EQ(Value(3), "Re: test");
  // The doubled "~" makes an empty field, which must not hide the SU after it.
  Parse("~XX 1~~SU a");
  EXPECT_EQ(Value(3), "a");
  // Not a header line because of its leading blank, so the "a" of the call before has to survive.
  Parse(" ~SU Hello");
  EXPECT_EQ(Value(3), "a");
}

TEST_F(HeaderLineTest, APostscriptNameThatIsRefusedLeavesTheOneBefore) {
  // A refused name keeps the field's result; an empty one names no file, so
  // a template that ends with it sends none whatever a subject named.
  const struct Case {
    const char* line;
    const char* postscript;
  } cases[] = {
      {"~PS SIG.TXT ~SU Hi ~PS /etc/passwd", "SIG.TXT"},
      {"~SU Hi ~PS SIG.TXT ~PS C:\\AUTOEXEC.BAT", "SIG.TXT"},
      {"~SU Hi ~PS NOTES.TXT ~PS", ""},
      {"~SU Hi ~PS NOTES.TXT ~PS   ", ""},
  };
  for (const Case& c : cases) {
    // The processor is shared by the cases; without this a name left by one could pass for the
    // result of the next.
    processor.state.PostscriptFile.clear();
    EXPECT_TRUE(Parse(c.line)) << c.line;
    EXPECT_EQ(processor.state.PostscriptFile, c.postscript) << c.line;
  }
  // Three strings for each refused name: heading, name and reason. The two lines that end with an
  // empty field add none.
  EXPECT_EQ(fp.kit.reported,
            (std::vector<std::string>{"This postscript file is not used:", "/etc/passwd",
                                      "Only a plain file name counts, without folder or drive.",
                                      "This postscript file is not used:", "C:\\AUTOEXEC.BAT",
                                      "Only a plain file name counts, without folder or drive."}));
}

}  // namespace
}  // namespace velnor
