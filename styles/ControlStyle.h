// What every style component shares: the control it styles, the hook on the
// control's WindowProc, the off-screen buffer it paints into, and one
// lifetime rule.
//
// The style hears of the control's end through a free notification and
// forgets the control. When the style goes first, the control gets back the
// handler the style replaced (or, when another handler was installed over
// the style's, that one forwards past it from then on: THandlerHook's rule)
// and repaints in its own look.
#pragma once

#include <utility>

#include "platform/ui/Component.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"
#include "styles/HandlerHook.h"

namespace styles {

template <class TStyled>
class TControlStyle : public ui::TComponent {
 public:
  // Null once the control is gone.
  TStyled* Control() const { return FControl; }
  // The off-screen image of the latest paint, for inspection (a window's
  // pixels cannot be read back on every display).
  const ui::TBitmap& Buffer() const { return FBuffer; }

 protected:
  explicit TControlStyle(ui::TComponent* owner) : ui::TComponent(owner) {}
  ~TControlStyle() override {
    if (TStyled* control = Detach()) control->Invalidate();
  }

  // Takes over control's WindowProc. A descendant loads what it paints with
  // before, so that a program without it leaves the control untouched.
  void Hook(TStyled* control, ui::TWndMethod handler) {
    FControl = control;
    FOldWindowProc.Install(FControl->WindowProc, std::move(handler));
    FControl->FreeNotification(this);
  }
  // Passes a message on to the handler the style replaced.
  void Forward(ui::TMessage& m) const { FOldWindowProc.Forward(m); }
  // Gives the control its handler back; answers the control when it lives
  // on and was still hooked.
  TStyled* Detach() {
    TStyled* control = FControl;
    FOldWindowProc.Release(control ? &control->WindowProc : nullptr);
    if (control) control->RemoveFreeNotification(this);
    FControl = nullptr;
    return control;
  }
  void Notification(ui::TComponent* c, ui::TOperation op) override {
    if (op == ui::TOperation::opRemove && c == FControl) FControl = nullptr;
  }

  TStyled* FControl = nullptr;
  ui::TBitmap FBuffer;
  ui::TCanvas FPaintCanvas;

 private:
  THandlerHook<ui::TMessage&> FOldWindowProc;
};

}  // namespace styles
