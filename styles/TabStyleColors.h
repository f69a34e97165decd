// The colour record of the two tab styles, and the setters they share.
#pragma once

#include "platform/ui/Types.h"

namespace styles {

// Five colours in this order; each style says what it paints with them.
struct TTabStyleColors {
  ui::TColor TabBorderColor;
  ui::TColor InactiveTabBorderColor;
  ui::TColor TabBackgroundColor;
  ui::TColor ActiveTabColor;
  ui::TColor InactiveTabColor;
};

// A tab style's colours. Each setter only stores the colour; it shows at the
// next paint.
class TTabStyleColorSet {
 public:
  void SetTabBorderColor(ui::TColor c) { FColors.TabBorderColor = c; }
  void SetInactiveTabBorderColor(ui::TColor c) { FColors.InactiveTabBorderColor = c; }
  void SetTabBackgroundColor(ui::TColor c) { FColors.TabBackgroundColor = c; }
  void SetActiveTabColor(ui::TColor c) { FColors.ActiveTabColor = c; }
  void SetInactiveTabColor(ui::TColor c) { FColors.InactiveTabColor = c; }
  // All five at once, as the Apply functions give them.
  void SetColors(const TTabStyleColors& colors) { FColors = colors; }
  const TTabStyleColors& Colors() const { return FColors; }

 protected:
  explicit TTabStyleColorSet(const TTabStyleColors& colors) : FColors(colors) {}

  TTabStyleColors FColors;
};

}  // namespace styles
