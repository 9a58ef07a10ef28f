#pragma once

namespace velnor {

/// The clean-up options of the Special Message Handling dialog, for this run.
/// `ForceLeft` lives in `Settings`.
struct EngineOptions {
  bool ReWrap = false;
  bool ReSpace = false;
  bool ReCapital = false;
  bool FceEmptBuf = false;
  /// The ShortDetc option: a line shorter than this joins the paragraph
  /// before it (30 with the option, else 0).
  int ShortLineLimit = 0;
};

/// The dialog's options a run is started with ("--options", VELNOR2_OPTIONS):
/// on in every pass from its start, as if switched on in the dialog.
struct StartOptions {
  bool ReWrap = false;
  bool ReSpace = false;
  bool ReCapital = false;
  bool ForceLeft = false;
  bool ShortDetc = false;
  bool FceEmptBuf = false;
  bool operator==(const StartOptions&) const = default;
};

}  // namespace velnor
