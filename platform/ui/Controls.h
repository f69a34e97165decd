// Controls: bounds, alignment, visibility, font, colour, caption, and the
// replaceable message handler. Windowed controls (WinControl.h) own a window;
// painted (graphic) controls are drawn by their parent into its off-screen
// buffer.
//
// Every message of a control travels as a TMessage through WindowProc. It
// starts as the control's own WndProc; a style may save it, install its own
// and forward to the saved one with the same record. Window messages reach
// WindowProc from the one window-procedure thunk; Perform sends through it
// synchronously. Text messages carry code page 936: the lParam of WM_SETTEXT
// is a zero-terminated code page 936 string inside the layer, converted at the
// window edge only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "platform/ui/Component.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"

namespace ui {

class TWinControl;
class TCustomForm;

using TMouseEvent = std::function<void(TObject* sender, int x, int y)>;

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  TWinControl* Parent() const { return parent_; }
  virtual void SetParent(TWinControl* parent);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
  void SetTop(int v) { SetBounds(left_, v, width_, height_); }
  void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
  void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
  virtual void SetBounds(int left, int top, int width, int height);
  RECT BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }

  // (0, 0, client width, client height).
  virtual RECT ClientRect();
  int ClientWidth() { return RectWidth(ClientRect()); }
  int ClientHeight() { return RectHeight(ClientRect()); }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign a);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors a) { anchors_ = a; }

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible, and so is every parent up to a top-level window.
  bool Showing();
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool v);

  TFont& Font() { return font_; }
  bool ParentFont() const { return parentFont_; }
  void SetParentFont(bool v);
  TColor Color() const { return color_; }
  virtual void SetColor(TColor c);

  const std::string& Caption() const { return text_; }
  // Goes through WindowProc as WM_SETTEXT, then CM_TEXTCHANGED.
  void SetCaption(const std::string& text);

  std::string Hint;
  bool ShowHint = false;
  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown, OnMouseUp;
  virtual void Click();

  TWndMethod WindowProc;
  LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

  virtual void Invalidate();
  virtual void Update();
  // Invalidate and paint at once.
  void Repaint();

  virtual POINT ClientToScreen(POINT p);
  virtual POINT ScreenToClient(POINT p);
  // The form this control sits on (itself for a form), or null.
  TCustomForm* ParentForm();

  virtual bool IsWindowed() const { return false; }

  // Scale: the pixels per inch the control is laid out for, and its design,
  // the bounds it had before its first scale (what a design or the code that
  // made it gave it, at 96 pixels per inch). ChangeScale lays the control
  // out again from that design at ppi: bounds and font; windowed controls
  // go on with their children, forms with their own layout steps.
  int PixelsPerInch() const { return pixelsPerInch_; }
  int ScaleValue(int designLength) const { return ScaleLength(designLength, pixelsPerInch_); }
  virtual void ChangeScale(int ppi);

 protected:
  // The bounds recorded as the design, and how the design is laid out at
  // ppi (a form keeps the design of its client area, not of its frame).
  virtual RECT DesignBounds() { return BoundsRect(); }
  virtual void SetScaledBounds(const RECT& design, int ppi);
  // The form this control is, if it is one (the root of ParentForm's walk).
  virtual TCustomForm* AsForm() { return nullptr; }
  virtual void WndProc(TMessage& m);
  virtual void DefaultHandler(TMessage& m);
  // Bounds were changed by the layer (not by the window system).
  virtual void BoundsChanged(bool moved, bool sized);
  // Ask the parent to lay this control out again.
  void RequestAlign();
  virtual void FontChanged();
  virtual void VisibleChanged() {}
  virtual void EnabledChanged() {}
  virtual void TextChanged() {}

  void StoreVisible(bool v) { visible_ = v; }
  // Stores bounds without side effects (the window system moved the control).
  void StoreBounds(int left, int top, int width, int height) {
    left_ = left, top_ = top, width_ = width, height_ = height;
  }

  std::string text_;
  TCanvas canvas_;  // bound to a DC only while painting
  bool mouseDownInside_ = false;  // a left press began on this control

 private:
  friend class TWinControl;

  TWinControl* parent_ = nullptr;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_ = akLeft | akTop;
  bool visible_ = true;
  bool enabled_ = true;
  TFont font_;
  bool parentFont_ = true;
  bool settingParentFont_ = false;
  TColor color_ = clBtnFace;
  int pixelsPerInch_ = kDesignPixelsPerInch;
  bool designKnown_ = false;
  RECT design_{};
};

// A control drawn by its parent. Paint draws on Canvas() in client coordinates.
class TGraphicControl : public TControl {
 public:
  using TControl::TControl;
  TCanvas& Canvas() { return canvas_; }
  void Invalidate() override;
  void Update() override;

 protected:
  friend class TWinControl;
  virtual void Paint() {}
  void WndProc(TMessage& m) override;
};

}  // namespace ui
