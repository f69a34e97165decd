#include "platform/ui/Forms.h"

#include <algorithm>
#include <optional>

#include "platform/text/Wide.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/FormsApplication.h"
#include "platform/ui/TaskWindows.h"

namespace ui {

using text936::Cp936ToWide;

namespace {

// Offers a dialog key to the visible, enabled controls, depth first; the
// first that takes it ends the walk.
bool OfferDialogKey(TWinControl* parent, WPARAM key) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* c = parent->Controls(i);
    if (!c->Visible() || !c->Enabled()) continue;
    if (c->Perform(CM_DIALOGKEY, key, 0)) return true;
    if (c->IsWindowed() && OfferDialogKey(static_cast<TWinControl*>(c), key)) return true;
  }
  return false;
}

}  // namespace

// ---- TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner) {
  StoreBounds(0, 0, 320, 240);
  StoreVisible(false);
  OwnPaint = true;  // the form paints its colour and the controls it draws
  canvas_.Font.Assign(Font());
}

void TCustomForm::FontChanged() {
  TWinControl::FontChanged();
  canvas_.Font.Assign(Font());
}

TCustomForm::~TCustomForm() {
  // Deleted without Free: the handler still runs, though only this part of
  // the form is left by now.
  DoDestroy();
  if (IFormsApplication* app = ExistingApplication(); app && app->MainForm() == this) app->SetMainForm(nullptr);
}

void TCustomForm::BeforeDestruction() { DoDestroy(); }

void TCustomForm::DoDestroy() {
  if (destroyHandled_) return;
  destroyHandled_ = true;
  if (!OnDestroy || !created_) return;
  try {
    OnDestroy(this);
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TCustomForm::Create() {
  PublishMethods(methods_);
  LoadDesigns();
  if (OldCreateOrder) DoCreate();
}

void TCustomForm::AfterConstruction() {
  if (!OldCreateOrder) DoCreate();
  ScaleToMonitor();
}

// A form inside another control is scaled with it.
void TCustomForm::ScaleToMonitor() {
  if (Parent()) return;
  const RECT designed = BoundsRect();
  ChangeScale(MonitorPixelsPerInch(designed));
}

RECT TCustomForm::DesignBounds() {
  RECT c = ClientRect();
  return {Left(), Top(), Left() + RectWidth(c), Top() + RectHeight(c)};
}

// The place and the client size scale each on their own: the window's size
// must not depend on where the design put it. The frame is measured anew at
// the new scale before the client area is set.
void TCustomForm::SetScaledBounds(const RECT& design, int ppi) {
  if (HandleAllocated())
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetBounds(ScaleLength(design.left, ppi), ScaleLength(design.top, ppi), Width(), Height());
  SetClientSize(ScaleLength(RectWidth(design), ppi), ScaleLength(RectHeight(design), ppi));
}

namespace {

BOOL CALLBACK PassSysColorChange(HWND child, LPARAM) {
  SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

}  // namespace

// A change of the system's colours or of the contrast theme shows at once:
// only top-level windows hear of it, so the form passes the colours on to
// its child windows (the system's controls keep brushes of them) and draws
// itself again, frame and children included.
void TCustomForm::WMSysColorChange(TMessage& m) {
  if (HandleAllocated()) EnumChildWindows(Handle(), PassSysColorChange, 0);
  TWinControl::WndProc(m);
  RedrawAll();
}

void TCustomForm::WMSettingChange(TMessage& m) {
  TWinControl::WndProc(m);
  if (m.WParam == SPI_SETHIGHCONTRAST) RedrawAll();
}

void TCustomForm::RedrawAll() {
  if (HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void TCustomForm::WMDpiChanged(TMessage& m) {
  const RECT suggested = *reinterpret_cast<const RECT*>(m.LParam);
  ChangeScale(HIWORD(m.WParam));
  SetBounds(suggested.left, suggested.top, Width(), Height());
  if (HandleAllocated()) RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
  m.Result = 0;
}

void TCustomForm::DoCreate() {
  created_ = true;
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
  if (OnClose) OnClose(this, action);
}

void TCustomForm::SetBorderStyle(TBorderStyle s) {
  if (s == borderStyle_) return;
  borderStyle_ = s;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons) {
  if (icons == borderIcons_) return;
  borderIcons_ = icons;
  RecreateWnd();
}

void TCustomForm::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.Style &= ~static_cast<DWORD>(WS_VISIBLE);
  if (Parent()) return;
  switch (borderStyle_) {
    case TBorderStyle::bsNone: p.Style |= WS_POPUP; break;
    case TBorderStyle::bsSingle: p.Style |= WS_CAPTION | WS_BORDER; break;
    case TBorderStyle::bsSizeable: p.Style |= WS_CAPTION | WS_THICKFRAME; break;
    case TBorderStyle::bsDialog:
      p.Style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
      p.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case TBorderStyle::bsToolWindow:
      p.Style |= WS_CAPTION;
      p.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case TBorderStyle::bsSizeToolWin:
      p.Style |= WS_CAPTION | WS_THICKFRAME;
      p.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (borderStyle_ != TBorderStyle::bsNone) {
    if (borderIcons_ & biSystemMenu) p.Style |= WS_SYSMENU;
    bool dialog = borderStyle_ == TBorderStyle::bsDialog || borderStyle_ == TBorderStyle::bsToolWindow ||
                  borderStyle_ == TBorderStyle::bsSizeToolWin;
    if (!dialog && (borderIcons_ & biMinimize)) p.Style |= WS_MINIMIZEBOX;
    if (!dialog && (borderIcons_ & biMaximize)) p.Style |= WS_MAXIMIZEBOX;
    if (borderIcons_ & biHelp) p.ExStyle |= WS_EX_CONTEXTHELP;
  }
  p.ExStyle |= WS_EX_CONTROLPARENT;
}

void TCustomForm::WindowCreated() {
  // The system's dialogs start their keyboard cues from the last input; a
  // form is no dialog, so it asks for the same: hidden after the mouse,
  // shown after the keyboard.
  if (!Parent()) SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_INITIALIZE, 0), 0);
  if (Visible()) VisibleChanged();  // a recreated window
  if (pendingClient_.cx >= 0) {
    SIZE s = pendingClient_;
    pendingClient_ = {-1, -1};
    SetClientSize(s.cx, s.cy);
  }
}

RECT TCustomForm::ClientRectWithoutHandle() {
  if (pendingClient_.cx >= 0) return {0, 0, pendingClient_.cx, pendingClient_.cy};
  return TWinControl::ClientRectWithoutHandle();
}

void TCustomForm::SetClientSize(int width, int height) {
  if (!HandleAllocated()) {
    pendingClient_ = {width, height};
    Realign();
    return;
  }
  RECT c = ClientRect();
  SetBounds(Left(), Top(), Width() - RectWidth(c) + width, Height() - RectHeight(c) + height);
}

void TCustomForm::SetWindowState(TWindowState s) {
  if (s == windowState_) return;
  windowState_ = s;
  if (HandleAllocated() && Visible()) {
    ShowWindow(Handle(), s == TWindowState::wsMaximized   ? SW_MAXIMIZE
                         : s == TWindowState::wsMinimized ? SW_MINIMIZE
                                                          : SW_RESTORE);
  }
}

void TCustomForm::PlaceOnScreen() {
  if (Parent()) return;
  if (Position != TPosition::poScreenCenter) return KeepOnMonitor();
  int x = (GetSystemMetrics(SM_CXSCREEN) - Width()) / 2;
  int y = (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2;
  SetBounds(x, y, Width(), Height());
}

// A design's place is the designer's choice at 96 pixels per inch; scaled,
// the larger window could reach past the screen's edge, so it moves back in.
void TCustomForm::KeepOnMonitor() {
  if (PixelsPerInch() == kDesignPixelsPerInch) return;
  const RECT work = MonitorWorkArea(BoundsRect());
  int x = std::max<int>(work.left, std::min<int>(Left(), work.right - Width()));
  int y = std::max<int>(work.top, std::min<int>(Top(), work.bottom - Height()));
  SetBounds(x, y, Width(), Height());
}

void TCustomForm::SetVisible(bool v) {
  if (v == Visible()) return;
  if (v) {
    HandleNeeded();
    // The show handler runs before the window first appears; it may still
    // size the form, and a centred form is placed with that size. A form
    // that its show handler already closed (a run that needs nobody) never
    // appears.
    inShowHandler_ = true;
    closedInShowHandler_ = false;
    DoShow();
    inShowHandler_ = false;
    if (closedInShowHandler_) return;
    PlaceOnScreen();
  } else if (OnHide) {
    OnHide(this);
  }
  TWinControl::SetVisible(v);
}

void TCustomForm::VisibleChanged() {
  if (!HandleAllocated()) return;
  if (!Visible()) {
    ShowWindow(Handle(), SW_HIDE);
    return;
  }
  if (Parent()) {
    ShowWindow(Handle(), SW_SHOWNA);
    return;
  }
  ShowWindow(Handle(), windowState_ == TWindowState::wsMaximized   ? SW_SHOWMAXIMIZED
                       : windowState_ == TWindowState::wsMinimized ? SW_SHOWMINIMIZED
                                                                   : SW_SHOWNORMAL);
  FocusFirstControl();
}

namespace {

// The controls that can take the focus, in tab order: creation order, depth
// first. The window list cannot tell: later siblings lie above earlier ones
// there, which is the reverse.
void CollectTabStops(TWinControl* parent, std::vector<TWinControl*>& stops) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* w = dynamic_cast<TWinControl*>(parent->Controls(i));
    if (!w || !w->Visible() || !w->Enabled()) continue;
    if (w->TabStop) stops.push_back(w);
    CollectTabStops(w, stops);
  }
}

}  // namespace

void TCustomForm::FocusFirstControl() {
  HWND focus = GetFocus();
  if (focus && IsChild(Handle(), focus)) return;
  std::vector<TWinControl*> stops;
  CollectTabStops(this, stops);
  if (!stops.empty()) stops.front()->SetFocus();
}

void TCustomForm::RestoreFocus() {
  if (!HandleAllocated() || GetActiveWindow() != Handle()) return;
  const HWND focus = GetFocus();
  if (focus && IsChild(Handle(), focus)) return;
  std::vector<TWinControl*> stops;
  CollectTabStops(this, stops);
  if (stops.empty()) return;
  const auto kept = std::find(stops.begin(), stops.end(), focusedControl_);
  (kept != stops.end() ? *kept : stops.front())->SetFocus();
}

void TCustomForm::SelectNextTabStop(bool backwards) {
  std::vector<TWinControl*> stops;
  CollectTabStops(this, stops);
  if (stops.empty()) return;
  const HWND focus = GetFocus();
  auto current = std::find_if(stops.begin(), stops.end(), [focus](TWinControl* w) {
    return w->HandleAllocated() && (w->Handle() == focus || IsChild(w->Handle(), focus));
  });
  const size_t n = stops.size();
  size_t next = backwards ? n - 1 : 0;
  if (current != stops.end()) {
    const size_t at = static_cast<size_t>(current - stops.begin());
    next = backwards ? (at + n - 1) % n : (at + 1) % n;
  }
  stops[next]->SetFocus();
}

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (modal_) {
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caNone) return;
  if (inShowHandler_) closedInShowHandler_ = true;
  if (IFormsApplication* app = ExistingApplication(); app && app->MainForm() == this) {
    app->Terminate();
  } else if (action == TCloseAction::caHide) {
    Hide();
  } else if (action == TCloseAction::caMinimize) {
    SetWindowState(TWindowState::wsMinimized);
  } else {
    // Freed from the message queue, not here: the caller (a handler of this
    // form, perhaps) may still use the form when Close returns.
    Hide();
    PostMessageW(Handle(), CM_RELEASE, 0, 0);
  }
}

TModalResult TCustomForm::ShowModal() {
  if (Visible() || modal_) throw Exception("Cannot make a visible window modal");
  if (GetCapture()) ReleaseCapture();
  HWND active = GetActiveWindow();
  modal_ = true;
  modalResult_ = mrNone;
  // The window that was active gets the activation back, and its focus as
  // Windows gives it back after a modal dialog.
  struct Reset {
    TCustomForm* f;
    HWND active;
    ~Reset() {
      f->modal_ = false;
      if (!active || !IsWindow(active)) return;
      SetActiveWindow(active);
      if (auto* owner = dynamic_cast<TCustomForm*>(FindControl(active))) owner->RestoreFocus();
    }
  } reset{this, active};
  // Windows activates another top-level window when the active one goes
  // while its owner is still disabled, often another program's: the windows
  // are enabled again and the owner made active before the form hides.
  std::optional<TaskWindowsDisabled> disabled(std::in_place, HandleAllocated() ? Handle() : nullptr);
  Show();
  while (true) {
    FormsApplication().HandleMessage();
    if (FormsApplication().Terminated()) modalResult_ = mrCancel;
    if (modalResult_ == mrNone) continue;
    // The modal result is set: the close query and close handlers decide.
    TCloseAction action = TCloseAction::caNone;
    if (CloseQuery()) {
      action = TCloseAction::caHide;
      DoClose(action);
    }
    if (action != TCloseAction::caNone) break;
    modalResult_ = mrNone;
  }
  disabled.reset();
  if (active && IsWindow(active) && IsWindowVisible(active)) SetActiveWindow(active);
  Hide();
  return modalResult_;
}

bool TCustomForm::DialogKey(WPARAM key) {
  if (key != VK_ESCAPE && key != VK_RETURN) return false;
  if (key == VK_RETURN)
    if (TWinControl* focused = FindControl(GetFocus()); focused && focused->Enabled())
      if (focused->Perform(CM_DIALOGKEY, key, 1)) return true;
  return OfferDialogKey(this, key);
}

void TCustomForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_CLOSE:
      Close();
      m.Result = 0;
      return;
    case CM_RELEASE:
      Free();  // nothing of this form may be touched after this
      return;
    case WM_DPICHANGED:
      return WMDpiChanged(m);
    case WM_SYSCOLORCHANGE:
      return WMSysColorChange(m);
    case WM_SETTINGCHANGE:
      return WMSettingChange(m);
    case WM_GETOBJECT:
      // A reader reads what the form paints (Accessible.h).
      if ((m.Result = AnswerGetObject(this, m.WParam, m.LParam)) != 0) return;
      break;
    case WM_SIZE:
      if (!Parent()) {
        if (m.WParam == SIZE_MAXIMIZED) windowState_ = TWindowState::wsMaximized;
        else if (m.WParam == SIZE_MINIMIZED) windowState_ = TWindowState::wsMinimized;
        else if (m.WParam == SIZE_RESTORED) windowState_ = TWindowState::wsNormal;
      }
      break;
    default:
      break;
  }
  TWinControl::WndProc(m);
}

// ---- Design properties

bool SetFormProperty(TCustomForm* f, const std::string& n, const std::string& v, const TMethodTable& methods) {
  using namespace design;
  if (n == "ClientWidth") f->SetClientSize(ToInt(v), f->ClientHeight());
  else if (n == "ClientHeight") f->SetClientSize(f->ClientWidth(), ToInt(v));
  else if (n == "BorderStyle") f->SetBorderStyle(ToBorderStyle(v));
  else if (n == "BorderIcons")
    f->SetBorderIcons(ToSet(v, {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize},
                                {"biMaximize", biMaximize}, {"biHelp", biHelp}}));
  else if (n == "Position")
    f->Position = ToEnum<TPosition>(v, {{"poDesigned", TPosition::poDesigned},
                                        {"poScreenCenter", TPosition::poScreenCenter}});
  else if (n == "WindowState")
    f->SetWindowState(ToEnum<TWindowState>(v, {{"wsNormal", TWindowState::wsNormal},
                                               {"wsMinimized", TWindowState::wsMinimized},
                                               {"wsMaximized", TWindowState::wsMaximized}}));
  else if (n == "OldCreateOrder") f->OldCreateOrder = ToBool(v);
  else if (n == "OnCreate") f->OnCreate = methods.NotifyMethod(v);
  else if (n == "OnShow") f->OnShow = methods.NotifyMethod(v);
  else if (n == "OnHide") f->OnHide = methods.NotifyMethod(v);
  else if (n == "OnDestroy") f->OnDestroy = methods.NotifyMethod(v);
  else if (n == "OnClose") f->OnClose = methods.CloseMethod(v);
  else if (n == "OnCloseQuery") f->OnCloseQuery = methods.CloseQueryMethod(v);
  else if (n == "PixelsPerInch") {
    if (ToInt(v) != kDesignPixelsPerInch) Fail("designs are made at 96 pixels per inch");
  } else if (n == "TextHeight") {
    ToInt(v);  // recorded by the designer; the layer scales from the pixels per inch
  } else return false;
  return true;
}

// Nothing is laid out while a design loads, as in the designer's loading
// state: laid out at each Align, a control would go first among its
// alignment while its siblings do not yet stand where the design puts them,
// and two of one alignment could come out in the wrong order. Once loaded,
// every windowed control the design touched lays out once, parents before
// their children, each alignment in the order of the designed places. A
// design that fails to load leaves the form unusable, so nothing is laid out
// then either.
void TCustomForm::LoadDesign(const TFormDesign& design) {
  std::vector<TWinControl*> held{this};
  DisableAlign();
  auto hold = [&held](TComponent* c) {
    auto* w = dynamic_cast<TWinControl*>(c);
    if (!w || std::find(held.begin(), held.end(), w) != held.end()) return;
    w->DisableAlign();
    held.push_back(w);
  };
  for (const TDesignProperty& p : design.Properties) design::ApplyProperty(this, std::string(), p, methods_);
  for (const TDesignComponent& d : design.Components) {
    TComponent* c = nullptr;
    if (d.ClassName.empty()) {
      c = FindComponent(d.Name);
      if (!c) design::Fail("no inherited component " + d.Name);
    } else {
      c = design::CreateComponent(d.ClassName, this);
      c->SetName(d.Name);
    }
    hold(c);
    if (!d.ClassName.empty() || !d.Parent.empty()) {
      if (auto* control = dynamic_cast<TControl*>(c)) {
        TWinControl* parent = this;
        if (!d.Parent.empty()) {
          parent = dynamic_cast<TWinControl*>(FindComponent(d.Parent));
          if (!parent) design::Fail("no parent " + d.Parent + " for " + d.Name);
        }
        hold(parent);
        control->SetParent(parent);
      }
    }
    for (const TDesignProperty& p : d.Properties) design::ApplyProperty(c, d.ClassName, p, methods_);
  }
  for (TWinControl* w : held) w->EnableAlign();
}

}  // namespace ui
