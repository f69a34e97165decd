/*
 * Shows a control's hint text in a topmost popup after the mouse has rested on the control, and
 * takes it away again. MouseMessage finds the control under the mouse and starts the pause timer.
 * Its tick reaches the machinery through gHints and leads to Activate, which asks the handler,
 * fills the window and starts the hide timer. Cancel stops the timers, hides the window and
 * forgets the control.
 */
#include "platform/ui/Hints.h"

#include <utility>


namespace ui {

namespace {

// Thread timers carry no context: the one hint machinery of the program.
THints* gHints = nullptr;

}  // namespace

// The hint window: the text on the hint colour in a thin frame.
class THintWindow : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

  // Measures the text on a screen context before the window is shown. DT_NOPREFIX is used here and
  // in Paint, so an '&' is measured and drawn as a plain character.
  void ActivateHint(POINT at, const std::string& text, TColor color) {
    SetCaption(text);
    SetColor(color);
    RECT r{0, 0, 0, 0};
    TCanvas measure;
    {
      win32::WindowDC screen(nullptr, win32::WindowDC::Client);
      TCanvasBinding binding(measure, screen.get());
      measure.Font.Assign(Font());
      measure.DrawText(text, r, DT_CALCRECT | DT_NOPREFIX);
    }
    // The margins at the scale of the control whose font the hint took.
    const int ppi = Font().PixelsPerInch();
    // At 96 ppi a text of 100 x 13 gives a window of 108 x 17; the border takes 2 each way and
    // Paint's insets 5 and 2, which leaves 101 x 13 for the text.
    SetBounds(at.x, at.y, RectWidth(r) + ScaleLength(8, ppi), RectHeight(r) + ScaleLength(4, ppi));
    // SWP_NOACTIVATE leaves the focus in the window the user works in.
    SetWindowPos(Handle(), HWND_TOPMOST, at.x, at.y, Width(), Height(), SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }

 protected:
  void CreateParams(TCreateParams& p) override {
    TCustomControl::CreateParams(p);
    p.Style = WS_POPUP | WS_BORDER;
    p.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
  }
  void Paint() override {
    TCanvas& c = Canvas();
    RECT r = ClientRect();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = Color();
    c.FillRect(r);
    c.Font.Assign(Font());
    c.Font.SetColor(clInfoText);
    c.Brush.Style = TBrushStyle::bsClear;
    const int ppi = Font().PixelsPerInch();
    InflateRect(&r, -ScaleLength(2, ppi), -ScaleLength(1, ppi));
    r.left += ScaleLength(1, ppi);
    c.DrawText(Caption(), r, DT_NOPREFIX);
  }
};

THints::THints(TComponent* windowOwner, std::function<void(const std::string&)> hintChanged,
               TShowHintEvent showHint, const int& pause, const int& hidePause)
    : windowOwner_(windowOwner),
      hintChanged_(std::move(hintChanged)),
      showHint_(std::move(showHint)),
      pause_(pause),
      hidePause_(hidePause) {
  gHints = this;
}

THints::~THints() {
  // The timers stop while the object still exists; gHints is cleared only if no later object took
  // it over.
  Cancel();
  if (gHints == this) gHints = nullptr;
}

HWND THints::WindowHandle() const {
  return window_ && window_->HandleAllocated() ? window_->Handle() : nullptr;
}

// A system callback: the handlers it runs must not unwind through the system.
void CALLBACK THints::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  try {
    // A tick already in the queue outlives KillTimer, so it may arrive when gHints is null.
    if (gHints) gHints->Timer(id);
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void THints::Kill(UINT_PTR& timer) {
  if (timer) KillTimer(nullptr, timer);
  timer = 0;
}

void THints::MouseMessage(const MSG& msg) {
  TWinControl* w = TWinControl::FindControl(msg.hwnd);
  TControl* target = w;
  if (w) {
    POINT p{LParamX(msg.lParam), LParamY(msg.lParam)};
    if (TControl* g = w->ControlAtPos(p, true)) target = g;
  }
  // Moves within one control end here, so they do not restart its pause, nor bring back a hint
  // whose time ran out.
  if (target == control_) return;
  // Cancel clears control_, so the new target is stored after it.
  Cancel();
  control_ = target;
  if (hintChanged_) hintChanged_(target ? target->Hint : std::string());
  if (target && target->ShowHint && !target->Hint.empty())
    pauseTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(pause_), TimerProc);
}

void THints::Timer(UINT_PTR id) {
  // System timers repeat; killing the timer at its first tick makes it fire once. An id that
  // matches no field is a late tick and does nothing more.
  KillTimer(nullptr, id);
  if (id == pauseTimer_ || id == reshowTimer_) {
    pauseTimer_ = reshowTimer_ = 0;
    POINT cursor{};
    GetCursorPos(&cursor);
    if (control_) Activate(control_, cursor);
  } else if (id == hideTimer_) {
    hideTimer_ = 0;
    if (window_) window_->Hide();
    shown_ = false;
  }
}

void THints::Activate(TControl* control, POINT cursor) {
  if (!control) return;
  THintInfo info;
  info.HintControl = control;
  // Below the cursor: with a 32-pixel cursor at y = 100 the hint starts at 100 + 16 + 4 = 120.
  info.HintPos = {cursor.x, cursor.y + GetSystemMetrics(SM_CYCURSOR) / 2 + 4};
  info.HintMaxWidth = GetSystemMetrics(SM_CXSCREEN);
  info.HintColor = clInfoBk;
  info.CursorPos = control->ScreenToClient(cursor);
  info.CursorRect = control->ClientRect();
  info.HideTimeout = hidePause_;
  info.HintStr = control->Hint;
  std::string hint = control->Hint;
  bool canShow = true;
  // The handler's position, colour and times are taken from info, but the text from hint:
  // info.HintStr is overwritten with it below.
  if (showHint_) showHint_(hint, canShow, info);
  if (!canShow || hint.empty()) return;
  if (!window_) window_ = new THintWindow(windowOwner_);
  window_->Font().Assign(control->Font());
  window_->ActivateHint(info.HintPos, hint, info.HintColor);
  info.HintStr = hint;
  shownInfo_ = info;
  shown_ = true;
  // A hint shown again gets its full time anew. A reshow has to be asked for on each showing,
  // since info starts with ReshowTimeout 0.
  Kill(hideTimer_);
  hideTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(info.HideTimeout), TimerProc);
  if (info.ReshowTimeout > 0)
    reshowTimer_ = SetTimer(nullptr, 0, static_cast<UINT>(info.ReshowTimeout), TimerProc);
}

void THints::Cancel() {
  Kill(pauseTimer_);
  Kill(hideTimer_);
  Kill(reshowTimer_);
  if (window_ && window_->HandleAllocated()) window_->Hide();
  shown_ = false;
  control_ = nullptr;
}

void THints::ControlDestroying(TControl* c) {
  // The hint on screen may belong to another control than control_, as Activate can be called
  // directly.
  if (c == control_ || (shown_ && shownInfo_.HintControl == c)) Cancel();
  if (c == window_) window_ = nullptr;
}

}  // namespace ui
