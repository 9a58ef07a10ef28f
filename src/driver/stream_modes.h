#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/run_context.h"
#include "core/settings.h"
#include "filter/reflow.h"
#include "platform/stream_files.h"
#include "text/charset.h"

namespace velnor {

/// Exit codes of the stream modes, as other mail tools give them (64, wrong
/// usage, is the whole program's).
inline constexpr int kExitBadData = 65;
inline constexpr int kExitInputOutput = 74;

/// The settings of "VELNOR.CFG" when the current folder has one; nothing
/// without; the reason when it cannot be read.
struct StreamConfig {
  std::optional<Settings> settings;
  std::string error;
};

StreamConfig ReadStreamConfig(RunContext& ctx);

/// What `--filter` and `--edit` were asked for.
struct StreamRequest {
  ReflowOptions reflow;
  std::string file = "-";
  std::string editor;  ///< --editor
  int max_quote = 50;
  bool post_scan = true;
  bool help = false;
  /// The draft's set from `Charset` (other than the default CP437) or
  /// --charset; none leaves the guess from its bytes (see ReflowOptions).
  std::optional<text::CharsetSetting> charset;
};

/// Puts the request's set into its re-flow options: AUTO takes the set of
/// the draft's first CHRS kludge line (none found keeps the guess). A name
/// to quote given in UTF-8 is written in an 8-bit draft's own set.
void SettleDraftCharset(StreamRequest& request, std::string_view draft);

/// The request from the settings (the file's, else the first-run defaults
/// with a look-ahead that finds initials written after a blank) and then the
/// options; false with the message on a usage error. `edit` takes --editor
/// and needs a file.
bool ParseStreamRequest(const std::vector<std::string>& args, const std::optional<Settings>& file,
                        bool edit, StreamRequest& request, std::string& err);

/// The help text of the stream modes.
std::string StreamModesHelp();

/// `velnor2 --filter [OPTIONS] [FILE|-]`: the draft re-flowed to standard
/// output. On any failure the input goes out unchanged, the message to
/// standard error, and the exit code says why.
int RunFilterMode(const std::vector<std::string>& args, const StreamConfig& config,
                  platform::StreamFiles& io);

/// What `--edit` needs beyond files: the editor and the question about the
/// quoted share.
struct EditServices {
  /// Runs the editor command on the file; its exit status, -1 when it could
  /// not be started (with the reason).
  std::function<int(const std::string& command, const std::string& file, std::string& err)>
      run_editor;
  /// True when the file was written since it was marked (the edit saved).
  std::function<bool(const std::string& file, std::string& err)> mark;
  std::function<bool(const std::string& file)> saved;
  std::function<void(const std::string& file)> unmark;
  /// The quote-share question: 1 edit again, 2 go on, 3 abandon the edit.
  std::function<int(std::int64_t tenths, int max_quote)> ask;
  /// True once the wrapper has been asked to stop (the terminal hung up, a
  /// kill): the signal waits until the wrapper has finished, and no question
  /// is asked of a terminal that may be gone.
  std::function<bool()> stopped;
  /// $VISUAL, else $EDITOR.
  std::string environment_editor;
};

/// `velnor2 --edit [OPTIONS] FILE`: the editor wrapper for mail and news
/// readers; 0 unless something failed (1). Asked to stop before the editor
/// starts, it puts the original back; while or after the editor runs, it
/// finishes with what the editor saved.
int RunEditMode(const std::vector<std::string>& args, const StreamConfig& config,
                platform::StreamFiles& io, const EditServices& services);

}  // namespace velnor
