// Hints: the text of the control under the mouse, shown in a small window
// after a pause and hidden again after a while. Three thread timers drive it:
// the pause before showing, the time until hiding, and an optional reshow.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Controls.h"

namespace ui {

struct THintInfo {
  TControl* HintControl = nullptr;
  POINT HintPos{0, 0};  // screen coordinates of the hint window's top-left corner
  int HintMaxWidth = 0;
  TColor HintColor = clInfoBk;
  RECT CursorRect{0, 0, 0, 0};
  POINT CursorPos{0, 0};
  int ReshowTimeout = 0;  // ms; 0: no reshow
  int HideTimeout = 0;    // ms
  std::string HintStr;
};

using TShowHintEvent = std::function<void(std::string& hintStr, bool& canShow, THintInfo& info)>;

class THintWindow;

// The hint machinery of one thread, driven by the application's message loop.
class THints {
 public:
  // hintChanged: the hint text under the mouse changed; showHint: handlers
  // that may change a hint, or veto it, before it shows; pause and hidePause:
  // the owner's settings (ms), read each time a hint is due.
  THints(TComponent* windowOwner, std::function<void(const std::string&)> hintChanged, TShowHintEvent showHint,
         const int& pause, const int& hidePause);
  ~THints();
  THints(const THints&) = delete;
  THints& operator=(const THints&) = delete;

  // A mouse message taken from the queue: the control under the mouse may
  // have changed.
  void MouseMessage(const MSG& msg);
  // Shows the hint of a control as if the mouse rested on it at cursor (screen).
  void Activate(TControl* control, POINT cursor);
  void Cancel();
  // The hint on screen (its information as the handlers left it), or null.
  const THintInfo* Shown() const { return shown_ ? &shownInfo_ : nullptr; }
  void ControlDestroying(TControl* c);
  // The hint window, once one was shown.
  HWND WindowHandle() const;

 private:
  static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);
  void Timer(UINT_PTR id);
  void Kill(UINT_PTR& timer);

  TComponent* windowOwner_;
  std::function<void(const std::string&)> hintChanged_;
  TShowHintEvent showHint_;
  const int& pause_;
  const int& hidePause_;
  TControl* control_ = nullptr;
  THintWindow* window_ = nullptr;  // owned by windowOwner_
  THintInfo shownInfo_;
  bool shown_ = false;
  UINT_PTR pauseTimer_ = 0, hideTimer_ = 0, reshowTimer_ = 0;
};

}  // namespace ui
