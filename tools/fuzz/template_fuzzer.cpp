// The template language over arbitrary replies: directives, inline lists,
// inserted and language files, macros, date tokens and taglines, run through
// the engine as the read loop runs them. Every inserted file must be closed
// again, and reading must be back in the reply, when the reply ends.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "config/defaults.h"
#include "core/run_context.h"
#include "engine/engine.h"
#include "engine/engine_test_support.h"
#include "platform/fakes/fake_platform.h"
#include "platform/random.h"
#include "templates/run_context_file.h"
#include "templates/template_processor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  velnor::platform::FakePlatform fp;
  // Random values from the input that go on varying: a fixed sequence that
  // repeats its last value can keep drawing the one entry it may not take.
  velnor::platform::LcgRandom random(in.ConsumeIntegral<std::uint32_t>());
  velnor::platform::Platform platform{fp.fs,    fp.shell, fp.shift, fp.stuffer,
                                      fp.clock, random,   fp.kit};
  velnor::RunContext ctx(platform);
  velnor::TemplateProcessor processor(ctx);
  velnor::ApplyFirstRunDefaults(ctx.settings, velnor::kTerMail3);
  velnor::LoadDefaultRejects(ctx.rejects);
  ctx.settings.Margin = in.ConsumeIntegralInRange(-5, 100);
  ctx.settings.TemplateMargin = in.ConsumeIntegralInRange(-5, 100);

  // The reply first, so that a plain reply is a useful seed. Small files: a
  // file that inserts itself is repeated up to the insertion limits, which a
  // large one makes slow to fuzz, not different.
  const std::string reply = in.ConsumeRandomLengthString(1 << 14);
  fp.fs.MakeDir("VELNOR2");
  for (const char* name :
       {"VELNOR2/A.TXT", "VELNOR2/B", "VELNOR2/GERMAN.LNG", "VELNOR2/TAGLINES", "VELNOR2/SELF"})
    fp.fs.Put(name, in.ConsumeRandomLengthString(400));
  static constexpr int kKeys[] = {13, 27, -72, -80, -73, -81, 'd', -68};
  for (int i = in.ConsumeIntegralInRange(0, 10); i > 0; --i)
    fp.kit.keys.push_back(kKeys[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)]);
  fp.kit.keys.push_back(13);  // the credits scroll until a key is waiting
  if (in.ConsumeBool()) fp.shift.script = {velnor::platform::kLeftShift};
  ctx.settings.PreScan = in.ConsumeBool();
  fp.fs.Put("TM.MSG", reply);

  if (!ctx.files.OpenRead(velnor::kReplyFile, "TM.MSG")) std::abort();
  velnor::PrepareRunContext(processor, false);
  ctx.files.OpenWrite(velnor::kWorkFile, velnor::kWorkFileName);
  ctx.files.OpenWrite(velnor::kCompleteFile, ctx.settings.NoRejectFile);
  velnor::testing::FileSink sink(ctx);
  velnor::EngineEvents events;
  velnor::Engine engine(velnor::EngineSettingsOf(ctx.settings, ctx.rejects), ctx.options, false,
                        sink, events, &processor);
  engine.ExpectQuoteHeaders(processor.state.QuoteHeaderLines);
  processor.taker = &engine;
  std::string line;
  while (ctx.files.ReadLine(velnor::kReplyFile, line)) engine.Take(line);
  engine.WriteNote("", "", 0);
  processor.taker = nullptr;

  const auto& t = processor.state;
  bool settled = t.CurrentInput == velnor::kReplyFile && t.InsertDepth == 0 &&
                 t.TemplateState >= velnor::kNormal && t.TemplateState <= velnor::kSkip &&
                 ctx.files.LowestFree() == velnor::kCompleteFile + 1 && !ctx.files.failure();
  if (!settled) std::abort();
  return 0;
}
