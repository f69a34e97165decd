#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/text/Wide.h"
#include "platform/ui/Design.h"
#include "platform/ui/Layout.h"

namespace ui {

using text936::Cp936ToWide;
using text936::WideToCp936;
using win32::MemoryDC;
using win32::PaintDC;
using win32::SavedDC;
using win32::SelectGuard;
using win32::WindowHandle;

namespace {

const wchar_t kWindowClass[] = L"VxWindow";
const wchar_t kControlProp[] = L"VxControl";

std::function<void(const std::exception&)>& ExceptionHandlerSlot() {
  static std::function<void(const std::exception&)> handler;
  return handler;
}

std::function<void(TControl*)>& ControlDestroyingSlot() {
  static std::function<void(TControl*)> handler;
  return handler;
}

}  // namespace

void SetControlDestroyingHandler(std::function<void(TControl*)> handler) {
  ControlDestroyingSlot() = std::move(handler);
}

void SetExceptionHandler(std::function<void(const std::exception&)> handler) {
  ExceptionHandlerSlot() = std::move(handler);
}

void HandleException(const std::exception& e) {
  if (ExceptionHandlerSlot()) {
    ExceptionHandlerSlot()(e);
    return;
  }
  std::wstring text = Cp936ToWide(e.what());
  MessageBoxW(nullptr, text.c_str(), L"Error", MB_OK | MB_ICONSTOP);
}

// The one window procedure of the layer: finds the control, lets its
// WindowProc handle the message and turns exceptions into a message box.
LRESULT CALLBACK StdWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* control = static_cast<TWinControl*>(GetPropW(wnd, kControlProp));
  if (!control && msg == WM_NCCREATE) {
    control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (control) {
      SetPropW(wnd, kControlProp, control);
      control->handle_ = WindowHandle(wnd);
      control->defWndProc_ = DefWindowProcW;
    }
  }
  if (!control) return DefWindowProcW(wnd, msg, wParam, lParam);

  TMessage m{msg, wParam, lParam, 0};
  std::string text;
  if (msg == WM_SETTEXT && lParam) {
    text = WideToCp936(reinterpret_cast<const wchar_t*>(lParam));
    m.LParam = reinterpret_cast<LPARAM>(text.c_str());
  }
  try {
    control->WindowProc(m);
  } catch (const std::exception& e) {
    HandleException(e);
  }
  if (msg == WM_NCDESTROY) {
    RemovePropW(wnd, kControlProp);
    control->handle_.Forget();
    control->defWndProc_ = nullptr;
  }
  return m.Result;
}

namespace {

void RegisterWindowClass() {
  static bool done = false;
  if (done) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = StdWndProc;
  wc.hInstance = MainInstance();
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.lpszClassName = kWindowClass;
  RegisterClassExW(&wc);
  done = true;
}

}  // namespace

// ---- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
  WindowProc = [this](TMessage& m) { WndProc(m); };
  font_.OnChange = [this] { FontChanged(); };
}

TControl::~TControl() {
  MarkDestroying();
  if (ControlDestroyingSlot()) ControlDestroyingSlot()(this);
  if (parent_) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw Exception("A control cannot be its own parent");
  if (parent_) parent_->RemoveControl(this);
  if (parent) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  bool moved = left != left_ || top != top_;
  bool sized = width != width_ || height != height_;
  if (!moved && !sized) return;
  if (!IsWindowed()) Invalidate();
  left_ = left, top_ = top, width_ = width, height_ = height;
  BoundsChanged(moved, sized);
  if (!IsWindowed()) Invalidate();
  RequestAlign();
}

void TControl::BoundsChanged(bool, bool) {}

RECT TControl::ClientRect() { return {0, 0, width_, height_}; }

void TControl::RequestAlign() {
  if (parent_ && align_ != TAlign::alNone) parent_->AlignControls(this);
}

void TControl::SetAlign(TAlign a) {
  if (a == align_) return;
  align_ = a;
  if (parent_) parent_->AlignControls(a == TAlign::alNone ? nullptr : this);
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  if (!v) Invalidate();
  visible_ = v;
  VisibleChanged();
  if (v) Invalidate();
  Perform(CM_VISIBLECHANGED, v ? 1 : 0, 0);
  if (parent_) parent_->AlignControls(nullptr);
}

bool TControl::Showing() {
  if (!visible_) return false;
  if (parent_) return parent_->Showing();
  auto* self = IsWindowed() ? static_cast<TWinControl*>(this) : nullptr;
  return self && self->HandleAllocated() && IsWindowVisible(self->Handle());
}

void TControl::SetEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  EnabledChanged();
  Perform(CM_ENABLEDCHANGED, 0, 0);
  Invalidate();
}

void TControl::FontChanged() {
  if (!settingParentFont_) parentFont_ = false;
  Perform(CM_FONTCHANGED, 0, 0);
  Invalidate();
}

void TControl::SetParentFont(bool v) {
  if (v == parentFont_) return;
  parentFont_ = v;
  if (v && parent_) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Invalidate();
}

void TControl::SetCaption(const std::string& text) {
  if (text == text_) return;
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage m{msg, wParam, lParam, 0};
  WindowProc(m);
  return m.Result;
}

void TControl::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      mouseDownInside_ = true;
      if (OnMouseDown) OnMouseDown(this, LParamX(m.LParam), LParamY(m.LParam));
      break;
    case WM_LBUTTONUP:
      mouseDownInside_ = false;
      if (OnMouseUp) OnMouseUp(this, LParamX(m.LParam), LParamY(m.LParam));
      break;
    case CM_PARENTFONTCHANGED:
      if (parentFont_ && parent_) {
        settingParentFont_ = true;
        if (m.WParam) font_.Assign(*reinterpret_cast<TFont*>(m.LParam));
        else font_.Assign(parent_->Font());
        settingParentFont_ = false;
      }
      return;
    case CM_TEXTCHANGED:
      TextChanged();
      break;
    default:
      break;
  }
  DefaultHandler(m);
}

void TControl::DefaultHandler(TMessage& m) {
  if (m.Msg == WM_SETTEXT) {
    text_ = m.LParam ? reinterpret_cast<const char*>(m.LParam) : "";
    m.Result = 1;
  }
}

void TControl::Invalidate() {}
void TControl::Update() {}

void TControl::Repaint() {
  Invalidate();
  Update();
}

POINT TControl::ClientToScreen(POINT p) {
  if (!parent_) return p;
  return parent_->ClientToScreen({p.x + left_, p.y + top_});
}

POINT TControl::ScreenToClient(POINT p) {
  if (!parent_) return p;
  POINT q = parent_->ScreenToClient(p);
  return {q.x - left_, q.y - top_};
}

TCustomForm* TControl::ParentForm() {
  TControl* c = this;
  while (c->parent_) c = c->parent_;
  return c->AsForm();
}

// ---- TGraphicControl

void TGraphicControl::Invalidate() {
  TWinControl* p = Parent();
  if (p && p->HandleAllocated() && Visible()) {
    RECT r = BoundsRect();
    InvalidateRect(p->Handle(), &r, FALSE);
  }
}

void TGraphicControl::Update() {
  if (Parent()) Parent()->Update();
}

void TGraphicControl::WndProc(TMessage& m) {
  if (m.Msg == WM_LBUTTONUP) {
    // A click is a release over the control after a press on it.
    POINT p{LParamX(m.LParam), LParamY(m.LParam)};
    RECT r = ClientRect();
    bool wasDown = mouseDownInside_ && PtInRect(&r, p);
    TControl::WndProc(m);
    if (wasDown && Enabled()) Click();
    return;
  }
  TControl::WndProc(m);
}

// ---- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  MarkDestroying();
  // Children go first, whoever owns them; then the window.
  while (!controls_.empty()) {
    controls_.back()->Free();
  }
  DestroyWnd();
}

TWinControl* TWinControl::FindControl(HWND wnd) {
  return wnd ? static_cast<TWinControl*>(GetPropW(wnd, kControlProp)) : nullptr;
}

HWND TWinControl::Handle() {
  if (!handle_.get()) {
    if (Destroying()) return nullptr;
    if (Parent()) Parent()->HandleNeeded();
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

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  std::wstring caption = Cp936ToWide(text_);
  HWND wnd;
  if (!p.SystemClass) {
    RegisterWindowClass();
    wnd = CreateWindowExW(p.ExStyle, kWindowClass, caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                          p.Parent, nullptr, MainInstance(), this);
  } else {
    wnd = CreateWindowExW(p.ExStyle, p.SystemClass, caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                          p.Parent, nullptr, MainInstance(), nullptr);
    if (wnd) {
      SetPropW(wnd, kControlProp, this);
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

void TWinControl::DestroyWnd() {
  if (!handle_.get()) return;
  for (TControl* c : controls_)
    if (c->IsWindowed()) static_cast<TWinControl*>(c)->DestroyWnd();
  HWND wnd = handle_.get();
  handle_.Reset();
  if (IsWindow(wnd)) RemovePropW(wnd, kControlProp);
  defWndProc_ = nullptr;
  captureControl_ = hoverControl_ = nullptr;
  mouseInside_ = false;
}

void TWinControl::RecreateWnd() {
  if (!handle_.get()) return;
  recreating_ = true;
  DestroyWnd();
  recreating_ = false;
  HandleNeeded();
}

void TWinControl::InsertControl(TControl* c) {
  controls_.push_back(c);
  c->parent_ = this;
  c->Perform(CM_PARENTCOLORCHANGED, 0, 0);
  c->Perform(CM_PARENTFONTCHANGED, 0, 0);
  if (c->IsWindowed() && handle_.get()) static_cast<TWinControl*>(c)->HandleNeeded();
  AlignControls(c->Align() == TAlign::alNone ? nullptr : c);
  c->Invalidate();
}

void TWinControl::RemoveControl(TControl* c) {
  auto it = std::find(controls_.begin(), controls_.end(), c);
  if (it == controls_.end()) return;
  c->Invalidate();
  if (c->IsWindowed()) static_cast<TWinControl*>(c)->DestroyWnd();
  controls_.erase(it);
  c->parent_ = nullptr;
  if (captureControl_ == c) captureControl_ = nullptr;
  if (hoverControl_ == c) hoverControl_ = nullptr;
  if (!Destroying()) AlignControls(nullptr);
}

TControl* TWinControl::ControlAtPos(POINT p, bool allowDisabled) const {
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
  if (aligning_ || Destroying()) return;
  aligning_ = true;
  std::vector<layout::TChild> children;
  children.reserve(controls_.size());
  int aligningIndex = -1;
  for (TControl* c : controls_) {
    if (c == aligning) aligningIndex = static_cast<int>(children.size());
    children.push_back({c->Align(), c->Anchors(), c->Visible(), c->BoundsRect()});
  }
  auto place = [this](size_t i, const RECT& b) {
    TControl* c = controls_[i];
    c->SetBounds(b.left, b.top, b.right - b.left, b.bottom - b.top);
    return c->BoundsRect();
  };
  RECT r = AlignRect();
  // Anchored children follow the change of the client size since the last layout.
  SIZE now{RectWidth(r), RectHeight(r)};
  if (anchorSize_.cx >= 0 && (now.cx != anchorSize_.cx || now.cy != anchorSize_.cy))
    layout::AnchorChildren(children, now.cx - anchorSize_.cx, now.cy - anchorSize_.cy, place);
  anchorSize_ = now;
  layout::AlignChildren(r, children, aligningIndex, place);
  aligning_ = false;
}

void TWinControl::SetParent(TWinControl* parent) {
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
    case WM_PAINT:
      if (OwnPaint) {
        WMPaint(m);
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (OwnPaint) {
        m.Result = 1;
        return;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      TrackMouse(m);
      if (captureControl_ || ControlAtPos({LParamX(m.LParam), LParamY(m.LParam)}, false)) {
        RouteMouse(m);
        return;
      }
      break;
    case WM_MOUSELEAVE:
      mouseInside_ = false;
      if (hoverControl_) {
        TControl* h = hoverControl_;
        hoverControl_ = nullptr;
        h->Perform(CM_MOUSELEAVE, 0, 0);
      }
      Perform(CM_MOUSELEAVE, 0, 0);
      return;
    case WM_CAPTURECHANGED:
      captureControl_ = nullptr;
      break;
    case WM_COMMAND:
    case WM_DRAWITEM:
    case WM_NOTIFY:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: {
      // Notifications of a child window go back to the child as CN_ messages.
      HWND child = m.Msg == WM_DRAWITEM ? reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam)->hwndItem
                   : m.Msg == WM_NOTIFY ? reinterpret_cast<NMHDR*>(m.LParam)->hwndFrom
                                        : reinterpret_cast<HWND>(m.LParam);
      if (TWinControl* c = FindControl(child); c && c != this) {
        m.Result = c->Perform(CN_BASE + m.Msg, m.WParam, m.LParam);
        return;
      }
      break;
    }
    case WM_WINDOWPOSCHANGED: {
      DefaultHandler(m);
      auto* wp = reinterpret_cast<WINDOWPOS*>(m.LParam);
      SIZE before{Width(), Height()};
      UpdateBounds();
      if (!(wp->flags & SWP_NOSIZE) || before.cx != Width() || before.cy != Height() ||
          (wp->flags & SWP_FRAMECHANGED))
        AlignControls(nullptr);
      return;
    }
    default:
      break;
  }
  TControl::WndProc(m);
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
    captureControl_ = target;
    SetCapture(handle_.get());
  }
  bool release = m.Msg == WM_LBUTTONUP;
  TMessage routed{m.Msg, m.WParam, MAKELPARAM(p.x - target->Left(), p.y - target->Top()), 0};
  target->WindowProc(routed);
  m.Result = routed.Result;
  if (release) {
    captureControl_ = nullptr;
    if (GetCapture() == handle_.get()) ReleaseCapture();
  }
}

void TWinControl::PaintBackground(TCanvas& canvas) {
  canvas.Brush.Color = Color();
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.FillRect(ClientRect());
}

void TWinControl::PaintControls(HDC dc) {
  for (size_t i = 0; i < controls_.size(); ++i) {
    TControl* c = controls_[i];
    if (c->IsWindowed() || !c->Visible()) continue;
    auto* g = static_cast<TGraphicControl*>(c);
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
  PaintDC pdc(handle_.get());
  RECT r{};
  GetClientRect(handle_.get(), &r);
  if (r.right > 0 && r.bottom > 0) {
    MemoryDC mem(pdc.get());
    win32::Bitmap buffer(CreateCompatibleBitmap(pdc.get(), r.right, r.bottom));
    SelectGuard sel(mem.get(), buffer.get());
    PaintTo(mem.get(), 0, 0);
    BitBlt(pdc.get(), 0, 0, r.right, r.bottom, mem.get(), 0, 0, SRCCOPY);
  }
  m.Result = 0;
}

void TWinControl::DefaultHandler(TMessage& m) {
  HWND wnd = handle_.get();
  if (m.Msg == WM_SETTEXT) {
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

void TCustomControl::Paint() { TWinControl::PaintBackground(canvas_); }

// ---- Design properties

namespace {

bool SetControlProperty(TControl* c, const std::string& n, const std::string& v, const TMethodTable& methods) {
  using namespace design;
  if (n.rfind("Font.", 0) == 0) return SetFontProperty(c->Font(), n.substr(5), v);
  if (n == "Left") c->SetLeft(ToInt(v));
  else if (n == "Top") c->SetTop(ToInt(v));
  else if (n == "Width") c->SetWidth(ToInt(v));
  else if (n == "Height") c->SetHeight(ToInt(v));
  else if (n == "Align")
    c->SetAlign(ToEnum<TAlign>(v, {{"alNone", TAlign::alNone}, {"alTop", TAlign::alTop},
                                   {"alBottom", TAlign::alBottom}, {"alLeft", TAlign::alLeft},
                                   {"alRight", TAlign::alRight}, {"alClient", TAlign::alClient}}));
  else if (n == "Anchors")
    c->SetAnchors(ToSet(v, {{"akLeft", akLeft}, {"akTop", akTop}, {"akRight", akRight}, {"akBottom", akBottom}}));
  else if (n == "Visible") c->SetVisible(ToBool(v));
  else if (n == "Enabled") c->SetEnabled(ToBool(v));
  else if (n == "Caption" || n == "Text") c->SetCaption(v);
  else if (n == "Color") c->SetColor(ToColor(v));
  else if (n == "ParentFont") c->SetParentFont(ToBool(v));
  else if (n == "Hint") c->Hint = v;
  else if (n == "ShowHint") c->ShowHint = ToBool(v);
  else if (n == "OnClick") c->OnClick = methods.NotifyMethod(v);
  else return false;
  return true;
}

const bool kDesignRegistered = [] {
  RegisterComponentClass("TControl", nullptr,
                         [](TComponent* c, const std::string& n, const std::string& v, const TMethodTable& m) {
                           auto* control = dynamic_cast<TControl*>(c);
                           return control && SetControlProperty(control, n, v, m);
                         });
  RegisterComponentClass("TWinControl", nullptr,
                         [](TComponent* c, const std::string& n, const std::string& v, const TMethodTable&) {
                           auto* w = dynamic_cast<TWinControl*>(c);
                           if (!w || n != "TabStop") return false;
                           w->TabStop = design::ToBool(v);
                           return true;
                         });
  return true;
}();

}  // namespace

}  // namespace ui
