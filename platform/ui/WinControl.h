// Windowed controls: a control that owns a window, holds child controls,
// lays them out (Layout.h), routes the mouse to the children it draws and
// paints them with the layer's off-screen pipeline. The window's messages
// reach it through the one window procedure (WindowThunk.h).
#pragma once

#include <windows.h>

#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"
#include "platform/ui/WindowThunk.h"
#include "platform/win32/Handles.h"

namespace ui {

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

}  // namespace ui
