// The colour arithmetic of the tab styles' ramps and captions. Both scale a
// colour's components by their share of the colour's component sum S.
#pragma once

#include "platform/ui/Types.h"

namespace styles {

// The integer nearest to x, halves going to the even integer.
int NearestEven(double x);

// The step of a ramp row: nearest(distance / span * amplitude). A ramp one
// row high or less (span <= 0) has no steps: every row gets step 0, the base
// colour.
int RampStep(int distance, int span, int amplitude);

// Each component X becomes min(255, X + X * d / S), integer division
// truncating; system colours are resolved first. Black has no share to
// scale by and stays black.
ui::TColor Lighten(ui::TColor color, int d);

// Each component X becomes (X - X * k / S) modulo 256; black stays black.
ui::TColor DarkenByShare(ui::TColor color, int k);

}  // namespace styles
