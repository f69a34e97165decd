// Forms, the application object and application events.
//
// Construction of a form runs in two steps, like the platform's virtual
// constructors: the C++ object is built first (members only), then Create()
// runs the construction steps with the whole class chain in place, so
// designs, event bindings and window messages reach the most derived class.
// Make forms with NewForm<T>() or TApplication::CreateForm<T>().
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Design.h"
#include "platform/ui/StdCtrls.h"

namespace ui {

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;

// The published methods of a form class, by name; a design names them as
// event handlers. A descendant that publishes a method of the same name
// replaces the entry, and so takes over the binding.
struct TMethodTable {
  std::map<std::string, TNotifyEvent> Notify;
  std::map<std::string, TCloseEvent> Close;
  std::map<std::string, TCloseQueryEvent> CloseQuery;
};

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
  // only gets the result mrCancel, its loop does the rest.
  void Close();
  bool CloseQuery();
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  bool Modal() const { return modal_; }

  // Enter and Escape on the form: the focused or default button, the cancel button.
  bool DialogKey(WPARAM key);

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
  friend class TDesignReader;
  void PlaceOnScreen();
  void FocusFirstControl();

  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TWindowState windowState_ = TWindowState::wsNormal;
  SIZE pendingClient_{-1, -1};
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool created_ = false;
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

class TApplicationEvents;
class THintWindow;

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
  std::function<void(const std::string& hint)> OnHint;
  TShowHintEvent OnShowHint;
  int HintPause = 500;
  int HintHidePause = 2500;
  // Shows the hint of a control as if the mouse rested on it at cursor (screen).
  void ActivateHint(TControl* control, POINT cursor);
  void CancelHint();
  // The hint on screen (its information as the handlers left it), or null.
  const THintInfo* ShownHint() const { return hintShown_ ? &shownHint_ : nullptr; }
  void ControlDestroying(TControl* c);

 private:
  friend class TApplicationEvents;
  friend void CALLBACK HintTimerProc(HWND, UINT, UINT_PTR, DWORD);
  bool ProcessMessage();
  void HintMouseMessage(const MSG& msg);
  void HintTimer(UINT_PTR id);

  TCustomForm* mainForm_ = nullptr;
  std::string title_;
  HWND handle_ = nullptr;
  bool terminated_ = false;
  int topMostLevel_ = 0;
  std::vector<HWND> topMosts_;
  std::vector<TApplicationEvents*> events_;
  TControl* hintControl_ = nullptr;
  THintWindow* hintWindow_ = nullptr;
  THintInfo shownHint_;
  bool hintShown_ = false;
  UINT_PTR pauseTimer_ = 0, hideTimer_ = 0, reshowTimer_ = 0;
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
