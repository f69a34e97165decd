// The colour record of the two tab styles, and the setters they share.
#pragma once

#include "platform/ui/HighContrast.h"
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
  // What the style paints with: the record, or under high contrast the
  // system's pairs: the selected tab and the page on the window's colours,
  // the other tabs and the strip on the button face's.
  TTabStyleColors Shown() const {
    if (!ui::HighContrast()) return FColors;
    return {ui::clWindowText, ui::clBtnText, ui::clBtnFace, ui::clWindow, ui::clBtnFace};
  }

 protected:
  explicit TTabStyleColorSet(const TTabStyleColors& colors) : FColors(colors) {}

  TTabStyleColors FColors;
};

}  // namespace styles
