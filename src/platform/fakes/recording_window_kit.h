#pragma once

#include <array>
#include <deque>
#include <string>
#include <vector>

#include "platform/window_kit.h"

namespace velnor::platform {

/// A window kit for tests of code above the screen: keeps an 80 x 25 cell
/// screen for `PrintAt`, records every call, answers `ReadKey` from a script
/// (Enter when the script is empty) and collects reported lines.
class RecordingWindowKit final : public WindowKit {
 public:
  struct Window {
    int top, left, height, width, colour, frame, shadow;
  };

  RecordingWindowKit();

  int OpenWindow(int top, int left, int height, int width, int colour, int frame, int shadow,
                 int speed) override;
  void CloseWindow(int speed) override;
  int OpenWindowCount() const override { return static_cast<int>(open.size()); }
  void StatusBox(int action, std::string_view message, int colour, int percent) override;
  void AlertLine(std::string_view message) override;
  void PrintAt(int row, int column, std::string_view text, int attribute) override;
  void PrintTextAt(int row, int column, std::string_view utf8, int attribute) override;
  void ExplodeClear(int top, int left, int bottom, int right, int attribute, int speed) override;
  void WipeScreen(int speed, int attribute) override;
  void ClearScreen() override;
  void SetCursor(int row, int column) override;
  int CursorRow() const override { return cursor_row; }
  int CursorColumn() const override { return cursor_column; }
  void SetCursorShape(CursorShape shape) override { cursor_shape = shape; }
  void Beep() override { calls.push_back("beep"); }
  void DosOutputWindow(bool on, int top, int left, int bottom, int right, int colour) override;
  void DosOutputLine(std::string_view line) override;
  int ReadKey() override;
  bool KeyPressed() override { return !keys.empty(); }
  bool TakeTypedKey(int key) override {
    if (keys.empty() || keys.front() != key) return false;
    keys.pop_front();
    calls.push_back("take " + std::to_string(key));
    return true;
  }
  int VideoAdapter() override { return adapter; }
  Cell At(int row, int column) const override;
  bool Headless() const override { return headless; }
  bool TerminalGone() const override { return gone; }
  void ReportLine(std::string_view line) override { reported.emplace_back(line); }
  /// Keeps the lines of a box apart in `reported`, for the tests that look
  /// for one of them; `messages` has the box as the kit writes it.
  void ReportMessage(const std::vector<std::string>& lines) override {
    reported.insert(reported.end(), lines.begin(), lines.end());
    messages.push_back(MessageLine(lines));
  }
  void SuspendTerminal() override { calls.push_back("suspend"); }
  void ResumeTerminal() override { calls.push_back("resume"); }
  void Shutdown() override { calls.push_back("shutdown"); }

  /// The text of a screen row, columns 1 to 80.
  std::string Row(int row) const;

  std::deque<int> keys;        ///< scripted answers to ReadKey
  std::vector<Window> open;    ///< the window stack
  std::vector<Window> opened;  ///< every window ever opened
  std::vector<std::string>
      calls;  ///< "open 7 28 3 25", "close", "status 1 Processing file...", ...
  std::vector<std::string> reported;  ///< lines given to ReportLine and ReportMessage
  std::vector<std::string> messages;  ///< each box given to ReportMessage, as one line
  std::vector<int> progress;          ///< every percent set on the status box
  bool status_open = false;
  bool headless = true;
  bool gone = false;  ///< the terminal has gone away
  int adapter = 8;
  int cursor_row = 1, cursor_column = 1;
  CursorShape cursor_shape;

 private:
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
};

}  // namespace velnor::platform
