// TWinControl and TCustomControl of Controls.h: the windowed controls.
#include "platform/ui/Controls.h"

#include <oleacc.h>

#include <algorithm>
#include <string>

#include "platform/text/Wide.h"
#include "platform/ui/Design.h"
#include "platform/ui/Align.h"
#include "platform/ui/Forms.h"

namespace ui {

using text936::Cp936ToWide;
using win32::MemoryDC;
using win32::PaintDC;
using win32::SavedDC;
using win32::SelectGuard;
using win32::WindowHandle;

// ---- TWinControl

namespace {

// The class of the layer's own windows, registered at the first call.
const wchar_t* LayerWindowClass() {
  // The static is initialised once, so the class is registered once; the name array is static too,
  // because its pointer outlives the lambda.
  static const wchar_t* const name = [] {
    static const wchar_t kWindowClass[] = L"VxWindow";
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = StdWndProc;
    wc.hInstance = MainInstance();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
    return kWindowClass;
  }();
  return name;
}

}  // namespace

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

LONG TWinControl::AccessibleRole() const { return ROLE_SYSTEM_CLIENT; }

TWinControl::~TWinControl() {
  MarkDestroying();
  // Children go first, whoever owns them; then the window.
  while (!controls_.empty()) {
    // Freeing a child has to take it out of controls_, or this loop would not end.
    controls_.back()->Free();
  }
  DestroyWnd();
}

TWinControl* TWinControl::FindControl(HWND wnd) {
  return LinkedControl(wnd);
}

HWND TWinControl::Handle() {
  if (!handle_.get()) {
    if (Destroying()) return nullptr;
    if (Parent()) Parent()->HandleNeeded();
    // Creating the parent's window also creates those of its children through CreateChildHandles,
    // so this one may exist by now; the second test keeps it from being made twice.
    if (!handle_.get()) CreateWnd();
  }
  return handle_.get();
}

void TWinControl::CreateParams(TCreateParams& p) {
  p.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (Parent()) p.Style |= WS_CHILD;
  if (Visible() && Parent()) p.Style |= WS_VISIBLE;
  if (!Enabled()) p.Style |= WS_DISABLED;
  if (TabStop) p.Style |= WS_TABSTOP;
  p.X = Left();
  p.Y = Top();
  p.Width = Width();
  p.Height = Height();
  p.Parent = Parent() ? Parent()->Handle() : nullptr;
}

// Creates the window in one of two ways. For the layer's own class, StdWndProc links window and
// control during creation, from the pointer passed as the last argument. A system class starts
// with its own procedure, so the control is linked afterwards and StdWndProc is put in front;
// messages sent during creation have not passed through WindowProc then.
void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  std::wstring caption = Cp936ToWide(text_);
  HWND wnd;
  if (!p.SystemClass) {
    wnd = CreateWindowExW(p.ExStyle, LayerWindowClass(), caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                          p.Parent, nullptr, MainInstance(), this);
  } else {
    wnd = CreateWindowExW(p.ExStyle, p.SystemClass, caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                          p.Parent, nullptr, MainInstance(), nullptr);
    if (wnd) {
      // Link and handle come before the new procedure, so that its first message finds the
      // control.
      LinkWindow(wnd, this);
      handle_ = WindowHandle(wnd);
      defWndProc_ = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(StdWndProc)));
    }
  }
  if (!wnd) throw Exception("Error creating window");
  SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), 0);
  // Later siblings lie above earlier ones.
  if (Parent()) SetWindowPos(wnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateBounds();
  CreateChildHandles();
  WindowCreated();
  AlignControls(nullptr);
}

void TWinControl::CreateChildHandles() {
  for (TControl* c : controls_)
    if (c->IsWindowed()) static_cast<TWinControl*>(c)->HandleNeeded();
}

// The children's handles go first, since the system destroys child windows along with their
// parent. The control objects stay and can get new windows later.
void TWinControl::DestroyWnd() {
  if (!handle_.get()) return;
  for (TControl* c : controls_)
    if (c->IsWindowed()) static_cast<TWinControl*>(c)->DestroyWnd();
  HWND wnd = handle_.get();
  handle_.Reset();
  if (IsWindow(wnd)) UnlinkWindow(wnd);
  defWndProc_ = nullptr;
  // Capture and hover belong to the old window; with mouseInside_ false, the next one asks for
  // mouse-leave tracking again.
  captureControl_ = hoverControl_ = nullptr;
  mouseInside_ = false;
}

// Applies settings that CreateParams reads, such as styles, to a window that already exists;
// without one, the next creation picks them up anyway. The child windows are destroyed and made
// again with it.
void TWinControl::RecreateWnd() {
  if (!handle_.get()) return;
  recreating_ = true;
  DestroyWnd();
  recreating_ = false;
  HandleNeeded();
}

// parent_ is set before the two messages, so that the child can look up the parent's colour and
// font. The child's window comes after scaling, so that it is created at its scaled size and not
// resized at once.
void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  c->parent_ = this;
  if (c->PixelsPerInch() != PixelsPerInch()) c->ChangeScale(PixelsPerInch());
  c->Perform(CM_PARENTCOLORCHANGED, 0, 0);
  c->Perform(CM_PARENTFONTCHANGED, 0, 0);
  if (c->IsWindowed() && handle_.get()) static_cast<TWinControl*>(c)->HandleNeeded();
  AlignControls(c->Align() == TAlign::alNone ? nullptr : c);
  c->Invalidate();
}

void TWinControl::RemoveControl(TControl* c) {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it == controls_.end()) return;
  // Done while parent_ is still set, because a graphic control is painted in its parent's window.
  c->Invalidate();
  if (c->IsWindowed()) static_cast<TWinControl*>(c)->DestroyWnd();
  controls_.erase(it);
  c->parent_ = nullptr;
  // A pointer left here would send the next mouse message to a control that is no longer a child.
  if (captureControl_ == c) captureControl_ = nullptr;
  if (hoverControl_ == c) hoverControl_ = nullptr;
  if (!Destroying()) AlignControls(nullptr);
}

TControl* TWinControl::ControlAtPos(POINT p, bool allowDisabled) const {
  // Backwards, because PaintControls draws later controls over earlier ones, so the first hit is
  // the topmost. Windowed children are passed over: the system sends them their own mouse
  // messages.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = *it;
    if (c->IsWindowed() || !c->Visible() || (!allowDisabled && !c->Enabled())) continue;
    RECT r = c->BoundsRect();
    if (PtInRect(&r, p)) return c;
  }
  return nullptr;
}

RECT TWinControl::ClientRectWithoutHandle() { return {0, 0, Width(), Height()}; }

RECT TWinControl::ClientRect() {
  if (!handle_.get()) return ClientRectWithoutHandle();
  RECT r{};
  GetClientRect(handle_.get(), &r);
  return r;
}

void TWinControl::EnableAlign() {
  if (--alignLevel_ == 0 && alignPending_) {
    alignPending_ = false;
    AlignControls(nullptr);
  }
}

void TWinControl::AlignControls(TControl* aligning) {
  if (alignLevel_ > 0) {
    alignPending_ = true;
    return;
  }
  // Placing a child can ask for a layout again; aligning_ stops that recursion.
  if (aligning_ || Destroying()) return;
  aligning_ = true;
  std::vector<align::TChild> children;
  children.reserve(controls_.size());
  int aligningIndex = -1;
  for (TControl* c : controls_) {
    if (c == aligning) aligningIndex = static_cast<int>(children.size());
    children.push_back({c->Align(), c->Anchors(), c->Visible(), c->BoundsRect()});
  }
  // Index i means the same child in children and controls_. The bounds are read back, as a control
  // may settle on others than it was given.
  auto place = [this](size_t i, const RECT& b) {
    TControl* c = controls_[i];
    c->SetBounds(b.left, b.top, b.right - b.left, b.bottom - b.top);
    return c->BoundsRect();
  };
  RECT r = AlignRect();
  // Anchored children follow the change of the client size since the last layout.
  SIZE now{RectWidth(r), RectHeight(r)};
  // A negative width means that no layout has been recorded yet. If the client area grows from 200
  // x 100 to 250 x 100, the anchored children are given a change of 50 and 0.
  if (anchorSize_.cx >= 0 && (now.cx != anchorSize_.cx || now.cy != anchorSize_.cy))
    align::AnchorChildren(children, now.cx - anchorSize_.cx, now.cy - anchorSize_.cy, place);
  anchorSize_ = now;
  align::AlignChildren(r, children, aligningIndex, place);
  aligning_ = false;
}

void TWinControl::ChangeScale(int ppi) {
  DisableAlign();
  TControl::ChangeScale(ppi);
  for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->ChangeScale(ppi);
  // The children stand where the scaled design puts them in the scaled
  // client area: nothing for the anchors to follow yet.
  RECT r = AlignRect();
  // If scaling takes the client width from 200 to 300, recording 300 makes the next layout see no
  // change; otherwise right-anchored children, already scaled, would move by another 100.
  anchorSize_ = {RectWidth(r), RectHeight(r)};
  alignPending_ = true;
  EnableAlign();
}

void TWinControl::SetParent(TWinControl* parent) {
  // The parent window is fixed at creation, so the window goes now; InsertControl makes a new one
  // if the new parent has a window.
  if (parent != Parent() && handle_.get()) DestroyWnd();
  TControl::SetParent(parent);
}

void TWinControl::BoundsChanged(bool, bool sized) {
  if (handle_.get()) {
    SetWindowPos(handle_.get(), nullptr, Left(), Top(), Width(), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return;  // WM_WINDOWPOSCHANGED lays the children out
  }
  if (sized) AlignControls(nullptr);
}

void TWinControl::UpdateBounds() {
  if (!handle_.get()) return;
  RECT r{};
  GetWindowRect(handle_.get(), &r);
  // For a window that is not a child, GetParent can give its owner, whose coordinates would be
  // wrong here; such bounds stay in screen coordinates.
  HWND parentWnd = (GetWindowLongW(handle_.get(), GWL_STYLE) & WS_CHILD) ? GetParent(handle_.get()) : nullptr;
  if (parentWnd) MapWindowPoints(nullptr, parentWnd, reinterpret_cast<POINT*>(&r), 2);
  StoreBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void TWinControl::VisibleChanged() {
  if (handle_.get()) ShowWindow(handle_.get(), Visible() ? SW_SHOWNA : SW_HIDE);
}

void TWinControl::SetEnabled(bool v) {
  TControl::SetEnabled(v);
  if (handle_.get()) EnableWindow(handle_.get(), v);
}

void TWinControl::SetColor(TColor c) {
  TControl::SetColor(c);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::FontChanged() {
  TControl::FontChanged();
  if (handle_.get()) SendMessageW(handle_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), 1);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::NotifyControls(UINT msg, WPARAM wParam, LPARAM lParam) {
  for (size_t i = 0; i < controls_.size(); ++i) controls_[i]->Perform(msg, wParam, lParam);
}

void TWinControl::Invalidate() {
  if (handle_.get()) InvalidateRect(handle_.get(), nullptr, FALSE);
}

void TWinControl::Update() {
  if (handle_.get()) UpdateWindow(handle_.get());
}

POINT TWinControl::ClientToScreen(POINT p) {
  if (!handle_.get()) return TControl::ClientToScreen(p);
  ::ClientToScreen(handle_.get(), &p);
  return p;
}

POINT TWinControl::ScreenToClient(POINT p) {
  if (!handle_.get()) return TControl::ScreenToClient(p);
  ::ScreenToClient(handle_.get(), &p);
  return p;
}

bool TWinControl::Focused() { return handle_.get() && GetFocus() == handle_.get(); }

void TWinControl::SetFocus() { ::SetFocus(Handle()); }

void TWinControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT: return WMPaint(m);
    case WM_ERASEBKGND: return WMEraseBkgnd(m);
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return WMMouse(m);
    case WM_MOUSELEAVE: return WMMouseLeave(m);
    case WM_CAPTURECHANGED: return WMCaptureChanged(m);
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_NOTIFY:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: return WMChildNotify(m);
    case WM_WINDOWPOSCHANGED: return WMWindowPosChanged(m);
    case WM_SETFOCUS:
      if (TCustomForm* form = ParentForm(); form && !AsForm()) form->ControlFocused(this);
      return TControl::WndProc(m);
    default: return TControl::WndProc(m);
  }
}

void TWinControl::WMEraseBkgnd(TMessage& m) {
  if (!OwnPaint) return TControl::WndProc(m);
  // Claims that the erasing is done: PaintTo fills the background in the buffer, and erasing on
  // screen first would flicker.
  m.Result = 1;
}

void TWinControl::WMMouse(TMessage& m) {
  TrackMouse(m);
  if (captureControl_ || ControlAtPos({LParamX(m.LParam), LParamY(m.LParam)}, false)) return RouteMouse(m);
  TControl::WndProc(m);
}

void TWinControl::WMMouseLeave(TMessage&) {
  mouseInside_ = false;
  if (hoverControl_) {
    TControl* h = hoverControl_;
    hoverControl_ = nullptr;
    h->Perform(CM_MOUSELEAVE, 0, 0);
  }
  Perform(CM_MOUSELEAVE, 0, 0);
}

void TWinControl::WMCaptureChanged(TMessage& m) {
  captureControl_ = nullptr;
  TControl::WndProc(m);
}

// Notifications of a child window go back to the child as CN_ messages.
void TWinControl::WMChildNotify(TMessage& m) {
  HWND child = m.Msg == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam)->hwndItem
               : m.Msg == WM_NOTIFY ? reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom
                                    : reinterpret_cast<HWND>(m.LParam);
  if (TWinControl* c = FindControl(child); c && c != this) {
    // The child's result goes back to the system; for the WM_CTLCOLOR messages it is the
    // background brush.
    m.Result = c->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
    return;
  }
  TControl::WndProc(m);
}

void TWinControl::WMWindowPosChanged(TMessage& m) {
  DefaultHandler(m);
  auto* wp = reinterpret_cast<WINDOWPOS*>(m.LParam);
  SIZE before{Width(), Height()};
  UpdateBounds();
  // When the change began in BoundsChanged, the stored size is already the new one, so equal sizes
  // prove nothing and the flag is tested as well. A changed frame alters the client area within
  // the same outer size.
  if (!(wp->flags & SWP_NOSIZE) || before.cx != Width() || before.cy != Height() || (wp->flags & SWP_FRAMECHANGED))
    AlignControls(nullptr);
}

void TWinControl::TrackMouse(TMessage& m) {
  if (m.Msg != WM_MOUSEMOVE) return;
  if (!mouseInside_ && handle_.get()) {
    mouseInside_ = true;
    TRACKMOUSEEVENT t{sizeof(t), TME_LEAVE, handle_.get(), 0};
    TrackMouseEvent(&t);
    Perform(CM_MOUSEENTER, 0, 0);
  }
  TControl* over = captureControl_ ? captureControl_
                                   : ControlAtPos({LParamX(m.LParam), LParamY(m.LParam)}, false);
  if (over != hoverControl_) {
    TControl* old = hoverControl_;
    hoverControl_ = over;
    if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
    if (over) over->Perform(CM_MOUSEENTER, 0, 0);
  }
}

void TWinControl::RouteMouse(TMessage& m) {
  POINT p{LParamX(m.LParam), LParamY(m.LParam)};
  TControl* target = captureControl_ ? captureControl_ : ControlAtPos(p, false);
  if (!target) return;
  if ((m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) && handle_.get()) {
    // Keeps a drag with this control: moves and the release reach it even outside the window.
    captureControl_ = target;
    SetCapture(handle_.get());
  }
  bool release = m.Msg == WM_LBUTTONUP;
  // A point at 30 over a child at 40 gives -10, stored as 0xFFF6 in the low word; LParamX reads it
  // back as signed.
  TMessage routed{m.Msg, m.WParam, MAKELPARAM(p.x - target->Left(), p.y - target->Top()), 0};
  target->WindowProc(routed);
  // From here on target is not used, since its handler may have freed it.
  m.Result = routed.Result;
  if (release) {
    captureControl_ = nullptr;
    if (GetCapture() == handle_.get()) ReleaseCapture();
  }
}

void TWinControl::PaintBackground(TCanvas& canvas) {
  canvas.Brush.Color = ShownColor();
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.FillRect(ClientRect());
}

void TWinControl::PaintControls(HDC dc) {
  for (size_t i = 0; i < controls_.size(); ++i) {
    TControl* c = controls_[i];
    if (c->IsWindowed() || !c->Visible()) continue;
    // A control without a window must be a TGraphicControl, or this cast is wrong.
    auto* g = static_cast<TGraphicControl*>(c);
    // Restores origin and clip at the end of the round, so that the next control starts from the
    // parent's.
    SavedDC saved(dc);
    OffsetViewportOrgEx(dc, c->Left(), c->Top(), nullptr);
    IntersectClipRect(dc, 0, 0, c->Width(), c->Height());
    TCanvasBinding binding(g->canvas_, dc);
    g->Paint();
  }
}

void TWinControl::PaintTo(HDC dc, int x, int y) {
  SavedDC saved(dc);
  OffsetViewportOrgEx(dc, x, y, nullptr);
  RECT r = ClientRect();
  IntersectClipRect(dc, 0, 0, r.right, r.bottom);
  {
    TCanvasBinding binding(canvas_, dc);
    PaintBackground(canvas_);
  }
  PaintControls(dc);
}

void TWinControl::WMPaint(TMessage& m) {
  if (!OwnPaint) return TControl::WndProc(m);
  // Made even for an empty client area: beginning the paint validates the update region, without
  // which WM_PAINT would come again and again.
  PaintDC pdc(handle_.get());
  RECT r{};
  GetClientRect(handle_.get(), &r);
  if (r.right > 0 && r.bottom > 0) {
    MemoryDC mem(pdc.get());
    win32::Bitmap buffer(CreateCompatibleBitmap(pdc.get(), r.right, r.bottom));
    // Declared after buffer and so destroyed before it: a bitmap must leave the device context
    // before it can be deleted.
    SelectGuard sel(mem.get(), buffer.get());
    PaintTo(mem.get(), 0, 0);
    BitBlt(pdc.get(), 0, 0, r.right, r.bottom, mem.get(), 0, 0, SRCCOPY);
  }
  m.Result = 0;
}

void TWinControl::DefaultHandler(TMessage& m) {
  HWND wnd = handle_.get();
  if (m.Msg == WM_SETTEXT) {
    // In this layer lParam is code page 936 text; the base class keeps it in text_, and the
    // window, which is Unicode, gets the wide form.
    TControl::DefaultHandler(m);
    if (wnd && defWndProc_) {
      std::wstring w = Cp936ToWide(text_);
      m.Result = CallWindowProcW(defWndProc_, wnd, WM_SETTEXT, m.WParam,
                                 m.LParam ? reinterpret_cast<LPARAM>(w.c_str()) : 0);
    }
    return;
  }
  if (m.Msg >= CM_BASE) return;  // the layer's own messages mean nothing to the system
  if (wnd && defWndProc_) m.Result = CallWindowProcW(defWndProc_, wnd, m.Msg, m.WParam, m.LParam);
}

// ---- TCustomControl

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) { OwnPaint = true; }

void TCustomControl::PaintBackground(TCanvas&) { Paint(); }

// Names the base class, since a plain PaintBackground would call Paint again without end.
void TCustomControl::Paint() { TWinControl::PaintBackground(canvas_); }


// ---- Design properties

bool SetWinControlProperty(TWinControl* w, const std::string& n, const std::string& v, const TMethodTable&) {
  if (n != "TabStop") return false;
  w->TabStop = design::ToBool(v);
  return true;
}

// The window procedure lives with the control it hands messages to: it
// takes the window into the control at creation and out of it at the end.
LRESULT CALLBACK StdWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = LinkedControl(wnd);
  // Messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, find no control and go to
  // DefWindowProcW.
  if (!control && msg == WM_NCCREATE) {
    control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (control) {
      LinkWindow(wnd, control);
      control->handle_ = win32::WindowHandle(wnd);
      control->defWndProc_ = DefWindowProcW;
    }
  }
  if (!control) return DefWindowProcW(wnd, msg, wParam, lParam);

  TMessage m{msg, wParam, lParam, 0};
  std::string text;
  if (msg == WM_SETTEXT && lParam) {
    text = text936::WideToCp936(reinterpret_cast<const wchar_t*>(lParam));
    m.LParam = reinterpret_cast<LPARAM>(text.c_str());
  }
  // An exception must not pass through the system's code that called this procedure.
  try {
    control->WindowProc(m);
  } catch (const std::exception& e) {
    HandleException(e);
  }
  if (msg == WM_NCDESTROY) {
    // The last message a window gets. The handle is forgotten, not destroyed again, because the
    // system is already taking the window down, as it does with the children of a destroyed
    // parent.
    UnlinkWindow(wnd);
    control->handle_.Forget();
    control->defWndProc_ = nullptr;
  }
  return m.Result;
}

}  // namespace ui
