// Designs are written at 96 pixels per inch; a window shows them at the
// pixels per inch of its monitor. These are the rules that turn a design
// length into pixels, kept in one place so that every control, style and
// form rounds the same way:
//   - a length or position: the nearest pixel, halves away from zero (the
//     rounding of MulDiv), so 499 at 144 ppi is 749 and -12 is -18;
//   - a rectangle: its edges, each by the rule above, so that what touches in
//     the design touches at every scale;
//   - a line designed one pixel wide (a pen, a frame, a control one pixel
//     thick): the scale's integer part, at least 1, so it stays one crisp
//     pixel at 120 and 144 ppi and becomes two at 192; a wider line or band
//     (the 2-pixel frame) is a length like any other, a whole number of
//     pixels and so crisp too.
// Every scale starts from the design, never from the last scale, so nothing
// drifts by rounding when a window moves between monitors.
#pragma once

#include <windows.h>

namespace ui {

// Pixels per inch the designs are made for.
constexpr int kDesignPixelsPerInch = 96;

int ScaleLength(int designLength, int pixelsPerInch);
int ScaleLine(int designWidth, int pixelsPerInch);
RECT ScaleRect(const RECT& design, int pixelsPerInch);

// The pixels per inch of the monitor that holds most of the rectangle
// (screen coordinates), or of the nearest one: what the system reports to a
// program that is aware of each monitor's scale, the system's scale to one
// that is aware of that alone, 96 to one that is not.
int MonitorPixelsPerInch(const RECT& screenRect);

// The work area of that monitor.
RECT MonitorWorkArea(const RECT& screenRect);

}  // namespace ui
