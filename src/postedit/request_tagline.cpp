#include "postedit/request_tagline.h"

#include <optional>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "postedit/finish_report.h"
#include "postedit/run_files.h"
#include "templates/file_text.h"
#include "text/file_charset.h"

namespace velnor {

namespace {

constexpr std::string_view kTaglineMark = ".!.";
constexpr const char* kFillerText = "This is a fake file, solely to get a tagline";
// Enough of TmNice's own output to explain a failure.
constexpr size_t kKeptOutputLines = 2;

/// True when the request file would be one of the run's own files, which
/// writing the request would destroy: "..\TM.MSG" from the TmNice folder is
/// the reply.
bool IsRunFile(RunContext& ctx) {
  const std::string request = TmNiceRequestName(ctx.settings, ctx.fs().Drives());
  for (const RunFile& own : RunFiles(ctx.settings))
    if (ctx.fs().SameFile(own.name, request)) return true;
  return false;
}

void ReportTmNice(RunContext& ctx, const std::string& what, const std::string& reason) {
  ReportFinishFailure(ctx, {what, reason, "", "The reply goes on without a TmNice tagline."});
}

/// Writes the request file; false (reported) when it cannot be written.
bool WriteRequest(RunContext& ctx, const std::string& name) {
  const std::string& file = ctx.settings.TmNiceFile;
  std::string err;
  // Made afresh: a link left under the name is not written through.
  auto out = ctx.fs().OpenNew(file, &err);
  bool ok = out != nullptr;
  if (ok) ok = out->WriteLine(TmNiceRequestLine(name));
  if (ok && !ctx.settings.NoRunTmNice) ok = out->WriteLine("") && out->WriteLine(kFillerText);
  if (out) {
    if (!ok) err = out->Error();
    if (!out->Close() && ok) {
      ok = false;
      err = out->Error();
    }
  }
  if (ok) return true;
  // A half-written request is of no use to anyone.
  if (out) ctx.fs().Delete(file, nullptr);
  ReportTmNice(ctx, "Unable to write the TmNice request file " + file, err);
  return false;
}

/// Runs TmNice on the request file and takes back its ".!." line, if any.
std::optional<std::string> AskTmNice(RunContext& ctx) {
  const std::string& file = ctx.settings.TmNiceFile;
  std::vector<std::string> output;
  platform::CommandInterpreter::OutputSink sink = [&output](std::string_view line) {
    output.emplace_back(line);
    if (output.size() > kKeptOutputLines) output.erase(output.begin());
  };
  std::string err;
  int status = ctx.platform.shell.Run("TMNICE " + file + " NOWAIT /70", &sink, &err);
  if (status != 0) {
    std::string reason = status < 0 ? err : "it ended with status " + std::to_string(status);
    if (status > 0 && !output.empty()) reason += ": " + output.back();
    ReportTmNice(ctx, "TmNice could not give a tagline", reason);
    ctx.fs().Delete(file, nullptr);
    return std::nullopt;
  }

  auto in = ctx.fs().OpenRead(file, &err);
  if (!in) {
    ReportTmNice(ctx, "TmNice left no request file " + file, err);
    return std::nullopt;
  }
  std::string line;
  bool found = false;
  while (!found && in->ReadLine(line))
    found = line.compare(0, kTaglineMark.size(), kTaglineMark) == 0;
  std::string read_error = found ? std::string() : in->Error();
  in->Close();
  if (!ctx.fs().Delete(file, &err))
    ReportTmNice(ctx, "Unable to remove the TmNice request file " + file, err);
  if (!read_error.empty()) {
    ReportTmNice(ctx, "Unable to read the TmNice request file " + file, read_error);
    return std::nullopt;
  }
  if (!found) return std::nullopt;
  return line;
}

/// TmNice's tagline in the reply's set, told by its own bytes as a tagline
/// file is.
void ConvertTmNiceTagline(RunContext& ctx, std::string& tagline) {
  text::FileCharset charset;
  charset.Add(tagline);
  const text::Charset from = charset.For(ctx.charset);
  if (from == ctx.charset) return;
  text::Encoded encoded = ConvertLine(ctx, tagline, from);
  if (!encoded.unwritable.empty())
    ReportUnwritable(ctx, encoded.unwritable.front(),
                     "the tagline TmNice gave in " + ctx.settings.TmNiceFile, "");
  tagline = std::move(encoded.bytes);
}

}  // namespace

std::string TmNiceRequestLine(const std::string& name) {
  size_t blank = name.find(' ');
  std::string first = Trim(std::string_view(name).substr(0, blank));
  std::string last =
      blank == std::string::npos ? std::string() : Trim(std::string_view(name).substr(blank + 1));
  return "~TO" + name + " ~F" + first + " ~L" + last;
}

bool ReturnToTerMailLocation(RunContext& ctx, std::string* err) {
  auto& fs = ctx.fs();
  std::string reason;
  // The reply, "temp2" and the outputs were opened from the folder the run
  // started in, the mail reader's own. A TerMailLocation naming another one
  // would have "temp2" and the reply looked for there: a stranger's file
  // renamed, and the run ending as if the reply were replaced.
  if (!ctx.start_dir.empty()) {
    if (fs.ReturnToDir(ctx.start_dir, &reason)) return true;
    if (err) *err = reason;
    return false;
  }
  const std::string& location = ctx.settings.TerMailLocation;
  if (!location.empty() && fs.Stat(location).directory) fs.ChangeDir(location, nullptr);
  return true;
}

bool RequestTagline(RunContext& ctx, const std::string& name) {
  std::optional<std::string> tagline;
  std::string err;
  const std::string& location = ctx.settings.TmNiceLocation;
  const bool own = IsRunFile(ctx);
  if (!ctx.fs().ChangeDir(location, &err)) {
    ReportTmNice(ctx, "Unable to change to the TmNice folder " + location, err);
  } else if (own) {
    ReportTmNice(ctx,
                 "The TmNice request file " + ctx.settings.TmNiceFile + " is a file of this run",
                 "TmNiceLocation must name another folder");
  } else if (WriteRequest(ctx, name) && !ctx.settings.NoRunTmNice) {
    tagline = AskTmNice(ctx);
  }

  if (!ReturnToTerMailLocation(ctx, &err)) {
    ReportFinishFailure(ctx, {"Unable to return to the folder of the reply", ctx.start_dir, err});
    return false;
  }
  if (tagline) {
    ConvertTmNiceTagline(ctx, *tagline);
    ctx.files.WriteLine(kWorkFile, *tagline);
    ctx.files.WriteLine(kCompleteFile, *tagline);
  }
  return true;
}

}  // namespace velnor
