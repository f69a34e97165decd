/*
 * Changes the state of controls and passes the consequences on. A setter typically returns at once
 * if nothing changes, otherwise stores the value, then repaints, sends a CM_ message or has the
 * parent lay out its children again. Messages go from Perform through WindowProc to WndProc, which
 * fires the mouse events and hands most of them on to DefaultHandler, where the caption is stored.
 * Painted controls have no window, so their repainting, clicks and screen coordinates are worked
 * out through the parent.
 */
#include "platform/ui/Controls.h"

#include "platform/ui/Design.h"
#include "platform/ui/HighContrast.h"

namespace ui {

// ---- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // WndProc is virtual and looked up at each call, so the override of the finished class answers
  // although the function is installed here.
  WindowProc = [this](TMessage& m) { WndProc(m); };
  font_.OnChange = [this] { FontChanged(); };
}

TControl::~TControl() {
  // The base destructor sets this flag too, but only after this body; setting it now lets the
  // calls below already see Destroying() as true.
  MarkDestroying();
  NotifyControlDestroying(this);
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
  // Invalidate works from the current bounds, so a painted control needs it twice: here for the
  // place it leaves, and after the change for the place it takes.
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
  // With alNone there is no alignment to come first in, but the siblings may still need the space
  // given back, so the parent lays out without a preferred control.
  if (parent_) parent_->AlignControls(a == TAlign::alNone ? nullptr : this);
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  // This has to come before visible_ is cleared, because a painted control that is not visible
  // ignores Invalidate and would leave its picture on the parent.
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
  // HandleAllocated is asked first because Handle() would create the window just to answer the
  // question.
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
  // A font change from outside makes the font the control's own and ends ParentFont; changes made
  // under settingParentFont_ leave it as it was.
  if (!settingParentFont_) parentFont_ = false;
  Perform(CM_FONTCHANGED, 0, 0);
  Invalidate();
}

void TControl::ChangeScale(int ppi) {
  // The design is recorded once and each scale starts from it, so rounding does not add up. A
  // width of 100 becomes 150 at 144 pixels per inch and then 200 at 192, computed from the 100 and
  // not from the 150.
  if (!designKnown_) {
    design_ = DesignBounds();
    designKnown_ = true;
  }
  pixelsPerInch_ = ppi;
  // The scale is not a font of the control's own: a control that takes its
  // parent's font keeps doing so.
  settingParentFont_ = true;
  font_.SetPixelsPerInch(ppi);
  settingParentFont_ = false;
  SetScaledBounds(design_, ppi);
}

void TControl::SetScaledBounds(const RECT& design, int ppi) {
  const RECT r = ScaleRect(design, ppi);
  SetBounds(r.left, r.top, RectWidth(r), RectHeight(r));
}

void TControl::SetParentFont(bool v) {
  if (v == parentFont_) return;
  parentFont_ = v;
  // The handler in WndProc tests parentFont_, so the flag must be stored before this message is
  // sent.
  if (v && parent_) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetColor(TColor c) {
  if (c == color_) return;
  color_ = c;
  Invalidate();
}

TColor TControl::ShownColor() const { return HighContrast() ? ContrastBackground(color_) : color_; }

TColor TControl::ContrastText() const { return TextOn(parent_ ? parent_->ShownColor() : ShownColor()); }

void TControl::SetCaption(const std::string& text) {
  if (text == text_) return;
  // The text is not stored here but in DefaultHandler, once the message has passed through
  // WindowProc. CM_TEXTCHANGED follows so that TextChanged reads the new caption.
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
        // A nonzero WParam means that LParam points to the font to take; otherwise the parent's
        // current font is used.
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
  // Each level adds its own offset: for a control at (10, 20), the point (3, 4) becomes (13, 24)
  // in the parent, which carries on from there.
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
  // The walk ends at the topmost control; if that is not a form, AsForm gives null.
  return c->AsForm();
}

// ---- TGraphicControl

void TGraphicControl::Invalidate() {
  TWinControl* p = Parent();
  if (p && p->HandleAllocated() && Visible()) {
    // The bounds are in the parent's client coordinates, which is what InvalidateRect expects for
    // the parent's window.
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
    // Must be read before the inherited handler, which clears mouseDownInside_. PtInRect leaves
    // out the right and bottom edges: in a control 80 wide, a release at x 79 can click and one at
    // x 80 cannot. Enabled is asked afterwards, so an OnMouseUp handler that disables the control
    // prevents the click.
    bool wasDown = mouseDownInside_ && PtInRect(&r, p);
    TControl::WndProc(m);
    if (wasDown && Enabled()) Click();
    return;
  }
  TControl::WndProc(m);
}


// ---- Design properties

bool SetControlProperty(TControl* c, const std::string& n, const std::string& v, const TMethodTable& methods) {
  using namespace design;
  // The five characters of the prefix are cut off, so Font.Size reaches the font as Size. Names
  // are compared with regard to case, and an unknown one returns false without changing the
  // control.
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

}  // namespace ui
