// Controls: bounds, alignment, visibility, font, colour, caption, and the
// replaceable message handler. Windowed controls own a window, hold child
// controls, lay them out (Align.h), route the mouse to the children they draw
// and paint them with the layer's off-screen pipeline; their windows' messages
// reach them through the one window procedure (StdWndProc, declared with
// TWinControl). Painted (graphic) controls are drawn by their parent into its off-screen buffer.
//
// A control and the windowed control that is its parent are one unit: each
// uses the other. Controls.cpp holds TControl and TGraphicControl,
// WinControl.cpp TWinControl and TCustomControl.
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
#include <vector>

#include "platform/ui/Component.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"
#include "platform/ui/WindowLinks.h"
#include "platform/win32/Handles.h"

namespace ui {

class TWinControl;
class TCustomForm;
struct TMethodTable;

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
  // The colour the control's background is painted in: Color, or under high
  // contrast the system's background it gives way to (HighContrast.h).
  virtual TColor ShownColor() const;
  // Under high contrast, the text colour of the system's pair for what the
  // control stands on (its parent's background).
  TColor ContrastText() const;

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
  // The role a screen reader gives the control (an MSAA ROLE_SYSTEM_ value);
  // 0 for a painted control with nothing to read (a picture, a shape).
  virtual LONG AccessibleRole() const { return 0; }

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

// The one window procedure of the layer. Finds the control of the window and
// lets its WindowProc handle the message, with the text of WM_SETTEXT
// converted to code page 936. The layer's own window class installs it; a
// system class gets it by subclassing. At WM_NCCREATE it takes the control
// from the creation parameters, at WM_NCDESTROY it lets go.
LRESULT CALLBACK StdWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A control with a window of its own, and the parent of other controls.
class TWinControl : public TControl {
 public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  // The window, created (with its parents') when first asked for.
  HWND Handle();
  bool HandleAllocated() const { return handle_.get() != nullptr; }
  void HandleNeeded() { Handle(); }

  int ControlCount() const { return static_cast<int>(controls_.size()); }
  TControl* Controls(int i) const { return controls_.at(static_cast<size_t>(i)); }
  void InsertControl(TControl* c);
  void RemoveControl(TControl* c);
  // The topmost visible child drawn by this control that contains p (client
  // coordinates); disabled ones only when allowDisabled.
  TControl* ControlAtPos(POINT p, bool allowDisabled) const;

  // Lays the children out: top, bottom, left, right, client, then anchors.
  void Realign() { AlignControls(nullptr); }
  // Lays out with `aligning` first among the controls of its alignment.
  void AlignControls(TControl* aligning);
  // Layout waits while disabled (calls nest); enabling lays out once, the
  // controls of one alignment then in the order of their positions.
  void DisableAlign() { ++alignLevel_; }
  void EnableAlign();

  RECT ClientRect() override;
  // A window changes parents by being made anew under the new one.
  void SetParent(TWinControl* parent) override;
  void SetEnabled(bool v) override;
  void SetColor(TColor c) override;
  void Invalidate() override;
  void Update() override;
  POINT ClientToScreen(POINT p) override;
  POINT ScreenToClient(POINT p) override;
  bool IsWindowed() const override { return true; }
  LONG AccessibleRole() const override;
  // The children are scaled with the control and laid out once after.
  void ChangeScale(int ppi) override;

  bool Focused();
  void SetFocus();
  bool TabStop = false;

  // Paints this control and the controls it draws into dc (tests and
  // screenshots read pixels there; a screen DC cannot be read back everywhere).
  void PaintTo(HDC dc, int x, int y);

  // The control a window belongs to, if it is one of this layer's.
  static TWinControl* FindControl(HWND wnd);

 protected:
  struct TCreateParams {
    const wchar_t* SystemClass = nullptr;  // null: the layer's own class
    DWORD Style = 0;
    DWORD ExStyle = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    HWND Parent = nullptr;
  };
  virtual void CreateParams(TCreateParams& p);
  virtual void CreateWnd();
  virtual void DestroyWnd();
  // Recreates the window with new creation parameters, keeping its children.
  void RecreateWnd();
  // After the window exists (children and initial state).
  virtual void WindowCreated() {}

  void WndProc(TMessage& m) override;
  void DefaultHandler(TMessage& m) override;
  void BoundsChanged(bool moved, bool sized) override;
  void FontChanged() override;
  void VisibleChanged() override;

  // The client area children are aligned in (padding of bevels and the like).
  virtual RECT AlignRect() { return ClientRect(); }
  // The client rectangle while there is no window yet.
  virtual RECT ClientRectWithoutHandle();

  // The layer's own paint pipeline: erase answers 1; paint draws the control
  // (PaintBackground, then the controls it draws) off-screen, then one copy.
  bool OwnPaint = false;
  virtual void PaintBackground(TCanvas& canvas);
  void PaintControls(HDC dc);
  // Sends msg to every child control through its WindowProc.
  void NotifyControls(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // Reads the bounds back from the window (it was moved by the system).
  void UpdateBounds();

 private:
  friend LRESULT CALLBACK StdWndProc(HWND, UINT, WPARAM, LPARAM);
  // The handlers of WndProc, one per message (the mouse buttons and moves
  // share one); each passes on to TControl::WndProc what it leaves alone.
  void WMPaint(TMessage& m);
  void WMEraseBkgnd(TMessage& m);
  void WMMouse(TMessage& m);
  void WMMouseLeave(TMessage& m);
  void WMCaptureChanged(TMessage& m);
  void WMChildNotify(TMessage& m);
  void WMWindowPosChanged(TMessage& m);
  void RouteMouse(TMessage& m);
  void TrackMouse(TMessage& m);
  void CreateChildHandles();

  win32::WindowHandle handle_;
  WNDPROC defWndProc_ = nullptr;
  std::vector<TControl*> controls_;
  bool aligning_ = false;
  int alignLevel_ = 0;
  bool alignPending_ = false;
  SIZE anchorSize_{-1, -1};
  TControl* captureControl_ = nullptr;
  TControl* hoverControl_ = nullptr;
  bool mouseInside_ = false;
  bool recreating_ = false;
};

// A windowed control that paints itself on Canvas() with the layer's pipeline.
class TCustomControl : public TWinControl {
 public:
  explicit TCustomControl(TComponent* owner);
  TCanvas& Canvas() { return canvas_; }

 protected:
  void PaintBackground(TCanvas& canvas) override;
  virtual void Paint();
};

// The design properties of these classes, registered with them by
// RegisterDesignClasses (Design.h).
bool SetControlProperty(TControl* c, const std::string& name, const std::string& value, const TMethodTable& methods);
bool SetWinControlProperty(TWinControl* c, const std::string& name, const std::string& value, const TMethodTable& methods);

}  // namespace ui
