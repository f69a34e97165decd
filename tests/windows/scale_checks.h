// Checks of a form laid out at a scale: where every control stands, whether
// each text fits its control in the control's own font, and the message the
// system sends a window that moves to a monitor of another scale.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/ui/Forms.h"

namespace scalecheck {

// One control of a form's tree as laid out: its bounds and font height.
struct TPlaced {
  std::string Name;
  RECT Bounds;
  int FontPixels;
  int PixelsPerInch;
};

// The form's window rectangle, then every control of the form, depth first.
std::vector<TPlaced> LayoutOf(ui::TCustomForm& form);

// Adds a failure for each control that does not stand as it stood before.
void ExpectSameLayout(const std::vector<TPlaced>& now, const std::vector<TPlaced>& before);

// Adds a failure for each text that does not fit its control: a label's
// text in its bounds with no more lines than its width at 96 ppi gives, a
// push button's caption (bold, as when focused) inside its one-line frame.
void ExpectTextsFit(ui::TWinControl& parent);

// What the system sends when the window's monitor changes to ppi: the new
// scale and the rectangle it suggests (the window scaled about its corner).
void SendDpiChanged(ui::TCustomForm& form, int ppi, const RECT& suggested);

// The window's rectangle on the screen.
RECT WindowRect(ui::TCustomForm& form);

// The design rectangle at ppi, within `slack` pixels on every edge.
::testing::AssertionResult StandsScaled(const ui::TControl& control, const RECT& design, int ppi, int slack = 1);

}  // namespace scalecheck
