/*
 * Reflows a mail or news draft, either as a filter or around an editor session. ReadStreamConfig
 * gathers the settings or an error, ParseStreamRequest lays the command line over them, and
 * SettleDraftCharset picks the character set once the draft has been read; both modes take these
 * steps before they reflow. On an error the filter passes its input through unchanged, while the
 * edit mode holds a copy of the original until it is settled which text stays. Files and streams
 * are reached through StreamFiles, the editor and the question about quotes through EditServices.
 */
#include "driver/stream_modes.h"

#include <algorithm>
#include <charconv>

#include "config/configuration_file.h"
#include "config/defaults.h"
#include "postedit/quote_check.h"
#include "text/chrs_kludge.h"
#include "text/transcode.h"
#include "text/utf8.h"

namespace velnor {

namespace {

// Used when there are no settings from a file; the help text repeats the value by hand.
constexpr int kFilterLookLevel = 6;
constexpr int kLargest = 32767;

// Takes a number only if the whole text is one: "72x" leaves a rest, "" and "+5" do not parse, and
// "40000" is above kLargest. On failure err is set and value keeps what it had.
bool ParseNumber(const std::string& name, const std::string& text, int lowest, int& value,
                 std::string& err) {
  int n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n < lowest || n > kLargest) {
    err = "the value of " + name + " must be a number from " + std::to_string(lowest) + " to " +
          std::to_string(kLargest) + ": " + text;
    return false;
  }
  value = n;
  return true;
}

/// The bytes hold a NUL: not a text an editor would hand over.
bool LooksLikeText(const std::string& bytes) {
  // True when no NUL is found, so empty input passes.
  return bytes.find('\0') == std::string::npos;
}

void Complain(platform::StreamFiles& io, const std::string& message) {
  io.WriteError("velnor2: " + message + "\n");
}

}  // namespace

// Ends in one of three states: neither settings nor error, which sends ParseStreamRequest to the
// first-run defaults; an error without settings; or settings without an error.
StreamConfig ReadStreamConfig(RunContext& ctx) {
  StreamConfig config;
  std::optional<std::string> unreadable = UnreadableConfiguration(ctx);
  if (!unreadable) return config;
  config.error = *unreadable;
  ConfigNotes notes;  // read without a message box
  // Each check runs only while error is still empty. The first reason is therefore the one kept,
  // and settings are handed over only when all checks have passed.
  if (config.error.empty() && !ReadConfigurationFile(ctx, &notes)) config.error = "cannot be read";
  if (config.error.empty() && ctx.files.failure()) config.error = ctx.files.failure()->reason;
  if (config.error.empty()) config.settings = ctx.settings;
  return config;
}

// Written by hand, unlike an option list made from a table: an option or default changed in
// ParseStreamRequest has to be changed here too.
std::string StreamModesHelp() {
  return "Usage: velnor2 --filter [OPTIONS] [FILE|-]\n"
         "       velnor2 --edit [OPTIONS] [--editor CMD] FILE\n"
         "\n"
         "--filter re-wraps a mail or news draft (or part of one) from FILE or standard\n"
         "input to standard output: quotes of both kinds (\"> \", \"JQP> \") keep their\n"
         "prefix on every line, over-deep quotes and quoted signatures go, patches,\n"
         "code, tables and lists stay as they are. On an error the input comes out\n"
         "unchanged (exit 64 usage, 65 not text, 74 input or output).\n"
         "--edit does the same to FILE in place, starts $VISUAL or $EDITOR on it, puts\n"
         "the original back when the editor did not save, and after a save checks the\n"
         "quoted share (MaxQuote) and re-wraps the text again (PostScan).\n"
         "\n"
         "  -w, --margin N      widest line (default: Margin of VELNOR.CFG, else 72)\n"
         "      --phazer N      drop quotes this deep (default 4; 0 keeps all)\n"
         "      --look N        quote marks start within N characters (default 6)\n"
         "      --style STYLE   usenet or fido: how --quote marks lines (default fido)\n"
         "      --quote NAME    quote the whole input as a message by NAME\n"
         "      --charset SET   the draft's set: UTF-8, CP437, CP850, CP866, KOI8-R,\n"
         "                      LATIN-1 or AUTO (its CHRS line) (default: Charset of\n"
         "                      VELNOR.CFG; else UTF-8 if it all is, else bytes)\n"
         "      --editor CMD    the editor for --edit (default $VISUAL, $EDITOR, vi)\n"
         "  -h, --help          show this text and end\n"
         "\n"
         "VELNOR.CFG in the current folder, when there is one, gives the defaults.\n";
}

// Fills the request from the settings first and then lets the arguments override them from left to
// right, so the last of a repeated option counts. It stops at the first bad argument with err set,
// and the request then holds what was taken in up to that point.
bool ParseStreamRequest(const std::vector<std::string>& args, const std::optional<Settings>& file,
                        bool edit, StreamRequest& request, std::string& err) {
  Settings s;
  if (file) {
    s = *file;
  } else {
    ApplyFirstRunDefaults(s, kTerMail3);
    s.LookLevel = kFilterLookLevel;
  }
  ReflowOptions& o = request.reflow;
  // Values from the settings do not go through ParseNumber, so they are brought into range here: a
  // Margin of 0 becomes 1, a Phazer of -1 becomes 0.
  o.margin = std::max(s.Margin, 1);
  o.text_margin = std::max(s.TemplateMargin, 1);
  o.look_level = std::max(s.LookLevel, 0);
  o.phazer = std::max(s.Phazer, 0);
  request.max_quote = s.MaxQuote;
  request.post_scan = s.PostScan;
  // The default set says nothing of a draft: its bytes are the guide then.
  if (const auto set = text::ParseCharsetSetting(s.Charset);
      set && (set->automatic || set->charset != text::Charset::kCp437))
    request.charset = set;

  bool have_file = false;
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" is a file name, standing for standard input, and after "--" so is anything else,
    // even "-w".
    if (options_done || arg == "-" || !arg.starts_with("-")) {
      if (have_file) {
        err = "more than one file: " + arg;
        return false;
      }
      // The edit mode keeps a copy beside the file and replaces it, which needs a path.
      if (edit && arg == "-") {
        err = "--edit needs a file, not standard input";
        return false;
      }
      request.file = arg;
      have_file = true;
      continue;
    }
    if (arg == "--") {
      options_done = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      request.help = true;
      // Returns at once: later arguments are not looked at, and --edit --help needs no file. A bad
      // argument before it has already failed.
      return true;
    }
    // "--name=value", "--name value", "-wN" and "-w N".
    std::string name = arg;
    std::optional<std::string> value;
    // Splits at the first "=" and only for long names: "--quote=a=b" gives the value "a=b". "-w60"
    // gives "60", but "-w=60" gives "=60", which ParseNumber refuses.
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    } else if (arg.starts_with("-w") && arg.size() > 2) {
      name = "-w";
      value = arg.substr(2);
    }
    const bool known = name == "-w" || name == "--margin" || name == "--phazer" ||
                       name == "--look" || name == "--style" || name == "--quote" ||
                       name == "--charset" || (edit && name == "--editor");
    if (!known) {
      err = "unknown option " + arg;
      return false;
    }
    if (!value) {
      if (i + 1 >= args.size()) {
        err = "option " + name + " needs a value";
        return false;
      }
      // The next argument is taken whatever it looks like, so "--quote --look" quotes by the name
      // "--look". Moving i on keeps the loop from reading the value as an argument of its own.
      value = args[++i];
    }
    if (name == "-w" || name == "--margin") {
      if (!ParseNumber(name, *value, 1, o.margin, err)) return false;
      // One option sets both widths; otherwise the TemplateMargin of the settings would still hold
      // for the text.
      o.text_margin = o.margin;
    } else if (name == "--phazer") {
      if (!ParseNumber(name, *value, 0, o.phazer, err)) return false;
    } else if (name == "--look") {
      if (!ParseNumber(name, *value, 0, o.look_level, err)) return false;
    } else if (name == "--style") {
      if (*value == "usenet") {
        o.style = QuoteStyle::kUsenet;
      } else if (*value == "fido") {
        o.style = QuoteStyle::kFido;
      } else {
        err = "--style takes usenet or fido, not " + *value;
        return false;
      }
    } else if (name == "--quote") {
      o.quote = true;
      o.quote_name = *value;
    } else if (name == "--charset") {
      // An unknown name leaves the charset empty, which is what the test below relies on.
      request.charset = text::ParseCharsetSetting(*value);
      if (!request.charset) {
        err = "--charset takes AUTO or one of the sets";
        for (const text::Charset set : text::kCharsets)
          err += std::string(set == text::kCharsets.front() ? " " : ", ") +
                 std::string(text::CharsetName(set));
        err += ", not " + *value;
        return false;
      }
    } else {
      // Only --editor is left here, because the test for known names has turned away everything
      // else. A name added to that test needs its own branch above.
      request.editor = *value;
    }
  }
  if (edit && !have_file) {
    err = "--edit needs the file to edit";
    return false;
  }
  return true;
}

// Without a requested set o.charset is left alone; a named set is taken as it is; AUTO searches
// the draft for its CHRS line and may find none. This has to run before the reflow, and a name for
// --quote that is not plain ASCII is then recoded to an eight-bit set, so that the prefix and the
// draft share one encoding.
void SettleDraftCharset(StreamRequest& request, std::string_view draft) {
  ReflowOptions& o = request.reflow;
  if (!request.charset) return;
  if (!request.charset->automatic) {
    o.charset = request.charset->charset;
  } else {
    // Goes line by line and stops as soon as a set is found, so the first one counts. The min
    // turns "no newline found" into the end of the draft, which lets a last line without a newline
    // be read too.
    for (size_t pos = 0; pos < draft.size() && !o.charset;) {
      const size_t end = std::min(draft.find('\n', pos), draft.size());
      if (const auto kludge = text::ReadChrsKludge(draft.substr(pos, end - pos)); kludge)
        o.charset = kludge->charset;
      pos = end + 1;
    }
  }
  // A name from the command line comes in the terminal's UTF-8.
  if (o.charset && text::IsEightBit(*o.charset) && text::IsValidUtf8(o.quote_name) &&
      !text::IsAscii(o.quote_name))
    o.quote_name = text::EncodeText(o.quote_name, *o.charset).bytes;
}

// The exit code is settled before anything goes to standard output: a code other than 0 means the
// input is copied, 0 means it is reflowed. Complaints go to the error stream and never mix with
// the text.
int RunFilterMode(const std::vector<std::string>& args, const StreamConfig& config,
                  platform::StreamFiles& io) {
  StreamRequest request;
  std::string usage;
  const bool parsed = ParseStreamRequest(args, config.settings, false, request, usage);
  if (parsed && request.help) {
    std::string err;
    if (io.WriteOut(StreamModesHelp(), &err)) return 0;
    Complain(io, "standard output: " + err);
    return kExitInputOutput;
  }

  // The input first: whatever goes wrong after, it comes out unchanged.
  std::string input, err;
  const std::string source = request.file == "-" ? "standard input" : request.file;
  // Read even when the arguments were wrong, since the input must still come out. If reading fails
  // as well, both complaints are made and the usage code wins.
  if (!io.ReadAll(request.file, input, &err)) {
    if (!parsed) Complain(io, usage);
    Complain(io, source + ": " + err);
    return parsed ? kExitInputOutput : kExitUsage;
  }
  int code = 0;
  // The order decides which complaint is made when several apply: usage, then settings, then the
  // input itself.
  if (!parsed) {
    Complain(io, usage);
    code = kExitUsage;
  } else if (!config.error.empty()) {
    Complain(io, std::string(kConfigFileName) + ": " + config.error);
    code = kExitInputOutput;
  } else if (!LooksLikeText(input)) {
    Complain(io, source + ": holds NUL bytes, which no text has");
    code = kExitBadData;
  }
  // From here on nothing fails but the writing.
  bool written = true;
  if (code != 0) {
    written = io.WriteOut(input, &err);
  } else {
    SettleDraftCharset(request, input);
    // The result arrives in pieces. After a failed write the && skips the later ones, so err keeps
    // the first reason and no piece follows a gap.
    ReflowTo(input, request.reflow,
             [&](std::string_view piece) { written = written && io.WriteOut(piece, &err); });
  }
  if (!written) {
    Complain(io, "standard output: " + err);
    // A failed write replaces whatever code was set before, because the caller has not received
    // its text.
    return kExitInputOutput;
  }
  return code;
}

namespace {

/// The quote check's counts over every line of the text below its header
/// block (as a reader with edit_headers writes it), which is no one's text.
QuoteCount CountQuotes(std::string_view text, int look_level) {
  QuoteCount count;
  size_t pos = HeaderBlockSize(text);
  while (pos < text.size()) {
    size_t stop = std::min(text.find_first_of("\r\n", pos), text.size());
    CountQuoteLine(count, text.substr(pos, stop - pos), look_level);
    // Takes "\r\n" as one line end: in "a\r\nb" stop moves from 1 to 2 and the next line starts at
    // 3. Without this an empty line would be counted in between and would change the totals. A
    // lone "\r" or "\n" ends a line as well.
    if (stop < text.size() && text[stop] == '\r' && stop + 1 < text.size() &&
        text[stop + 1] == '\n')
      ++stop;
    pos = stop + 1;
  }
  return count;
}

}  // namespace

// Keeps a copy, writes the reflowed text, marks it, and runs the editor until the text is accepted
// or given up. Two rules hold for each way out: once the copy exists, either drop_copy or put_back
// is called, not both, and once mark has succeeded, unmark is called. A new return in between has
// to do the same.
int RunEditMode(const std::vector<std::string>& args, const StreamConfig& config,
                platform::StreamFiles& io, const EditServices& services) {
  StreamRequest request;
  std::string err;
  if (!ParseStreamRequest(args, config.settings, true, request, err)) {
    Complain(io, err);
    return kExitFailure;
  }
  if (request.help) return io.WriteOut(StreamModesHelp(), &err) ? kExitOk : kExitFailure;
  if (!config.error.empty()) {
    Complain(io, std::string(kConfigFileName) + ": " + config.error);
    return kExitFailure;
  }
  const std::string& path = request.file;
  std::string original;
  if (!io.ReadAll(path, original, &err)) {
    Complain(io, path + ": " + err);
    return kExitFailure;
  }
  if (!LooksLikeText(original)) {
    Complain(io, path + ": holds NUL bytes, which no text has; it is left as it was");
    return kExitFailure;
  }

  // Settled once, from the original; the re-wrap after the edit copies these options and so works
  // in the same set.
  SettleDraftCharset(request, original);

  // The original stays beside the file until the end, so that a run that
  // stops anywhere can put it back.
  std::optional<std::string> kept = io.KeepBeside(path, &err);
  if (!kept) {
    Complain(io, "unable to keep a copy of " + path + ": " + err + "; it is left as it was");
    return kExitFailure;
  }
  auto drop_copy = [&] {
    std::string why;
    // A copy that cannot be deleted is reported but does not change the exit code.
    if (!io.Remove(*kept, &why)) Complain(io, "unable to delete " + *kept + ": " + why);
  };
  // Puts the mail reader's file back, its times and all; the failure to
  // report comes first.
  auto put_back = [&](const std::string& failure) {
    std::string why;
    if (!failure.empty()) Complain(io, failure);
    // The rename moves the copy onto the path, so there is nothing left to drop afterwards. If it
    // fails, the copy stays and the message names it. An empty failure text makes a successful
    // return silent.
    if (io.RenameOver(*kept, path, &why)) {
      if (!failure.empty()) Complain(io, path + " is as the mail reader wrote it");
      return;
    }
    Complain(io, "unable to put " + path + " back: " + why + "; the original is " + *kept);
  };

  // Written anew even when nothing changed: the name then leads to a file of
  // its own, so that an editor writing in place never writes into the kept
  // original, which may be a second link to the same file.
  const std::string processed = Reflow(original, request.reflow);
  if (!io.Replace(path, processed, &err)) {
    // The path still holds the original here, so the copy is dropped and not put back.
    drop_copy();
    Complain(io, "unable to write " + path + ": " + err + "; it is left as it was");
    return kExitFailure;
  }
  // Has to come after Replace and before the editor: the mark is there to tell a save, and the
  // program's own write must not pass for one.
  if (!services.mark(path, err)) {
    put_back("unable to mark " + path + " to tell a save: " + err);
    return kExitFailure;
  }

  // The --editor option goes before the environment's editor, and vi is used when both are empty.
  std::string editor = !request.editor.empty()                ? request.editor
                       : !services.environment_editor.empty() ? services.environment_editor
                                                              : "vi";
  // services.stopped may be empty; the run then counts as not stopped.
  auto stopped = [&] { return services.stopped && services.stopped(); };
  std::string edited;
  // Goes round again only for answer 1. By then the user has saved at least once, which is why a
  // stop in a later round keeps the file, while one in the first round puts the original back.
  for (bool first = true;; first = false) {
    if (stopped()) {
      if (!first) break;  // edit again: what was saved stands
      services.unmark(path);
      put_back("stopped before the editor started");
      return kExitFailure;
    }
    const int status = services.run_editor(editor, path, err);
    // Above 128 a signal ended the editor (as a shell tells it): a terminal
    // that hung up, a kill. What it saved before is kept.
    const bool by_signal = status > 128;
    // Status 143 is told as signal 15. Status 128 is not above the limit and is handled below as
    // an ordinary failure.
    const std::string ending =
        by_signal ? "the editor " + editor + " was ended by signal " + std::to_string(status - 128)
                  : "";
    // saved() is not asked on this way out: an editor that did not start, or that ended with a
    // status from 1 to 128, brings the original back.
    if (status < 0 || (status != 0 && !by_signal)) {
      services.unmark(path);
      put_back(status < 0
                   ? "unable to start the editor " + editor + ": " + err
                   : "the editor " + editor + " ended with exit status " + std::to_string(status));
      return kExitFailure;
    }
    if (!services.saved(path)) {
      // Left without saving: the reader finds its file unmodified.
      services.unmark(path);
      // After a normal exit, ending is empty, so the original returns without a word and the run
      // counts as done. After a signal it is reported and the run fails.
      put_back(ending);
      return by_signal ? kExitFailure : kExitOk;
    }
    if (by_signal) Complain(io, ending + "; " + path + " keeps the text it saved");
    edited.clear();
    if (!io.ReadAll(path, edited, &err)) {
      services.unmark(path);
      drop_copy();
      Complain(io, path + ": " + err);
      return kExitFailure;
    }
    const QuoteCount count = CountQuotes(edited, request.reflow.look_level);
    // With no line counted there is no share to work out, so the question is skipped.
    if (count.total == 0) break;
    const std::int64_t tenths = QuoteShareTenths(count);
    // Compares in tenths: with max_quote 50 a share of 499 passes, while 500 brings the question,
    // as the limit itself is already too much. The wider type keeps the product from overflowing.
    if (static_cast<std::int64_t>(request.max_quote) * 10 > tenths) break;
    // With no one to ask (or the terminal gone while asking), the save stands.
    if (stopped()) break;
    const int answer = services.ask(tenths, request.max_quote);
    if (stopped()) break;
    if (answer == 1) continue;
    // Answer 3 gives up the edit and brings back the original, which is a normal end. Answers
    // other than 1 and 3 keep the saved text and go on to the re-wrap.
    if (answer == 3) {
      services.unmark(path);
      put_back("");
      return kExitOk;
    }
    break;
  }
  services.unmark(path);

  // After the edit every line is the writer's choice: nothing is dropped.
  int code = kExitOk;
  if (request.post_scan) {
    ReflowOptions after = request.reflow;
    // The saved text already carries the marks that --quote added; left on, the option would quote
    // the whole text a second time, the writer's own lines included.
    after.quote = false;
    after.drop_quotes = false;
    after.phazer = 0;
    const std::string rewrapped = Reflow(edited, after);
    // Writes only when the re-wrap changed something. A failed write leaves the saved text in
    // place and makes the run fail, but the copy is still dropped below.
    if (rewrapped != edited && !io.Replace(path, rewrapped, &err)) {
      Complain(io, "unable to write " + path + ": " + err + "; it holds the text as saved");
      code = kExitFailure;
    }
  }
  // From here the edited text is the one that stays, so the original is no longer needed.
  drop_copy();
  return code;
}

}  // namespace velnor
