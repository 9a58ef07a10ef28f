#include "templates/template_processor.h"

#include "engine/header_line.h"
#include "templates/template_test_fixture.h"

namespace velnor {
namespace {

/// Lines through `TemplateStep` alone: what goes on to the engine.
class TemplateStepTest : public TemplateTest {
 protected:
  std::vector<std::string> Step(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (std::string line : lines)
      if (!TemplateStep(processor, line, Facts())) out.push_back(line);
    return out;
  }
  using Lines = std::vector<std::string>;
};

TEST_F(TemplateStepTest, IgnoreStateAndTheDollar) {
  processor.state.MacroValues[5] = "Joe";
  EXPECT_EQ(Step({"##IGNORE", "#FROM", "$##NORMAL", "$$x", "##NORMAL", "#FROM", "$#FROM"}),
            (Lines{"#FROM", "##NORMAL", "$x", "Joe", "$Joe"}));
}

TEST_F(TemplateStepTest, SkipStateDropsEverythingButConditionLines) {
  fp.fs.Put("VELNOR2/X.TXT", "inserted\r\n");
  EXPECT_EQ(Step({"##TRASH", "#INCLUDE X.TXT", "text", "##normal", "##NORMAL ", "more", "##NORMAL",
                  "back"}),
            (Lines{"back"}));
  EXPECT_EQ(fp.fs.Get("temp2"), "");
}

TEST_F(TemplateStepTest, ReplyAndNewOnly) {
  for (bool reply : {false, true}) {
    processor.state.IsReply = reply;
    Lines expect = reply ? Lines{"in a reply", "always"} : Lines{"in a new message", "always"};
    EXPECT_EQ(Step({"##REPLYONLY", "in a reply", "##NEWONLY", "in a new message", "##NORMAL",
                    "always", "## just a comment"}),
              expect)
        << reply;
  }
}

TEST_F(TemplateStepTest, IfOnlyLists) {
  auto& t = processor.state;
  t.MacroValues[5] = "Joe Bloggs";
  t.MacroValues[4] = "Jane";
  struct Case {
    int before;
    bool reply;
    const char* directive;
    int after;
  } cases[] = {
      {kSkip, true, "##IFONLY ISREPLY", kSkip},  // reply conditions alone change nothing
      {kNormal, false, "##IFONLY ISREPLY", kSkip},
      {kIgnore, true, "##IFONLY REPLYONLY", kIgnore},
      {kNormal, true, "##IFONLY NEWONLY", kSkip},
      {kSkip, true, "##IFONLY ISREPLY & #FROM = #FROM", kNormal},
      {kSkip, false, "##IFONLY ISREPLY & #FROM = #FROM", kSkip},
      {kSkip, false, "##IFONLY #FROM = joe bloggs", kNormal},  // values keep their case
      {kNormal, false, "##IFONLY #FROM <> Joe Bloggs", kSkip},
      {kNormal, false, "##IFONLY #TO <> Joe Bloggs & #TO=JANE", kNormal},
      {kNormal, false, "##ifonly #TO<=JANE", kSkip},  // "=" first: "JANE<" against "JANE"
      {kSkip, false, "##IFONLY #TO=", kSkip},
      {kSkip, false, "##IFONLY x = X", kNormal},
  };
  for (const auto& c : cases) {
    t.TemplateState = c.before;
    t.IsReply = c.reply;
    Step({c.directive});
    EXPECT_EQ(t.TemplateState, c.after) << c.directive;
  }
  EXPECT_TRUE(fp.kit.reported.empty());
}

TEST_F(TemplateStepTest, UnknownConditionIsReportedAndCountsAsTrue) {
  processor.state.TemplateState = kIgnore;
  Step({"##IFONLY SOMETHING & isreply"});
  EXPECT_EQ(processor.state.TemplateState, kIgnore);
  // One box a line, for its first condition not understood: a received line
  // of thousands of them must not ask for thousands of keys.
  EXPECT_EQ(fp.kit.reported, (Lines{"Urgle!  Cannot understand", "SOMETHING", "in",
                                    "##IFONLY SOMETHING & isreply"}));
  fp.kit.reported.clear();
  Step({"##IFONLY x = x" + std::string(5000, '&') + " & ISREPLY"});
  EXPECT_EQ(fp.kit.reported.size(), 4u);
  EXPECT_EQ(fp.kit.reported[1], "");
  EXPECT_EQ(processor.state.TemplateState, kSkip);
}

TEST_F(TemplateStepTest, ComparisonSidesAreNeverDirectives) {
  fp.fs.Put("VELNOR2/X.TXT", "secret\r\n");
  Step({"##IFONLY #INCLUDE X.TXT = #INCLUDE X.TXT", "##IFONLY ##TRASH = ##TRASH"});
  EXPECT_EQ(processor.state.TemplateState, kNormal);
  EXPECT_EQ(fp.fs.Get("temp2"), "");
}

TEST_F(TemplateStepTest, DirectiveWordsAreCaseSensitive) {
  processor.state.MacroValues[4] = "Jane";
  EXPECT_EQ(Step({"#include x", "#tagline", "#lang x", "#TOm"}),
            (Lines{"#include x", "#tagline", "#lang x", "Janem"}));
  EXPECT_TRUE(fp.kit.reported.empty());
}

TEST_F(TemplateStepTest, QuotedLinesAreNeverDirectives) {
  // Received text must not make the reply carry a file from this disk, nor
  // switch the template: a quoted "##TRASH" would drop the rest of the reply.
  fp.fs.Put("VELNOR2/SECRET.TXT", "secret\r\n");
  fp.fs.Put("VELNOR2/TAGLINES", "head\r\ntag\r\n");
  fp.fs.Put("VELNOR2/GERMAN.LNG", std::string(40 * 3, 'x'));
  processor.state.MacroValues[5] = "Joe";
  State().InQuote = true;
  EXPECT_EQ(Step({"#INCLUDE SECRET.TXT #FROM", "#INSERT_RANDOM", "SECRET.TXT", "#ENDINSERT",
                  "#LANGGERMAN.LNG", "#TAGLINE", "##TRASH", "kept", "##IGNORE", "##NEWONLY",
                  "##IFONLY #FROM = X"}),
            (Lines{"#INCLUDE SECRET.TXT Joe", "#INSERT_RANDOM", "SECRET.TXT", "#ENDINSERT",
                   "#LANGGERMAN.LNG", "#TAGLINE", "##TRASH", "kept", "##IGNORE", "##NEWONLY",
                   "##IFONLY Joe = X"}));
  EXPECT_EQ(processor.state.TemplateState, kNormal);
  EXPECT_EQ(fp.fs.Get("temp2"), "");
  EXPECT_EQ(processor.state.LanguageFile, "");
  EXPECT_TRUE(fp.kit.reported.empty());
}

TEST_F(TemplateStepTest, AStateSetBeforeTheQuoteHoldsInsideIt) {
  processor.state.MacroValues[5] = "Joe";
  auto quoted = [&](const Lines& lines) {
    State().InQuote = true;
    Lines out = Step(lines);
    State().InQuote = false;
    return out;
  };
  Step({"##IGNORE"});
  EXPECT_EQ(quoted({"#FROM", "##NORMAL", "$x"}), (Lines{"#FROM", "##NORMAL", "x"}));
  Step({"##TRASH"});
  EXPECT_EQ(quoted({"#FROM", "##NORMAL", "text"}), Lines{});
  EXPECT_EQ(Step({"##NORMAL", "#FROM"}), (Lines{"Joe"}));
}

TEST_F(TemplateStepTest, AQuotedTrashLineLosesNothing) {
  // The quoted "##" lines are kept or rejected as any quoted line.
  ctx.rejects[0] = "##IGNORE";
  const std::string header(kQuoteHeaderLine);
  Feed({"~OF John Q Public ~FR Jane Doe", "Hello #OFROM,", header, "Are we on for lunch?",
        "##TRASH", "See you there.", "##IGNORE", header, "Yes, see you, #OFROM.", "#FROM"});
  Lines reply = {"Hello John Q Public,", "JQP> Are we on for lunch?",    "JQP> ##TRASH",
                 "JQP> See you there.",  "Yes, see you, John Q Public.", "Jane Doe"};
  EXPECT_EQ(Output(), reply);
  reply.insert(reply.begin() + 4, "JQP> ##IGNORE");
  EXPECT_EQ(SplitLines(fp.fs.Get("TM.NRJ")), reply);
}

/// The lines a uuencoder writes for the bytes, with a backquote for zero.
std::vector<std::string> Uuencode(const std::string& name, const std::string& bytes) {
  auto code = [](unsigned six) { return static_cast<char>(six ? ' ' + six : '`'); };
  std::vector<std::string> lines = {"begin 644 " + name};
  for (size_t at = 0; at < bytes.size(); at += 45) {
    const std::string part = bytes.substr(at, 45);
    std::string line(1, code(static_cast<unsigned>(part.size())));
    for (size_t i = 0; i < part.size(); i += 3) {
      unsigned b[3] = {};
      for (size_t k = 0; k < 3 && i + k < part.size(); ++k)
        b[k] = static_cast<unsigned char>(part[i + k]);
      line += code(b[0] >> 2);
      line += code((b[0] & 3) << 4 | b[1] >> 4);
      line += code((b[1] & 15) << 2 | b[2] >> 6);
      line += code(b[2] & 63);
    }
    lines.push_back(line);
  }
  lines.push_back("`");
  lines.push_back("end");
  return lines;
}

TEST_F(TemplateStepTest, UuencodedDataIsNoTemplateText) {
  // "#", "^", "&" and "$" are code characters: "#TO" in an attached or
  // inserted file must not become a name, a line "##..." must not vanish, a
  // ">" near the start is no quote mark. The three bytes 15 75 195 read
  // "#TO#"; the byte 120 at the start of a line reads ">".
  std::string file;
  for (unsigned x = 12345; file.size() < 318;) {
    x = (x * 1103515245 + 12345) & 0x7fffffff;
    file.push_back(static_cast<char>(x >> 16));
  }
  file.replace(0, 3, "\x0F\x4B\xC3");
  file[45] = '\x78';
  file.replace(315, 3, "\x0F\x4B\xC3");
  const Lines code = Uuencode("f.bin", file);
  ASSERT_EQ(code[1].substr(0, 4), "M#TO");
  ASSERT_EQ(code[2].substr(0, 2), "M>");
  ASSERT_EQ(code[8], "##TO#");
  Lines around = {"Dear #TO,"};
  around.insert(around.end(), code.begin(), code.end());
  around.push_back("#TO");
  Lines expect = code;
  expect.insert(expect.begin(), "Dear Jane,");
  expect.push_back("Jane");

  const std::string data = "&#TO##TO#";  // the bytes 15 75 195 twice
  const std::string header(kQuoteHeaderLine);
  fp.fs.Put("VELNOR2/SIG.TXT", "-- #TO\r\n");
  const struct Case {
    const char* name;
    Lines in;
    Lines out;
    int state = kNormal;
    bool post_edit = false;
  } cases[] = {
      {"a real file", around, expect},
      {"a real file after the edit", around, expect, kNormal, true},
      {"leading blanks",
       {"  begin 644 f.zip", "  " + data, "  end", "#TO"},
       {"  begin 644 f.zip", "  " + data, "  end", "Jane"}},
      {"trailing blanks",
       {"begin 644 f.zip  ", data + "  ", "end ", "#TO"},
       {"begin 644 f.zip", data, "end", "Jane"}},
      {"never closed",
       {"begin 644 is how a uuencoded file starts, I wrote.", "Dear #OFROM, see you.", data,
        "#INCLUDE SIG.TXT"},
       {"begin 644 is how a uuencoded file starts, I wrote.", "Dear John, see you.", data,
        "-- Jane"}},
      {"closed by the quoted block",
       {"begin 644 f.zip", data, header, data, header, data},
       {"begin 644 f.zip", data, "JQP> &Jane#Jane#", "&Jane#Jane#"}},
      {"ignore state",
       {"begin 644 f.zip", "$#TO##P``", "end"},
       {"begin 644 f.zip", "$#TO##P``", "end"},
       kIgnore},
      {"skip state", {"begin 644 f.zip", data, "end", "##NORMAL", "#TO"}, {"Jane"}, kSkip},
  };
  for (const Case& c : cases) {
    ResetEngine();
    post_edit = c.post_edit;
    State().QuoteInitials = "JQP";
    processor.state.TemplateState = c.state;
    processor.state.MacroValues[4] = "Jane";
    processor.state.MacroValues[10] = "John";
    ctx.files.OpenWrite(2, "temp2");
    Feed(c.in);
    EXPECT_EQ(Output(), c.out) << c.name;
  }
}

TEST_F(TemplateStepTest, AfterTheEditNoLineIsADirective) {
  // The edited reply holds quoted text and received header values, wrapped
  // anywhere: a subject can put "#INCLUDE ..." or "##TRASH" at the start of a
  // line, and a block quoted without initials reads "##> ...". After the edit
  // such lines stay text; only macros are expanded.
  fp.fs.Put("VELNOR2/SECRET.TXT", "secret\r\n");
  fp.fs.Put("VELNOR2/TAGLINES", "head\r\ntag\r\n");
  processor.state.MacroValues[5] = "Joe";
  post_edit = true;
  Lines lines = {"Hello,"};
  for (const char* text :
       {"##> Are we on for lunch?", "##TRASH", "## note", "##IGNORE", "$1", "#INCLUDE SECRET.TXT",
        "#INSERT_RANDOM", "SECRET.TXT", "#ENDINSERT", "#LANGSECRET.TXT", "#TAGLINE", "#FROM"}) {
    lines.push_back("");  // each its own paragraph
    lines.push_back(text);
  }
  Feed(lines);
  Lines expect = lines;
  expect.back() = "Joe";
  EXPECT_EQ(Output(), expect);
  EXPECT_EQ(processor.state.TemplateState, kNormal);
  EXPECT_EQ(processor.state.LanguageFile, "");
  EXPECT_TRUE(fp.kit.reported.empty());

  // A postscript file, read as the current input, is the user's own.
  fp.fs.Put("VELNOR2/SIG.TXT", "Joe's signature\r\n");
  fp.fs.Put("PS.TXT", "#INCLUDE SIG.TXT\r\n##TRASH\r\n");
  ASSERT_TRUE(ctx.files.OpenRead(6, "PS.TXT"));
  processor.state.CurrentInput = 6;
  std::string line;
  while (ctx.files.ReadLine(6, line)) engine().Take(line, LineOrigin::kInsertedFile);
  engine().WriteNote("", "", 0);
  expect.push_back("Joe's signature");
  EXPECT_EQ(Output(), expect);
  EXPECT_EQ(processor.state.TemplateState, kSkip);
}

}  // namespace
}  // namespace velnor
