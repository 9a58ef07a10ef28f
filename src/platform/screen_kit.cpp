#include "platform/screen_kit.h"

#include <algorithm>
#include <string>

#include "platform/keyboard.h"

namespace velnor::platform {

namespace {

constexpr int kAnimationSteps = 4;
/// The bottom row while `AlertLine` waits: black on light grey, readable in
/// colour and in monochrome alike.
constexpr unsigned char kAlertAttr = 0x70;
constexpr std::string_view kPressAKey = "Press a key";

/// Milliseconds per animation step: the speed scaled so that a window never
/// takes more than about 0.1 s however slow the caller asks for.
int StepMs(int speed) {
  if (speed < 0) speed = 20;
  return std::min(speed, 100) / kAnimationSteps;
}

/// The rectangle of an animation step, centred in the target.
Rect Shrunk(Rect target, int step) {
  int h = target.bottom - target.top + 1, w = target.right - target.left + 1;
  int sh = std::max(2, h * step / kAnimationSteps), sw = std::max(2, w * step / kAnimationSteps);
  int top = target.top + (h - sh) / 2, left = target.left + (w - sw) / 2;
  return Rect{top, left, top + sh - 1, left + sw - 1};
}

}  // namespace

ScreenKit::ScreenKit(std::unique_ptr<Terminal> terminal, LineSink report, bool animate)
    : terminal_(std::move(terminal)), report_(std::move(report)), animate_(animate) {}

ScreenKit::~ScreenKit() {
  Shutdown();
}

void ScreenKit::Update() {
  if (!terminal_ || !screen_.dirty()) return;
  if (terminal_->NowMs() - last_update_ms_ >= kUpdateIntervalMs) Flush();
}

// Opening and closing are rare and the program often blocks right after them
// (a child program, a long step that draws nothing), so they show at once;
// the frequent PrintAt and progress updates wait for the pace of `Update`.
void ScreenKit::Flush() {
  if (!terminal_) return;
  terminal_->Present(screen_);
  screen_.TakeDirty();
  last_update_ms_ = terminal_->NowMs();
}

void ScreenKit::Step(int speed) {
  Flush();
  terminal_->Pause(StepMs(speed));
}

void ScreenKit::GrowBox(Rect target, int colour, int frame, int speed) {
  if (!animate_ || !terminal_ || StepMs(speed) == 0) return;
  const Cells before = screen_.cells();
  for (int step = 1; step < kAnimationSteps; ++step) {
    screen_.DrawBox(Shrunk(target, step), colour, frame);
    Step(speed);
  }
  screen_.Load(before);
}

int ScreenKit::OpenWindow(int top, int left, int height, int width, int colour, int frame,
                          int shadow, int speed) {
  Rect target{top, left, top + height - 1, left + width - 1};
  if (Screen::Fits(target)) GrowBox(target, colour, frame, speed);
  int result = screen_.OpenWindow(top, left, height, width, colour, frame, shadow);
  Flush();
  return result;
}

void ScreenKit::CloseWindow(int /*speed*/) {
  // Closing is immediate: the user waits for what comes next, not for this.
  screen_.CloseWindow();
  Flush();
}

void ScreenKit::StatusBox(int action, std::string_view message, int colour, int percent) {
  switch (action) {
    case kStatusOpen:
      if (!screen_.StatusOpen()) GrowBox(kStatusRect, colour, kSingleFrame, 20);
      screen_.OpenStatus(message, colour);
      break;
    case kStatusSet:
      // Called after every output line: costs a comparison unless the bar moves.
      screen_.SetStatus(percent);
      Update();
      return;
    case kStatusClose:
      screen_.CloseStatus();
      break;
    default:
      return;
  }
  Flush();
}

void ScreenKit::AlertLine(std::string_view message) {
  if (!terminal_) {
    if (!message.empty()) ReportLine(message);
    return;
  }
  std::string text(message);
  if (!text.empty()) text += "  ";
  text += kPressAKey;
  Rect bottom{kScreenRows, 1, kScreenRows, kScreenColumns};
  Cells before = screen_.cells();
  screen_.Fill(bottom, Cell{' ', kAlertAttr});
  int length = static_cast<int>(std::min<std::size_t>(text.size(), kScreenColumns));
  screen_.PrintAt(kScreenRows, (kScreenColumns - length) / 2 + 1,
                  std::string_view(text).substr(0, kScreenColumns), kAlertAttr);
  terminal_->Beep();
  terminal_->DiscardTypeAhead();
  ReadKey();
  Cells now = screen_.cells();
  now[kScreenRows - 1] = before[kScreenRows - 1];
  screen_.Load(now);
  Update();
}

void ScreenKit::PrintTextAt(int row, int column, std::string_view utf8, int attribute) {
  screen_.PrintTextAt(row, column, utf8, attribute);
  Update();
}

void ScreenKit::PrintAt(int row, int column, std::string_view text, int attribute) {
  screen_.PrintAt(row, column, text, attribute);
  Update();
}

void ScreenKit::ExplodeClear(int top, int left, int bottom, int right, int attribute, int speed) {
  Rect target{top, left, bottom, right};
  Cell blank{' ', static_cast<unsigned char>(attribute & 0xFF)};
  if (animate_ && terminal_ && StepMs(speed) > 0 && !target.Empty()) {
    for (int step = 1; step < kAnimationSteps; ++step) {
      screen_.Fill(Shrunk(target, step), blank);
      Step(speed);
    }
  }
  screen_.Fill(target, blank);
  Update();
}

void ScreenKit::WipeScreen(int speed, int attribute) {
  ExplodeClear(1, 1, kScreenRows, kScreenColumns, attribute, speed);
}

void ScreenKit::ClearScreen() {
  screen_.Clear();
  screen_.SetCursor(1, 1);
  Update();
}

void ScreenKit::SetCursor(int row, int column) {
  screen_.SetCursor(row, column);
  Update();
}

void ScreenKit::SetCursorShape(CursorShape shape) {
  screen_.SetCursorShape(shape);
  Update();
}

void ScreenKit::Beep() {
  if (terminal_) terminal_->Beep();
}

void ScreenKit::DosOutputWindow(bool on, int top, int left, int bottom, int right, int colour) {
  dos_.on = on;
  dos_.area = Rect{top, left, bottom, right};
  dos_.colour = colour;
}

void ScreenKit::DosOutputLine(std::string_view line) {
  if (!dos_.on) return;
  screen_.ScrollIn(dos_.area, line, dos_.colour);
  // Shown at once: until the child prints again nothing else draws, and a
  // child may work silently for long after a line.
  Flush();
}

int ScreenKit::ReadKey() {
  if (!terminal_) return kEnter;
  Flush();
  return terminal_->ReadKey(screen_);
}

bool ScreenKit::KeyPressed() {
  if (!terminal_) return true;  // headless, Enter is always waiting
  Update();
  return terminal_->KeyPressed();
}

int ScreenKit::VideoAdapter() {
  constexpr int kVgaColour = 8, kMdaMonochrome = 0x8001;
  if (terminal_ && !terminal_->HasColours()) return kMdaMonochrome;
  return kVgaColour;
}

void ScreenKit::ReportLine(std::string_view line) {
  if (report_) report_(line);
}

void ScreenKit::SuspendTerminal() {
  if (!terminal_) return;
  Flush();
  terminal_->Suspend(dos_.on ? dos_.area : Rect{});
}

void ScreenKit::ResumeTerminal() {
  if (!terminal_) return;
  terminal_->Resume(screen_);
  screen_.TakeDirty();
  last_update_ms_ = terminal_->NowMs();
}

void ScreenKit::Pause(int ms) {
  if (!terminal_) return;
  Update();
  terminal_->Pause(ms);
}

void ScreenKit::Shutdown() {
  if (!terminal_) return;
  Flush();
  terminal_->Shutdown();
  // From here on the kit is headless: drawing again would take the terminal back.
  terminal_.reset();
}

}  // namespace velnor::platform
