// Forms, the application object with its message loop, and application events.
//
// Construction of a form runs in two steps, like the platform's virtual
// constructors: the C++ object is built first (members only), then Create()
// runs the construction steps with the whole class chain in place, so
// designs, event bindings and window messages reach the most derived class.
// Make forms with NewForm<T>() or TApplication::CreateForm<T>().
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Design.h"
#include "platform/ui/Hints.h"
#include "platform/win32/Handles.h"

namespace ui {

class TCustomForm : public TWinControl {
 public:
  explicit TCustomForm(TComponent* owner);
  ~TCustomForm() override;

  TBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TBorderStyle s);
  TBorderIcons BorderIcons() const { return borderIcons_; }
  void SetBorderIcons(TBorderIcons icons);
  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState s);
  TPosition Position = TPosition::poDesigned;
  // Creation handler inside the inherited construction (true) or after the
  // whole construction (false).
  bool OldCreateOrder = false;

  // Client size; without a window yet, kept until the window exists.
  void SetClientSize(int width, int height);

  TNotifyEvent OnCreate, OnShow, OnHide, OnDestroy;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

  void SetVisible(bool v) override;
  // Asks OnCloseQuery, runs OnClose and carries out its action; a modal form
  // only gets the result mrCancel, its loop does the rest. caFree hides the
  // form and frees it once the messages already queued for it are handled.
  void Close();
  bool CloseQuery();
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  bool Modal() const { return modal_; }

  // Enter and Escape on the form, offered as CM_DIALOGKEY: first to the
  // focused control (lParam 1), then to the visible enabled controls in
  // creation order, depth first; buttons take the keys they answer to. A form
  // may route a key itself.
  virtual bool DialogKey(WPARAM key);

  // Tab and Shift+Tab: the focus moves to the next (previous) control that
  // can take it, in creation order, and wraps around.
  void SelectNextTabStop(bool backwards);

  // The form's canvas, in the form's font: measures text at any time, and
  // draws on the form while it paints.
  TCanvas& Canvas() { return canvas_; }

  // The steps of the platform's constructor; see the file comment.
  virtual void Create();
  virtual void AfterConstruction();

 protected:
  // Designs, the ancestor's first: an override calls the inherited one, then
  // LoadDesign with its own.
  virtual void LoadDesigns() {}
  virtual void PublishMethods(TMethodTable&) {}
  void LoadDesign(const TFormDesign& design);
  const TMethodTable& Methods() const { return methods_; }

  TCustomForm* AsForm() override { return this; }
  // Runs the destroy handler while the whole form still exists.
  void BeforeDestruction() override;
  void CreateParams(TCreateParams& p) override;
  void WindowCreated() override;
  void WndProc(TMessage& m) override;
  void VisibleChanged() override;
  void FontChanged() override;
  RECT ClientRectWithoutHandle() override;

  void DoCreate();
  virtual void DoShow();
  virtual void DoClose(TCloseAction& action);

 private:
  void DoDestroy();
  void PlaceOnScreen();
  void FocusFirstControl();

  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TWindowState windowState_ = TWindowState::wsNormal;
  SIZE pendingClient_{-1, -1};
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool created_ = false;
  bool destroyHandled_ = false;
  TMethodTable methods_;
};

class TForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// Makes a form of class T and runs its construction steps.
template <class T, class... Args>
T* NewForm(TComponent* owner, Args&&... args) {
  T* form = new T(owner, std::forward<Args>(args)...);
  try {
    form->Create();
    form->AfterConstruction();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

class TApplicationEvents;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  template <class T, class... Args>
  T* CreateForm(Args&&... args) {
    T* form = NewForm<T>(this, std::forward<Args>(args)...);
    if (!mainForm_) mainForm_ = form;
    return form;
  }
  TCustomForm* MainForm() const { return mainForm_; }
  void SetMainForm(TCustomForm* f) { mainForm_ = f; }

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t);
  // The hidden window that owns message boxes.
  HWND Handle();

  // Shows the main form and handles messages until Terminate.
  void Run();
  // Handles every waiting message, then returns.
  void ProcessMessages();
  // Handles one message, or waits for one.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The system message box owned by the application window; the program's
  // other windows are disabled while it is up.
  int MessageBox(const std::string& text, const std::string& caption, UINT flags);
  // The program's top-most windows become ordinary for a while; calls nest.
  void NormalizeTopMosts();
  void RestoreTopMosts();
  void ShowException(const std::exception& e);

  // Hints: OnHint gets the hint text of the control under the mouse when it
  // changes; OnShowHint (and every TApplicationEvents) may change a hint
  // before it shows.
  // The machinery itself is THints, declared after these settings it reads.
  std::function<void(const std::string& hint)> OnHint;
  TShowHintEvent OnShowHint;
  int HintPause = 500;       // ms the mouse rests before a hint shows
  int HintHidePause = 2500;  // ms a hint stays
  // Shows the hint of a control as if the mouse rested on it at cursor (screen).
  void ActivateHint(TControl* control, POINT cursor) { hints_.Activate(control, cursor); }
  void CancelHint() { hints_.Cancel(); }
  // The hint on screen (its information as the handlers left it), or null.
  const THintInfo* ShownHint() const { return hints_.Shown(); }

 private:
  friend class TApplicationEvents;
  bool ProcessMessage();
  void HintChanged(const std::string& hint);
  void ShowHint(std::string& hint, bool& canShow, THintInfo& info);

  std::vector<TApplicationEvents*> events_;
  THints hints_;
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
