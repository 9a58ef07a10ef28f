// The cost of the text library on about 1 MB of lines in each of the scripts
// the replies come in: decoding, measuring and fitting lines, beside a plain
// byte loop over the same bytes (English in ASCII is the yardstick); and a
// whole reply in code page 437 beside one in UTF-8.
//
//   text_bench [--benchmark_filter=Width]

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "text/charset.h"
#include "text/display_width.h"
#include "text/transcode.h"
#include "text/utf8.h"

namespace {

using velnor::text::Charset;

constexpr std::size_t kBytes = 1 << 20;
constexpr std::size_t kMargin = 72;

struct Sample {
  const char* name;
  Charset eight_bit;  ///< the set the lines also come in, UTF-8 where there is none
  std::vector<std::string_view> sentences;
};

const Sample kSamples[] = {
    {"English",
     Charset::kCp437,
     {"The quick brown fox jumps over the lazy dog, and the reply goes on.",
      "Thanks for the packet, the mailer finally works again this weekend."}},
    {"German",
     Charset::kCp437,
     {"Größere Änderungen an der Übersetzung müssen wir später besprechen.",
      "Schöne Grüße aus Köln, und vielen Dank für die schnelle Antwort!"}},
    {"Russian",
     Charset::kCp866,
     {"Съешь же ещё этих мягких французских булок, да выпей же чаю.",
      "Привет всем участникам эхоконференции, с наступающим праздником!"}},
    {"Chinese",
     Charset::kUtf8,
     {"我们明天在图书馆见面，讨论一下关于这个项目的计划。",
      "请大家准时参加，如果有问题可以随时给我发消息。"}},
    {"Emoji",
     Charset::kUtf8,
     {"Great news 🎉🎉 see you soon 👍🏽 the whole family 👨‍👩‍👧 says hi "
      "❤️",
      "Flags 🇩🇪 🇷🇺 🇨🇳 and faces 😀😂🤔 in one line of an echo 🙂"}},
};

/// About 1 MB of the sample's UTF-8 lines.
std::vector<std::string> Lines(const Sample& sample) {
  std::vector<std::string> lines;
  std::size_t total = 0;
  for (std::size_t i = 0; total < kBytes; ++i) {
    std::string line(sample.sentences[i % sample.sentences.size()]);
    total += line.size();
    lines.push_back(std::move(line));
  }
  return lines;
}

std::size_t TotalBytes(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const std::string& line : lines) total += line.size();
  return total;
}

/// The yardstick: a table look-up for every byte.
void BM_ByteLoop(benchmark::State& state, const Sample* sample) {
  const std::vector<std::string> lines = Lines(*sample);
  std::array<std::size_t, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) table[b] = b % 7;
  for (auto _ : state) {
    std::size_t sum = 0;
    for (const std::string& line : lines)
      for (char c : line) sum += table[static_cast<unsigned char>(c)];
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(lines)));
}

/// Reading lines in: from the sample's 8-bit set to UTF-8, or, for text that
/// only UTF-8 can hold, the check that it is valid.
void BM_Decode(benchmark::State& state, const Sample* sample) {
  std::vector<std::string> lines = Lines(*sample);
  if (velnor::text::IsEightBit(sample->eight_bit))
    for (std::string& line : lines) line = velnor::text::EncodeText(line, sample->eight_bit).bytes;
  for (auto _ : state) {
    std::size_t out = 0;
    for (const std::string& line : lines)
      out += velnor::text::IsEightBit(sample->eight_bit)
                 ? velnor::text::DecodeText(line, sample->eight_bit).size()
                 : velnor::text::IsValidUtf8(line);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(lines)));
}

/// Writing lines out into the sample's 8-bit set.
void BM_Encode(benchmark::State& state, const Sample* sample) {
  const std::vector<std::string> lines = Lines(*sample);
  for (auto _ : state) {
    std::size_t out = 0;
    for (const std::string& line : lines)
      out += velnor::text::EncodeText(line, sample->eight_bit).bytes.size();
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(lines)));
}

void BM_Width(benchmark::State& state, const Sample* sample) {
  const std::vector<std::string> lines = Lines(*sample);
  for (auto _ : state) {
    std::size_t columns = 0;
    for (const std::string& line : lines) columns += velnor::text::TextWidth(line);
    benchmark::DoNotOptimize(columns);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(lines)));
}

/// Wrapping: the text of one long paragraph cut into pieces of the margin.
void BM_Fit(benchmark::State& state, const Sample* sample) {
  std::string paragraph;
  for (const std::string& line : Lines(*sample)) paragraph += line + " ";
  for (auto _ : state) {
    std::size_t pieces = 0;
    for (std::string_view rest = paragraph; !rest.empty(); ++pieces) {
      std::size_t bytes = velnor::text::FitColumns(rest, kMargin).bytes;
      rest.remove_prefix(bytes > 0 ? bytes : rest.size());
    }
    benchmark::DoNotOptimize(pieces);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * paragraph.size()));
}

/// A reply's way through the library, line by line: decoded where it comes
/// in, each paragraph cut to the margin, encoded where it goes out. The same
/// 1 MB of mixed lines, once as code page 437 can hold them (German and
/// English) and once in UTF-8 with Russian, Chinese and emoji besides: the
/// UTF-8 reply should cost at most 1.5 times the code page 437 one.
void BM_Reply(benchmark::State& state, Charset set) {
  std::vector<std::string> lines;
  std::size_t total = 0;
  for (std::size_t i = 0; total < kBytes; ++i) {
    const Sample& sample = kSamples[set == Charset::kUtf8 ? i % std::size(kSamples) : i % 2];
    std::string line(sample.sentences[i / std::size(kSamples) % sample.sentences.size()]);
    if (set != Charset::kUtf8) line = velnor::text::EncodeText(line, set).bytes;
    total += line.size();
    lines.push_back(std::move(line));
  }
  for (auto _ : state) {
    std::size_t out = 0;
    for (const std::string& line : lines) {
      const std::string text = velnor::text::DecodeText(line, set);
      for (std::string_view rest = text; !rest.empty();) {
        const std::size_t bytes = velnor::text::FitColumns(rest, kMargin).bytes;
        const std::string_view piece = rest.substr(0, bytes > 0 ? bytes : rest.size());
        out += set == Charset::kUtf8 ? piece.size()
                                     : velnor::text::EncodeText(piece, set).bytes.size();
        rest.remove_prefix(piece.size());
      }
    }
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}

int Register() {
  for (const Sample& sample : kSamples) {
    const std::string name = sample.name;
    benchmark::RegisterBenchmark(("ByteLoop/" + name).c_str(), BM_ByteLoop, &sample);
    benchmark::RegisterBenchmark(("Decode/" + name).c_str(), BM_Decode, &sample);
    if (velnor::text::IsEightBit(sample.eight_bit))
      benchmark::RegisterBenchmark(("Encode/" + name).c_str(), BM_Encode, &sample);
    benchmark::RegisterBenchmark(("Width/" + name).c_str(), BM_Width, &sample);
    benchmark::RegisterBenchmark(("Fit/" + name).c_str(), BM_Fit, &sample);
  }
  benchmark::RegisterBenchmark("Reply/CP437", BM_Reply, Charset::kCp437);
  benchmark::RegisterBenchmark("Reply/UTF-8", BM_Reply, Charset::kUtf8);
  return 0;
}

const int kRegistered = Register();

}  // namespace

BENCHMARK_MAIN();
