#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/screen.h"
#include "platform/terminal.h"
#include "platform/window_kit.h"

namespace velnor::platform {

/// The window kit over the in-memory screen. With a terminal it mirrors the
/// screen there, paced; without one it is headless: nothing is shown, reported
/// lines go to the sink and every key wait is answered with Enter.
class ScreenKit final : public WindowKit {
 public:
  using LineSink = std::function<void(std::string_view)>;

  /// `terminal` may be null (headless). Animations run only when `animate`.
  ScreenKit(std::unique_ptr<Terminal> terminal, LineSink report, bool animate);
  ~ScreenKit() override;

  int OpenWindow(int top, int left, int height, int width, int colour, int frame, int shadow,
                 int speed) override;
  void CloseWindow(int speed) override;
  int OpenWindowCount() const override { return screen_.OpenWindows(); }
  void StatusBox(int action, std::string_view message, int colour, int percent) override;
  void AlertLine(std::string_view message) override;
  void PrintAt(int row, int column, std::string_view text, int attribute) override;
  void PrintTextAt(int row, int column, std::string_view utf8, int attribute) override;
  void ExplodeClear(int top, int left, int bottom, int right, int attribute, int speed) override;
  void WipeScreen(int speed, int attribute) override;
  void ClearScreen() override;
  void SetCursor(int row, int column) override;
  int CursorRow() const override { return screen_.cursor_row(); }
  int CursorColumn() const override { return screen_.cursor_column(); }
  void SetCursorShape(CursorShape shape) override;
  void Beep() override;
  void DosOutputWindow(bool on, int top, int left, int bottom, int right, int colour) override;
  void DosOutputLine(std::string_view line) override;
  int ReadKey() override;
  bool KeyPressed() override;
  bool TakeTypedKey(int key) override { return terminal_ && terminal_->TakeKey(key); }
  int VideoAdapter() override;
  Cell At(int row, int column) const override { return screen_.At(row, column); }
  bool Headless() const override { return !terminal_; }
  bool TerminalGone() const override { return terminal_ && terminal_->Gone(); }
  void ReportLine(std::string_view line) override;
  void SuspendTerminal() override;
  void ResumeTerminal() override;
  void Shutdown() override;
  void Pause(int ms) override;
  std::string HelpFolder() const override { return help_folder_; }

  const Screen& screen() const { return screen_; }
  void set_help_folder(std::string folder) { help_folder_ = std::move(folder); }

  /// The least time between two updates of the terminal between key waits.
  static constexpr std::int64_t kUpdateIntervalMs = 30;

 private:
  /// Shows pending changes when the last update is old enough.
  void Update();
  /// Shows pending changes now.
  void Flush();
  /// One step of an animation: show it, then wait.
  void Step(int speed);
  void GrowBox(Rect target, int colour, int frame, int speed);

  Screen screen_;
  std::unique_ptr<Terminal> terminal_;
  LineSink report_;
  bool animate_;
  std::string help_folder_ = "HELP\\";
  std::int64_t last_update_ms_ = -kUpdateIntervalMs;
  struct {
    bool on = false;
    Rect area;
    int colour = 7;
  } dos_;
};

}  // namespace velnor::platform
