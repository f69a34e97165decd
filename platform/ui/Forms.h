// Forms: top-level windows with a border, modal shows, dialog keys and the
// tab order, and the designs they load (the application object that runs
// them is in Application.h; forms reach it through FormsApplication.h).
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

  // Enter and Escape on the form, offered as CM_DIALOGKEY: first to the
  // focused control (lParam 1), then to the visible enabled controls in
  // creation order, depth first; buttons take the keys they answer to. A form
  // may route a key itself.
  virtual bool DialogKey(WPARAM key);

  // Tab and Shift+Tab: the focus moves to the next (previous) control that
  // can take it, in creation order, and wraps around.
  void SelectNextTabStop(bool backwards);

  // The focus back in the active form, as Windows gives it back when a modal
  // dialog closes: to the control of this form that had it last, or, when
  // that one cannot take it (disabled, hidden, gone), to the first control in
  // tab order that can. Nothing changes while a control of the form has the
  // focus, or when the form is not the active window.
  void RestoreFocus();
  // Told by a control of this form that it got the focus.
  void ControlFocused(TWinControl* control) { focusedControl_ = control; }

  // The form's canvas, in the form's font: measures text at any time, and
  // draws on the form while it paints.
  TCanvas& Canvas() { return canvas_; }

  // The steps of the platform's constructor; see the file comment. The last
  // one scales the form's design to the monitor the form appears on.
  virtual void Create();
  virtual void AfterConstruction();

 protected:
  // Designs, the ancestor's first: an override calls the inherited one, then
  // LoadDesign with its own.
  virtual void LoadDesigns() {}
  virtual void PublishMethods(TMethodTable&) {}
  void LoadDesign(const TFormDesign& design);

  TCustomForm* AsForm() override { return this; }
  // Runs the destroy handler while the whole form still exists.
  void BeforeDestruction() override;
  void CreateParams(TCreateParams& p) override;
  void WindowCreated() override;
  void WndProc(TMessage& m) override;
  void VisibleChanged() override;
  void FontChanged() override;
  RECT ClientRectWithoutHandle() override;
  RECT DesignBounds() override;
  void SetScaledBounds(const RECT& design, int ppi) override;

  void DoCreate();
  virtual void DoShow();
  virtual void DoClose(TCloseAction& action);

 private:
  void DoDestroy();
  void PlaceOnScreen();
  void KeepOnMonitor();
  void ScaleToMonitor();
  // The window went to a monitor of another scale (or that scale changed):
  // the system's rectangle gives its place, the design everything else.
  void WMDpiChanged(TMessage& m);
  void WMSysColorChange(TMessage& m);
  void WMSettingChange(TMessage& m);
  void RedrawAll();
  void FocusFirstControl();

  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  TBorderIcons borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  TWindowState windowState_ = TWindowState::wsNormal;
  SIZE pendingClient_{-1, -1};
  TModalResult modalResult_ = mrNone;
  bool modal_ = false;
  bool created_ = false;
  bool destroyHandled_ = false;
  bool inShowHandler_ = false;
  bool closedInShowHandler_ = false;
  TMethodTable methods_;
  // Compared, never followed: it may name a control that is gone.
  TWinControl* focusedControl_ = nullptr;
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

// The design properties of these classes, registered with them by
// RegisterDesignClasses (Design.h).
bool SetFormProperty(TCustomForm* c, const std::string& name, const std::string& value, const TMethodTable& methods);

}  // namespace ui
