/*
 * Follows a date from its raw text to the text of a token, and tests the number and weekday
 * helpers by themselves. SetReply stores the texts as macro values and parses them into the
 * reply's column; Format then expands one token from it. The answered message's column is not
 * parsed here, so it shows what an unknown date gives. The last tests load language files and
 * check which names are used afterwards.
 */
#include "templates/date_time.h"

#include "templates/macros.h"
#include "templates/template_test_fixture.h"

namespace velnor {
namespace {

class DateTimeTest : public TemplateTest {
 protected:
  void SetReply(const std::string& date, const std::string& time) {
    // Entries 1 and 2 have to be the ones ParseDateTime reads for kCurrent, the reply's date and
    // time.
    processor.state.MacroValues[1] = date;
    processor.state.MacroValues[2] = time;
    ParseDateTime(processor, kCurrent);
  }
  std::string Format(const std::string& token, int which = kCurrent) {
    std::string rest = (which == kCurrent ? "^" : "&") + token + "!";
    // The view points into `rest`, which therefore has to outlive the call; the "!" at its end
    // shows where the token stopped.
    std::string_view view = rest;
    std::string text = FormatDateTime(processor, view, which);
    EXPECT_EQ(view, "!") << token;  // the token and only the token was taken
    return text;
  }
  int Field(int row, int which = kCurrent) { return processor.state.DateFields[row][which]; }
};

// Day, month, hour, minute and second are all below ten, so padded and plain tokens differ: 2DAY
// gives "05" but DAY "5", and MIN and SEC are not padded. The lower-case "wday" shows that tokens
// are matched without regard to case.
TEST_F(DateTimeTest, EveryTokenOnOneDate) {
  SetReply("5-Jan-96", "09:05:07");
  struct Case {
    const char* token;
    const char* text;
  } cases[] = {
      {"4YEAR", "1996"},  {"2YEAR", "96"},  {"MONTH", "January"}, {"3MONTH", "Jan"},
      {"2MONTH", "01"},   {"SMONTH", "1"},  {"DAY", "5"},         {"2DAY", "05"},
      {"WDAY", "Friday"}, {"3WDAY", "Fri"}, {"12HR", "9"},        {"24HR", "9"},
      {"AMPM", "am"},     {"MIN", "5"},     {"SEC", "7"},         {"wday", "Friday"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.token), c.text) << c.token;
}

// Both sides of noon and midnight: 12HR subtracts 12 only above 12, so 00:10 reads "0", while AMPM
// changes at 12 exactly.
TEST_F(DateTimeTest, HoursOnTheTwelveHourClock) {
  struct Case {
    const char* time;
    const char* twelve;
    const char* ampm;
  } cases[] = {{"13:00:00", "1", "pm"},
               {"00:10:00", "0", "am"},
               {"12:00:00", "12", "pm"},
               {"11:59:59", "11", "am"},
               {"23:00:00", "11", "pm"}};
  for (const auto& c : cases) {
    SetReply("5-Jan-96", c.time);
    EXPECT_EQ(Format("12HR"), c.twelve) << c.time;
    EXPECT_EQ(Format("AMPM"), c.ampm) << c.time;
  }
}

// The year 96 is the first placed in the 1900s, so 95 means 2095. "DEC" in capitals is as unknown
// as "Xyz" and falls back to January, and "9-Sep" has no year, which reads as 0 and becomes 2000.
TEST_F(DateTimeTest, ParsesDayMonthAndYear) {
  struct Case {
    const char* date;
    int year, month, day;
  } cases[] = {
      {"21-Dec-96", 1996, 12, 21}, {"1-Jan-95", 2095, 1, 1},   {"1-Jan-00", 2000, 1, 1},
      {"5-Jan-05", 2005, 1, 5},    {"3-DEC-96", 1996, 1, 3},   {"3-Xyz-96", 1996, 1, 3},
      {"7-Mar-1997", 1997, 3, 7},  {"2-Feb-2030", 2030, 2, 2}, {"9-Sep", 2000, 9, 9},
  };
  for (const auto& c : cases) {
    SetReply(c.date, "");
    EXPECT_EQ(Field(kYear), c.year) << c.date;
    EXPECT_EQ(Field(kMonth), c.month) << c.date;
    EXPECT_EQ(Field(kDay), c.day) << c.date;
  }
}

// The steps build on each other: every SetReply starts from the fields the one before left behind,
// which is how kept rows can be told from rewritten ones.
TEST_F(DateTimeTest, TextsThatCannotBeSplitKeepTheFields) {
  SetReply("5-Jan-96", "09:05:07");
  SetReply("", "");
  EXPECT_EQ(Field(kYear), 1996);  // empty date: date rows unchanged
  EXPECT_EQ(Field(kHour), 0);     // empty time: 0:00:00
  // No hyphen, so the date rows stay, yet the time is still read and its single digit becomes the
  // hour.
  SetReply("19960105", "7");
  EXPECT_EQ(Field(kYear), 1996);
  EXPECT_EQ(Field(kDay), 5);
  EXPECT_EQ(Field(kHour), 7);
  SetReply("99999-Jan-99999", "99:99:99");  // numbers stay within 16 bits
  EXPECT_EQ(Field(kYear), 32767);
  EXPECT_EQ(Field(kDay), 32767);
}

// All fields of this column are 0. Month 0 is outside WeekdayOf's range, so the weekday is -1 and
// its name empty, while number tokens still print their zeros.
TEST_F(DateTimeTest, UnknownAnsweredDateGivesEmptyNames) {
  EXPECT_EQ(Format("MONTH", kAnswered), "");
  EXPECT_EQ(Format("3MONTH", kAnswered), "");
  EXPECT_EQ(Format("2MONTH", kAnswered), "00");
  EXPECT_EQ(Format("2DAY", kAnswered), "00");
  EXPECT_EQ(Format("4YEAR", kAnswered), "0");
  EXPECT_EQ(Format("WDAY", kAnswered), "");
}

TEST_F(DateTimeTest, WeekdayOf) {
  EXPECT_EQ(WeekdayOf(1, 1, 2000), 6);    // Saturday
  EXPECT_EQ(WeekdayOf(1, 3, 2000), 3);    // Wednesday
  EXPECT_EQ(WeekdayOf(29, 2, 2000), 2);   // a leap day
  EXPECT_EQ(WeekdayOf(1, 3, 1900), 4);    // 1900 is no leap year
  EXPECT_EQ(WeekdayOf(22, 12, 2026), 2);  // Tuesday
  // The calendar repeats after 400 years, which are 146097 days or exactly 20871 weeks. This
  // checks the single-precision sum at the largest year ReadNumber can give.
  EXPECT_EQ(WeekdayOf(31, 12, 32767), WeekdayOf(31, 12, 32767 - 400));
  EXPECT_EQ(WeekdayOf(1, 0, 2000), -1);
  EXPECT_EQ(WeekdayOf(1, 13, 2000), -1);
  EXPECT_EQ(WeekdayOf(-1, 1, 2000), -1);
  EXPECT_EQ(WeekdayOf(1, 1, -1), -1);
}

TEST_F(DateTimeTest, TwoDigitTextAndReadNumber) {
  EXPECT_EQ(TwoDigitText(5), "05");
  EXPECT_EQ(TwoDigitText(12), "12");
  EXPECT_EQ(TwoDigitText(123), "123");
  // Reading stops at the first character that is no digit; "x1" below starts with one and so has
  // no number.
  EXPECT_EQ(ReadNumber("  42abc"), 42);
  EXPECT_EQ(ReadNumber("2.5"), 2);  // to the even neighbour
  EXPECT_EQ(ReadNumber("3.5"), 4);
  EXPECT_EQ(ReadNumber("-7"), -7);
  EXPECT_EQ(ReadNumber("x1"), 0);
  EXPECT_EQ(ReadNumber(""), 0);
}

TEST_F(DateTimeTest, LanguageFileReplacesTheNames) {
  // The order of the lines matters: twelve month names, twelve short ones, seven day names from
  // Sunday, seven short ones, then the morning and afternoon texts, forty in all.
  std::string german;
  for (const char* m : {"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August",
                        "September", "Oktober", "November", "Dezember"})
    german += std::string(m) + "\r\n";
  for (const char* m :
       {"Jan", "Feb", "Mär", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"})
    german += std::string(m) + "\r\n";
  for (const char* d : {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag",
                        "Samstag", "So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"})
    german += std::string(d) + "\r\n";
  german += "vorm.\r\nnachm.\r\n";
  fp.fs.Put("VELNOR2/GERMAN.LNG", german);
  // The fields hold numbers, not names, so a date parsed before the language is loaded still comes
  // out in German: month 12 as "Dezember", hour 15 as "3 nachm.".
  SetReply("5-Dec-96", "15:00:00");
  LoadLanguage(processor, "#LANGGERMAN.LNG");
  EXPECT_EQ(processor.state.LanguageFile, "GERMAN.LNG");
  std::string line = "#^WDAY, #^DAY. #^MONTH #^4YEAR (#^3WDAY #^3MONTH) #^12HR #^AMPM";
  ExpandMacros(processor, line);
  EXPECT_EQ(line, "Donnerstag, 5. Dezember 1996 (Do Dez) 3 nachm.");
  EXPECT_TRUE(fp.kit.reported.empty());
}

TEST_F(DateTimeTest, UnreadableLanguageFileKeepsTheNamesAndIsReported) {
  fp.fs.Put("VELNOR2/SHORT.LNG", "Januar\r\nFebruar\r\n");
  SetReply("5-Dec-96", "");
  // A file with two of the forty lines, a name written after a blank, and no name at all.
  for (const char* line : {"#LANGSHORT.LNG", "#LANG GERMAN.LNG", "#LANG"}) {
    fp.kit.reported.clear();
    LoadLanguage(processor, line);
    EXPECT_EQ(Format("MONTH"), "December") << line;
    ASSERT_EQ(fp.kit.reported.size(), 6u) << line;
    EXPECT_EQ(fp.kit.reported[0], "Sorry!  I cannot access the file");
    // Dropping the five characters of "#LANG" leaves the name as written, including a leading
    // blank, or an empty line when none was given.
    EXPECT_EQ(fp.kit.reported[1], std::string(line).substr(5));
  }
  EXPECT_EQ(fp.kit.reported[3], "(Searched in VELNOR2\\)");
}

}  // namespace
}  // namespace velnor
