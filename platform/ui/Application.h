// The application object: the message loop, the application window that owns
// message boxes, the program's top-most windows, exceptions shown to the
// user, and the hints; with the stock message and the application events.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Forms.h"
#include "platform/ui/FormsApplication.h"
#include "platform/ui/Hints.h"
#include "platform/win32/Handles.h"

namespace ui {

class TApplicationEvents;

class TApplication : public TComponent, public IFormsApplication {
 public:
  TApplication();
  ~TApplication() override;

  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    T* form = NewForm<T>(this, std::forward<Args>(args)...);
    if (!mainForm_) mainForm_ = form;
    return form;
  }
  TCustomForm* MainForm() const override { return mainForm_; }
  void SetMainForm(TCustomForm* f) override { mainForm_ = f; }

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t);
  // The hidden window that owns message boxes.
  HWND Handle();

  // Shows the main form and handles messages until Terminate.
  void Run();
  // Handles every waiting message, then returns.
  void ProcessMessages();
  // Handles one message, or waits for one.
  void HandleMessage() override;
  void Terminate() override;
  bool Terminated() const override { return terminated_; }

  // The system message box owned by the application window; the program's
  // other windows are disabled while it is up.
  int MessageBox(const std::string& text, const std::string& caption, UINT flags);
  // The program's top-most windows become ordinary for a while; calls nest.
  void NormalizeTopMosts();
  void RestoreTopMosts();
  // The system box with the exception's text, captioned as the stock message.
  void ShowException(const std::exception& e);
  // The caption of the stock message and the exception box: the title, or the
  // program's file name while there is no title, so that no box goes untitled.
  std::string BoxCaption() const;

  // Hints: OnHint gets the hint text of the control under the mouse when it
  // changes; OnShowHint (and every TApplicationEvents) may change a hint
  // before it shows.
  std::function<void(const std::string& hint)> OnHint;
  TShowHintEvent OnShowHint;
  int HintPause = 500;       // ms the mouse rests before a hint shows
  int HintHidePause = 2500;  // ms a hint stays
  // Shows the hint of a control as if the mouse rested on it at cursor (screen).
  void ActivateHint(TControl* control, POINT cursor);
  void CancelHint();
  // The hint on screen (its information as the handlers left it), or null.
  const THintInfo* ShownHint() const;

 private:
  friend class TApplicationEvents;
  bool ProcessMessage();
  void HintChanged(const std::string& hint);
  void ShowHint(std::string& hint, bool& canShow, THintInfo& info);

  std::vector<TApplicationEvents*> events_;
  std::unique_ptr<THints> hints_;
  TCustomForm* mainForm_ = nullptr;
  std::string title_;
  win32::WindowHandle handle_;
  bool terminated_ = false;
  int topMostLevel_ = 0;
  std::vector<HWND> topMosts_;
};

// The one application object.
TApplication& Application();

// The stock message: the text with one OK button, captioned with the
// application title (the program's file name while there is no title).
void ShowMessage(const std::string& text);

// A component that receives the application's events along with every other one.
class TApplicationEvents : public TComponent {
 public:
  explicit TApplicationEvents(TComponent* owner);
  ~TApplicationEvents() override;
  TShowHintEvent OnShowHint;
  std::function<void(const std::string& hint)> OnHint;
};

}  // namespace ui
