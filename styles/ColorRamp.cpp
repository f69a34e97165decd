/*
 * Turns a ramp position into a whole step and shifts a colour's components by their share of the
 * sum, both colour functions going through PerComponent.
 */
#include "styles/ColorRamp.h"

#include <algorithm>
#include <cmath>

namespace styles {

int NearestEven(double x) {
  double whole = std::floor(x);
  double fraction = x - whole;
  if (fraction > 0.5) return static_cast<int>(whole) + 1;
  if (fraction < 0.5) return static_cast<int>(whole);
  // An exact half: 2.5 gives 2, 3.5 gives 4, and -2.5, floored to -3, gives -2.
  long w = static_cast<long>(whole);
  return static_cast<int>(w % 2 == 0 ? w : w + 1);
}

int RampStep(int distance, int span, int amplitude) {
  if (span <= 0) return 0;
  return NearestEven(static_cast<double>(distance) / static_cast<double>(span) * amplitude);
}

namespace {

template <class F>
ui::TColor PerComponent(ui::TColor color, F f) {
  COLORREF rgb = ui::ColorToRGB(color);
  int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  int sum = r + g + b;
  // Both callers' lambdas divide by sum.
  if (sum == 0) return 0;
  return RGB(f(r, sum), f(g, sum), f(b, sum));
}

}  // namespace

ui::TColor Lighten(ui::TColor color, int d) {
  return PerComponent(color, [d](int x, int sum) { return static_cast<BYTE>(std::min(255, x + x * d / sum)); });
}

ui::TColor DarkenByShare(ui::TColor color, int k) {
  // With k above sum the result is negative and wraps: red 200 alone with k 340 gives -140, stored
  // as 116.
  return PerComponent(color, [k](int x, int sum) { return static_cast<BYTE>((x - x * k / sum) & 0xFF); });
}

}  // namespace styles
