/*
 * Checks ExpandMacros on single lines, with the macro values and date fields set by hand instead
 * of by a header line. Expand works on its own copy and returns it, so each check compares plain
 * text in with plain text out.
 */
#include "templates/macros.h"

#include "templates/template_test_fixture.h"

namespace velnor {
namespace {

class MacrosTest : public TemplateTest {
 protected:
  std::string Expand(std::string line) {
    ExpandMacros(processor, line);
    return line;
  }
};

TEST_F(MacrosTest, KeywordsByFirstLettersWithoutRegardToCase) {
  auto& v = processor.state.MacroValues;
  // Slots 9 and 10 are OTO and OFROM. "#OTOTO" uses up OTO, and the "TO" left over has no mark of
  // its own, hence "AnnTO".
  v[1] = "5-Jan-96", v[3] = "Lunch", v[4] = "Jane Doe", v[5] = "Joe", v[9] = "Ann", v[10] = "Bob";
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Hello #TO,", "Hello Jane Doe,"},
      {"Hello #to,", "Hello Jane Doe,"},
      {"#TOday", "Jane Doeday"},
      {"#OTOTO", "AnnTO"},
      {"#SUBJECT#FROM", "LunchJoe"},
      {"#OFROM wrote on #CDATE", "Bob wrote on 5-Jan-96"},
      {"Price: 50# or C#", "Price: 50# or C#"},
      {"#XYZ and #", "#XYZ and #"},
      {"##FROM", "#Joe"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.in), c.out) << c.in;
}

TEST_F(MacrosTest, InsertedValuesAreNotScannedAgain) {
  processor.state.MacroValues[3] = "Re: #FROM #^DAY";
  processor.state.MacroValues[5] = "Joe";
  EXPECT_EQ(Expand("#SUBJECT"), "Re: #FROM #^DAY");
}

TEST_F(MacrosTest, EmptyValuesJustDisappear) {
  EXPECT_EQ(Expand("From #OFROM to #OTO"), "From  to ");
}

TEST_F(MacrosTest, DateTokensFollowTheirMarker) {
  // One field is set on each side, so a mix-up of "^" (current) and "&" (answered) would show.
  processor.state.DateFields[kDay][kCurrent] = 5;
  processor.state.DateFields[kMonth][kAnswered] = 12;
  EXPECT_EQ(Expand("the #^DAYth, #&MONTH"), "the 5th, December");
  EXPECT_EQ(Expand("#^XYZ #&"), "#^XYZ #&");
}

TEST_F(MacrosTest, ManyMarksInALongLineStayLinear) {
  // No mark matches, so each is copied singly. Moving the rest of the line at every mark would
  // shift about 200000 × 200000 / 2, or 20 billion, characters.
  std::string line(200000, '#');
  EXPECT_EQ(Expand(line), line);
}

}  // namespace
}  // namespace velnor
