// Throughput of the quote re-formatting engine over real files: a realistic
// 20 MB reply and a single 5 MB line, read and written through the POSIX file
// system as a processing run does, with a headless window kit.
//
//   engine_bench                       run the benchmarks
//   engine_bench --write-reply F MB    write the realistic reply of MB megabytes to F
//   engine_bench --write-long-words F MB   the same reply, written with longer words
//   engine_bench --write-line F MB     write one line of MB megabytes to F
//   engine_bench --write-utf8-reply F MB   the realistic reply in UTF-8

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/run_context.h"
#include "core/settings.h"
#include "engine/engine.h"
#include "filter/reflow.h"
#include "platform/fakes/fake_services.h"
#include "platform/fakes/memory_file_system.h"
#include "platform/screen_kit.h"
#include "platform/system_services.h"

namespace {

/// A small fixed generator so that every run measures the same text.
class Lcg {
 public:
  std::uint32_t Next() { return state_ = state_ * 1664525u + 1013904223u; }
  int Below(int n) { return static_cast<int>((Next() >> 8) % static_cast<std::uint32_t>(n)); }

 private:
  std::uint32_t state_ = 12345;
};

const char* const kWords[] = {
    "the",     "modem",   "line",   "message", "reply",   "quote",    "point",  "system",
    "network", "node",    "echo",   "area",    "file",    "request",  "and",    "of",
    "to",      "is",      "it",     "that",    "was",     "for",      "with",   "on",
    "sysop",   "weekend", "works",  "again",   "finally", "packet",   "mailer", "tosser",
    "a",       "I",       "you",    "we",      "could",   "would",    "should", "never",
    "version", "driver",  "config", "setting", "margin",  "template", "origin", "about"};

/// Longer words (eight letters on average), for text with fewer places to
/// break a line.
const char* const kLongWords[] = {
    "network",  "message",   "problem",   "version",   "question", "another",  "computer",
    "software", "remember",  "probably",  "different", "together", "everyone", "discussion",
    "already",  "interface", "because",   "received",  "original", "exchange", "yourself",
    "outgoing", "incoming",  "moderator", "transfer",  "settings", "download", "thousand"};

/// Words of a UTF-8 reply: German, Russian, Chinese (two columns a
/// character) and emoji, with ASCII among them as such mail has.
const char* const kUtf8Words[] = {"Grüße",  "schön",  "Köln",      "Äpfel", "für",      "Straße",
                                  "привет", "Москва", "сообщение", "ответ", "сеть",     "узел",
                                  "我们",   "今天",   "北京",      "长城",  "👍🏽", "🎉",
                                  "🇩🇪",     "the",    "modem",     "and",   "echo",     "node"};

/// The word list a reply is written with.
struct Vocabulary {
  const char* const* words;
  int count;
};
constexpr Vocabulary kShort{kWords, static_cast<int>(std::size(kWords))};
constexpr Vocabulary kLong{kLongWords, static_cast<int>(std::size(kLongWords))};
constexpr Vocabulary kUtf8{kUtf8Words, static_cast<int>(std::size(kUtf8Words))};

std::string Words(Lcg& rng, int length, Vocabulary vocabulary = kShort) {
  std::string s;
  while (static_cast<int>(s.size()) < length) {
    if (!s.empty()) s.push_back(' ');
    s += vocabulary.words[rng.Below(vocabulary.count)];
  }
  if (rng.Below(4) == 0) s.push_back('.');
  return s;
}

const std::string kQuoteHeader(71, '-');

/// Quoted mail as TerMail hands it over: header fields, quoted blocks of the
/// answered message (about 40 % of the lines carry quote marks, some nested),
/// paragraphs of 40 to 110 characters, control lines, and the user's text.
std::string RealisticReply(std::size_t bytes, Vocabulary vocabulary = kShort) {
  Lcg rng;
  std::string out = "~ORG John Q Public\r\nHi John,\r\n\r\n";
  const char* const marks[] = {"AB> ", "AB> ", "> ", "AB> CD> ", " JD>> "};
  while (out.size() < bytes) {
    out += kQuoteHeader + "QUOTE-\r\n";
    for (int paragraph = 0; paragraph < 6; ++paragraph) {
      bool quoted = rng.Below(10) < 4;
      const char* mark = marks[rng.Below(static_cast<int>(std::size(marks)))];
      int lines = 2 + rng.Below(5);
      for (int i = 0; i < lines; ++i) {
        if (quoted) out += mark;
        out += Words(rng, 40 + rng.Below(71), vocabulary);
        out += "\r\n";
      }
      out += "\r\n";
    }
    out += "--- TerMail 4.0\r\n * Origin: The Modem Shack (1:234/567)\r\n";
    out += "SEEN-BY: 234/567 568\r\n@PATH: 234/567\r\n";
    out += kQuoteHeader + "QUOTE-\r\n";
    for (int i = 0; i < 8; ++i) out += Words(rng, 40 + rng.Below(71), vocabulary) + "\r\n";
    out += "\r\n";
  }
  return out;
}

std::string SingleLine(std::size_t bytes, Vocabulary vocabulary = kShort) {
  Lcg rng;
  std::string line;
  line.reserve(bytes + 16);
  while (line.size() < bytes) line += Words(rng, 60, vocabulary) + " ";
  return line + "\r\n";
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

/// The first-run settings and reject list, and the initials that the header
/// field would give (there is no template processor here to read it).
void UseDefaults(velnor::RunContext& ctx) {
  ctx.settings.Margin = 72;
  ctx.settings.TemplateMargin = 72;
  ctx.settings.LookLevel = 5;
  ctx.settings.Phazer = 4;
  ctx.settings.ForceBlank = true;
  const char* patterns[] = {"@",   "* Origin:", "- Origin:", "SEEN!BY", "-!-",
                            "...", ".!.",       "___",       "-=>"};
  for (int i = 0; i < 9; ++i) ctx.rejects[i] = patterns[i];
}

/// Writes the engine's lines to "temp2" and the complete output by number.
class FileSink final : public velnor::LineSink {
 public:
  explicit FileSink(velnor::RunContext& ctx) : ctx_(ctx) {}
  void Emit(std::string_view line, bool rejected) override {
    if (!rejected) ctx_.files.WriteLine(velnor::kWorkFile, line);
    ctx_.files.WriteLine(velnor::kCompleteFile, line);
  }

 private:
  velnor::RunContext& ctx_;
};

/// Every line of `next` through an engine of the run's settings, then the
/// final flush.
template <typename Next>
void RunLines(velnor::RunContext& ctx, Next next) {
  FileSink sink(ctx);
  velnor::EngineEvents events;
  velnor::Engine engine(velnor::EngineSettingsOf(ctx.settings, ctx.rejects, ctx.charset),
                        ctx.options, false, sink, events);
  engine.State().QuoteInitials = "JQP";
  std::string line;
  while (next(line)) engine.Take(line);
  engine.WriteNote("", "", 0);
}

/// One processing pass over `input` in `dir`, as the driver runs it.
std::int64_t RunEngine(const std::string& dir, velnor::text::Charset charset) {
  velnor::platform::SystemServices services;
  velnor::platform::ScreenKit kit(
      nullptr, [](std::string_view) {}, false);
  velnor::platform::Platform platform = services.With(kit);
  velnor::RunContext ctx(platform);
  UseDefaults(ctx);
  ctx.charset = charset;

  std::string err;
  if (!ctx.files.OpenRead(1, dir + "/TM.MSG", &err) ||
      !ctx.files.OpenWrite(2, dir + "/temp2", &err) ||
      !ctx.files.OpenWrite(3, dir + "/TM.NRJ", &err)) {
    std::fprintf(stderr, "engine_bench: %s\n", err.c_str());
    std::exit(1);
  }
  kit.StatusBox(velnor::platform::kStatusOpen, "Processing file...", 9, 0);
  RunLines(ctx, [&](std::string& line) { return ctx.files.ReadLine(1, line); });
  std::int64_t length = ctx.files.Length(1);
  ctx.files.CloseAll();
  if (ctx.files.failure()) {
    std::fprintf(stderr, "engine_bench: %s: %s\n", ctx.files.failure()->file.c_str(),
                 ctx.files.failure()->reason.c_str());
    std::exit(1);
  }
  return length;
}

void RunOver(benchmark::State& state, const std::string& input,
             velnor::text::Charset charset = velnor::text::Charset::kCp437) {
  std::string dir = (std::filesystem::temp_directory_path() / "velnor_engine_bench").string();
  std::filesystem::create_directories(dir);
  if (!WriteFile(dir + "/TM.MSG", input)) state.SkipWithError("cannot write the input");
  std::int64_t bytes = 0;
  for (auto _ : state) bytes += RunEngine(dir, charset);
  state.SetBytesProcessed(bytes);
  std::filesystem::remove_all(dir);
}

void BM_RealisticReply20MB(benchmark::State& state) {
  RunOver(state, RealisticReply(20u << 20));
}
BENCHMARK(BM_RealisticReply20MB)->Unit(benchmark::kMillisecond);

/// The same reply of the same size in UTF-8, measured by display columns and
/// cut between grapheme clusters: the goal is at most 1.5 times the time of
/// the code page 437 reply above.
void BM_RealisticReplyUtf8_20MB(benchmark::State& state) {
  RunOver(state, RealisticReply(20u << 20, kUtf8), velnor::text::Charset::kUtf8);
}
BENCHMARK(BM_RealisticReplyUtf8_20MB)->Unit(benchmark::kMillisecond);

void BM_SingleLine5MB(benchmark::State& state) {
  RunOver(state, SingleLine(5u << 20));
}
BENCHMARK(BM_SingleLine5MB)->Unit(benchmark::kMillisecond);

/// The same line in UTF-8: its cost grows with its length alone too.
void BM_SingleLineUtf8_5MB(benchmark::State& state) {
  RunOver(state, SingleLine(5u << 20, kUtf8), velnor::text::Charset::kUtf8);
}
BENCHMARK(BM_SingleLineUtf8_5MB)->Unit(benchmark::kMillisecond);

std::vector<std::string> LinesOf(const std::string& reply) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < reply.size();) {
    size_t end = reply.find("\r\n", at);
    lines.push_back(reply.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

/// The engine alone: lines already in memory, both outputs to the null
/// device; with `full_list`, every slot of the largest reject list holds a
/// long pattern that the quoted lines begin like.
void EngineOnly(benchmark::State& state, const std::string& reply, bool full_list) {
  const std::vector<std::string> lines = LinesOf(reply);
  for (auto _ : state) {
    velnor::platform::MemoryFileSystem fs;
    velnor::platform::FakeShell shell;
    velnor::platform::FakeShiftState shift;
    velnor::platform::FakeKeyStuffer stuffer;
    velnor::platform::FixedClock clock;
    velnor::platform::SequenceRandom random;
    velnor::platform::ScreenKit kit(
        nullptr, [](std::string_view) {}, false);
    velnor::platform::Platform platform{fs, shell, shift, stuffer, clock, random, kit};
    velnor::RunContext ctx(platform);
    UseDefaults(ctx);
    if (full_list) {
      ctx.rejects.Resize(32767);
      for (int i = 0; i <= 32767; ++i)
        ctx.rejects[i] = "AB> " + std::string(90, 'r') + std::to_string(i);
    }
    ctx.files.OpenWrite(2, "NUL");
    ctx.files.OpenWrite(3, "NUL");
    size_t next = 0;
    RunLines(ctx, [&](std::string& line) {
      if (next == lines.size()) return false;
      line = lines[next++];
      return true;
    });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}

/// The stream re-flow of --filter on the same reply as a draft, in memory.
void BM_Filter20MB(benchmark::State& state) {
  const std::string draft = RealisticReply(20u << 20);
  for (auto _ : state) benchmark::DoNotOptimize(velnor::Reflow(draft, velnor::ReflowOptions{}));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * draft.size()));
}
BENCHMARK(BM_Filter20MB)->Unit(benchmark::kMillisecond);

void BM_EngineOnly20MB(benchmark::State& state) {
  EngineOnly(state, RealisticReply(20u << 20), false);
}
BENCHMARK(BM_EngineOnly20MB)->Unit(benchmark::kMillisecond);

/// Each line is matched in one search of the list, whatever its size: the
/// run stays linear (indexing the 32768 patterns once takes about half of
/// this time), where comparing every line with every pattern took minutes.
void BM_FullRejectList2MB(benchmark::State& state) {
  EngineOnly(state, RealisticReply(2u << 20), true);
}
BENCHMARK(BM_FullRejectList2MB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4) {
    const std::string what = argv[1];
    std::size_t bytes = static_cast<std::size_t>(std::atof(argv[3]) * (1u << 20));
    if (what == "--write-reply") return WriteFile(argv[2], RealisticReply(bytes)) ? 0 : 1;
    if (what == "--write-long-words")
      return WriteFile(argv[2], RealisticReply(bytes, kLong)) ? 0 : 1;
    if (what == "--write-line") return WriteFile(argv[2], SingleLine(bytes)) ? 0 : 1;
    if (what == "--write-utf8-reply")
      return WriteFile(argv[2], RealisticReply(bytes, kUtf8)) ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
