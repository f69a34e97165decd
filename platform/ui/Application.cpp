/*
 * Runs the program's message loop and what hangs on it. Run, ProcessMessages and HandleMessage all
 * go through ProcessMessage, which shows each message to the hints and the dialog keys before
 * dispatching it. ShowMessage and ShowException both end in MessageBox, which holds back the other
 * windows and returns the focus afterwards. The one object is built on the first call of
 * Application(), and TApplicationEvents components register with it to hear the hint events.
 */
#include "platform/ui/Application.h"

#include <algorithm>

#include "platform/text/Text936.h"
#include "platform/text/Wide.h"
#include "platform/ui/TaskWindows.h"
#include "platform/win32/GrowingBuffer.h"

namespace ui {

using text936::Cp936ToWide;

namespace {

// Set for the lifetime of the object only. Code that must not create the application, or may run
// after it has gone, tests this pointer instead of calling Application().
TApplication* gApplication = nullptr;

}  // namespace

IFormsApplication* ExistingApplication() { return gApplication; }

// ---- TApplication

TApplication::TApplication()
    : TComponent(nullptr),
      hints_(std::make_unique<THints>(
          this, [this](const std::string& hint) { HintChanged(hint); },
          [this](std::string& hint, bool& canShow, THintInfo& info) { ShowHint(hint, canShow, info); }, HintPause,
          HintHidePause)) {
  gApplication = this;
  SetExceptionHandler([this](const std::exception& e) { ShowException(e); });
  SetControlDestroyingHandler([this](TControl* c) { hints_->ControlDestroying(c); });
}

TApplication::~TApplication() {
  // The order matters: the components go while the control handler still reaches hints_ and while
  // gApplication still lets a TApplicationEvents take itself off the list. The handlers capture
  // this, so they are cleared before the object ends.
  hints_->Cancel();
  DestroyComponents();
  handle_.Reset();
  SetControlDestroyingHandler(nullptr);
  SetExceptionHandler(nullptr);
  gApplication = nullptr;
}

TApplication& Application() {
  static TApplication app;
  return app;
}

IFormsApplication& FormsApplication() { return Application(); }

void ShowMessage(const std::string& text) { Application().MessageBox(text, Application().BoxCaption(), MB_OK); }

void TApplication::ActivateHint(TControl* control, POINT cursor) { hints_->Activate(control, cursor); }

void TApplication::CancelHint() { hints_->Cancel(); }

const THintInfo* TApplication::ShownHint() const { return hints_->Shown(); }

void TApplication::SetTitle(const std::string& t) {
  title_ = t;
  if (handle_.get()) SetWindowTextW(handle_.get(), Cp936ToWide(t).c_str());
}

HWND TApplication::Handle() {
  if (!handle_.get()) {
    std::wstring title = Cp936ToWide(title_);
    handle_ = win32::WindowHandle(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", title.c_str(), WS_POPUP, 0, 0, 0,
                                                  0, nullptr, nullptr, MainInstance(), nullptr));
  }
  return handle_.get();
}

// Answers whether a message was taken from the queue, not whether it was dispatched: WM_QUIT and
// the keys used up here count too.
bool TApplication::ProcessMessage() {
  MSG msg;
  if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  if (msg.message == WM_MOUSEMOVE) hints_->MouseMessage(msg);
  if (msg.message == WM_KEYDOWN || msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) hints_->Cancel();
  if (msg.message == WM_KEYDOWN) {
    // The key goes to the focused control's window, so the form is looked up from the root window
    // above it.
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(root));
    if (form && (msg.wParam == VK_ESCAPE || msg.wParam == VK_RETURN)) {
      bool handled = false;
      try {
        handled = form->DialogKey(msg.wParam);
      } catch (const std::exception& e) {
        ShowException(e);
        // A key whose handler failed counts as used, so it isn't dispatched to the control as
        // well.
        handled = true;
      }
      if (handled) return true;
    }
    if (form && msg.wParam == VK_TAB) {
      // The keyboard is in use: the focus rectangle shows from now on.
      SendMessageW(root, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
      form->SelectNextTabStop(GetKeyState(VK_SHIFT) < 0);
      return true;
    }
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
}

void TApplication::HandleMessage() {
  if (!ProcessMessage()) WaitMessage();
}

void TApplication::Run() {
  if (mainForm_ && !mainForm_->Visible()) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

void TApplication::Terminate() {
  // The posted message wakes a waiting loop and ends a nested one; the flag keeps a second call
  // from posting another.
  if (!terminated_) PostQuitMessage(0);
  terminated_ = true;
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, UINT flags) {
  std::wstring t = Cp936ToWide(text), c = Cp936ToWide(caption);
  HWND owner = GetActiveWindow();
  if (!owner) owner = Handle();
  int result = 0;
  {
    // The box disables its owner itself and enables it again before it goes;
    // the program's other windows wait with it.
    TaskWindowsDisabled others(owner);
    result = ::MessageBoxW(owner, t.c_str(), c.c_str(), flags);
  }
  // Wine's box leaves no window active as it goes while another program's
  // window is open: the owner takes the activation back, and its focus.
  if (IsWindowVisible(owner)) SetForegroundWindow(owner);
  if (auto* form = dynamic_cast<TCustomForm*>(TWinControl::FindControl(owner))) form->RestoreFocus();
  return result;
}

void TApplication::NormalizeTopMosts() {
  // Only the outermost call changes windows. Two calls and two restores take the level through 1,
  // 2, 1, 0, and the windows change at the first and last step.
  if (topMostLevel_++ > 0) return;
  topMosts_.clear();
  for (HWND w : ThreadWindows()) {
    if (w == handle_.get() || w == hints_->WindowHandle()) continue;
    if (IsWindowVisible(w) && (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST)) {
      topMosts_.push_back(w);
      SetWindowPos(w, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
}

void TApplication::RestoreTopMosts() {
  if (topMostLevel_ == 0 || --topMostLevel_ > 0) return;
  // Each window raised lands above those raised before it, so going backwards leaves the first one
  // collected on top. Windows destroyed meanwhile are skipped.
  for (auto it = topMosts_.rbegin(); it != topMosts_.rend(); ++it)
    if (IsWindow(*it)) SetWindowPos(*it, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  topMosts_.clear();
}

void TApplication::ShowException(const std::exception& e) { MessageBox(e.what(), BoxCaption(), MB_OK | MB_ICONSTOP); }

std::string TApplication::BoxCaption() const {
  if (!title_.empty()) return title_;
  // Without a title, C:\Tools\Demo.exe gives the caption Demo.
  std::string file = text936::WideToCp936(win32::ModuleFileName());
  file = file.substr(text936::LastDelimiter(file, "\\:") + 1);
  return std::string(text936::RemoveFileExt(file));
}

void TApplication::HintChanged(const std::string& hint) {
  if (OnHint) OnHint(hint);
  // Loops over a copy, because a handler may create a TApplicationEvents, which appends to events_
  // and could move its storage. The new one hears the next change.
  for (TApplicationEvents* e : std::vector<TApplicationEvents*>(events_))
    if (e->OnHint) e->OnHint(hint);
}

void TApplication::ShowHint(std::string& hint, bool& canShow, THintInfo& info) {
  if (OnShowHint) OnShowHint(hint, canShow, info);
  // The arguments are passed by reference, so each handler sees what the earlier ones changed.
  for (TApplicationEvents* e : std::vector<TApplicationEvents*>(events_))
    if (e->OnShowHint) e->OnShowHint(hint, canShow, info);
}

// ---- TApplicationEvents

TApplicationEvents::TApplicationEvents(TComponent* owner) : TComponent(owner) {
  Application().events_.push_back(this);
}

TApplicationEvents::~TApplicationEvents() {
  // Once the application has gone its list is gone too, and there is nothing to leave.
  if (gApplication) {
    auto& list = gApplication->events_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
}

}  // namespace ui
