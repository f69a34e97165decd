// The tab set style: a non-visual component that takes over the painting of
// one tab set. It hooks the tab set's WindowProc and draws the strip
// off-screen: a light blue gradient background, unselected tabs as
// trapezoids with a grey colour ramp, the selected tab solid and joined to a
// line along the strip's top edge, and the captions (grey, or bold red for
// the selected one); then one block copy.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/TabSet.h"
#include "platform/ui/Graphics.h"
#include "styles/ControlStyle.h"
#include "styles/ScaledPicture.h"
#include "styles/VXTabControlStyle.h"

namespace styles {

// What the tab set style paints with each colour:
//   TabBorderColor          the selected tab and the line along the top edge
//   InactiveTabBorderColor  unselected tabs
//   TabBackgroundColor      kept; the background picture covers the strip
//   ActiveTabColor          fill of the selected tab
//   InactiveTabColor        base of the unselected tabs' ramp
using TTabSetStyleColors = TTabStyleColors;

// The colours a style starts with, which the skinning walk passes too.
inline constexpr TTabSetStyleColors kDefaultTabSetColors{0xAB6F51, 0x909090, 0xEFEFEF, 0xF3E7DD, 0xDCDCDC};

class TTabSetStyle : public TControlStyle<ui::TTabSet>, public TTabStyleColorSet {
 public:
  // Hooks tabSet at once; it shows from its next paint. Throws
  // ui::EResNotFound, before hooking, when the program lacks the strip's
  // picture.
  TTabSetStyle(ui::TComponent* owner, ui::TTabSet* tabSet);

  // Paints the strip; always true.
  virtual bool PaintTabSet(ui::TCanvas& canvas);
  virtual void DrawTab(ui::TCanvas& canvas, int index, const RECT& rect, TTabKind kind);
  virtual void DrawTabCaption(ui::TCanvas& canvas, const std::string& text, const RECT& rect, TTabKind kind);
  virtual std::string GetTabCaption(int index);
  virtual bool IsTabSelected(int index);
  // -1: no tab selected.
  virtual int GetActiveTab();
  virtual int GetTabCount();
  virtual ui::TFont& GetTabFont();

  // Every row from rect's top to its bottom, both included, as a line: the
  // selected tab solid in color, the others a ramp from the lightest at the
  // top to color at the bottom.
  void FillGradient(ui::TCanvas& canvas, const RECT& rect, ui::TColor color, TTabKind kind);

 private:
  void ControlWindowProc(ui::TMessage& m);
  void OnPaint(ui::TMessage& m);

  TScaledPicture FBackgroundImage;
};

// Attaches a new style to a tab set; the tab set's owner owns the style.
TTabSetStyle* ApplyTabSetStyle(ui::TTabSet* tabSet, const TTabSetStyleColors& colors);

}  // namespace styles
