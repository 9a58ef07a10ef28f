// One processing run per fuzz input: the input gives the settings, the keys,
// the random seed, a few files of the search folder and, last, the reply.
// A run must end, exit 0 or 1, and leave the reply as it was when it fails.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/run_context.h"
#include "driver/program.h"
#include "platform/fakes/fake_platform.h"
#include "platform/random.h"

namespace {

using velnor::platform::FakePlatform;

// The range goes past both ends of a signed 16-bit integer (-32768 to 32767), so the settings also
// get numbers that would not fit one.
std::string Number(FuzzedDataProvider& in) {
  return std::to_string(in.ConsumeIntegralInRange<int>(-40000, 40000));
}

std::string Configuration(FuzzedDataProvider& in) {
  // Raw text may leave out or rename any setting. The checks after the run therefore look at the
  // settings as they were read, not at the names written below.
  if (in.ConsumeBool()) return in.ConsumeRandomLengthString(2000);
  std::string cfg = "Margin: " + Number(in) + "\r\nTemplateMargin: " + Number(in) +
                    "\r\nPhazer: " + Number(in) + "\r\nLookLevel: " + Number(in) +
                    "\r\nMaxQuote: " + Number(in) +
                    "\r\nTerMailFile: TM.MSG\r\nOldFile: TM.BAK\r\nNoRejectFile: TM.NRJ\r\n"
                    "SearchDir: VELNOR2\r\nTmNiceLocation: VELNOR2\r\nTmNiceFile: TMAIL.MSG\r\n";
  for (const char* flag : {"ForceLeft", "ForceBlank", "ChompLong", "NoTmNice", "NoRunTmNice",
                           "PreScan", "PostScan", "SingleArrow"})
    cfg += std::string(flag) + (in.ConsumeBool() ? ": Yes\r\n" : ": No\r\n");
  if (in.ConsumeBool()) cfg += "RejectSpace: " + Number(in) + "\r\n";
  // Up to 20 patterns can outnumber the list's slots, whether RejectSpace sets a small or negative
  // size or the default stands.
  for (int i = in.ConsumeIntegralInRange(0, 20); i > 0; --i)
    cfg += "Reject: " + in.ConsumeRandomLengthString(20) + "\r\n";
  cfg += "TagId: " + in.ConsumeRandomLengthString(100) + "\r\n";
  return cfg;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  FakePlatform fp;
  fp.fs.Put("VELNOR.CFG", Configuration(in));
  static constexpr int kKeys[] = {13, 9, 27, -72, -80, -75, -77, 'd', 'x', -68, 0};
  for (int i = in.ConsumeIntegralInRange(0, 20); i > 0; --i)
    fp.kit.keys.push_back(kKeys[in.ConsumeIntegralInRange<std::size_t>(0, std::size(kKeys) - 1)]);
  fp.kit.keys.push_back(13);  // the credits scroll until a key is waiting
  if (in.ConsumeBool()) fp.shift.script = {0, 0, velnor::platform::kCtrl};
  velnor::EngineOptions options;
  for (bool* option : {&options.ReWrap, &options.ReSpace, &options.ReCapital, &options.FceEmptBuf})
    *option = in.ConsumeBool();
  const int short_line_limit = in.ConsumeBool() ? 30 : 0;
  for (const char* name : {"VELNOR2/A", "VELNOR2/B.LNG", "VELNOR2/TAGLINES", "VSIG.STT"})
    fp.fs.Put(name, in.ConsumeRandomLengthString(3000));
  // A file that includes itself twice would grow without end, so the run ends only if the
  // insertion limits stop it.
  fp.fs.Put("VELNOR2/SELF", "#INCLUDE SELF\r\n#INCLUDE SELF\r\n#INSERT A\r\n");
  // Random values that go on varying, as the real source's do.
  velnor::platform::LcgRandom random(in.ConsumeIntegral<std::uint32_t>());
  // This takes all the input that is left, so every other draw must come before it. The copy is
  // what the file is compared with after the run.
  const std::string reply = in.ConsumeRemainingBytesAsString();
  fp.fs.Put("TM.MSG", reply);

  // Built by hand to put `random` in place of the fake's own source. The other members are still
  // those of `fp`, so the run sees the files and keys set above.
  velnor::platform::Platform platform{fp.fs,    fp.shell, fp.shift, fp.stuffer,
                                      fp.clock, random,   fp.kit};
  velnor::RunContext ctx(platform);
  ctx.options = options;
  // Set after the whole struct is assigned, which would otherwise overwrite it.
  ctx.options.ShortLineLimit = short_line_limit;
  ctx.start_dir = fp.fs.CurrentDir();
  int code = velnor::RunProgram(ctx).code;
  bool failed_cleanly = code == velnor::kExitFailure && fp.fs.Get("TM.MSG") == reply;
  const velnor::Settings& s = ctx.settings;
  // A backup is demanded only if the settings read by the run still ask for one under the name
  // TM.BAK. Raw configuration text may have switched it off or renamed it.
  bool backup_kept = s.NoBackup || s.OldFile != "TM.BAK" || fp.fs.Get("TM.BAK") == reply;
  bool replaced =
      code == velnor::kExitOk && fp.fs.Exists("TM.MSG") && !fp.fs.Exists("temp2") && backup_kept;
  // An exit code other than the two known ones makes both flags false, so it aborts as well.
  if (!failed_cleanly && !replaced) std::abort();
  return 0;
}
