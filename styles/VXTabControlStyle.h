// The tab control style: a non-visual component that takes over the painting
// of one tab control or page control. It hooks the control's WindowProc,
// draws the whole control off-screen in one of two looks and copies it to
// the window in one block copy; it also widens the area the control gives to
// its pages.
//   Tabs look: slanted tabs filled with vertical colour ramps, the selected
//   one drawn last, over its neighbours and the framed page area.
//   Flat-button look (tab style tsFlatButtons): flat, separated buttons whose
//   caption is bold under the mouse and blue when selected.
// Tabs on the left or right are left to the stock painting.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "styles/ControlStyle.h"
#include "styles/ScaledPicture.h"
#include "styles/HandlerHook.h"
#include "styles/TabStyleColors.h"

namespace styles {

// What the tab control style paints with each colour:
//   TabBorderColor          active tab, page area; flat look: control and every button
//   InactiveTabBorderColor  inactive tabs
//   TabBackgroundColor      flat look: the client area and inactive buttons
//   ActiveTabColor          base of the active tab's ramp; the page area
//   InactiveTabColor        base of the inactive tabs' ramp and of their caption colour
using TTabControlStyleColors = TTabStyleColors;

// The colours a style starts with, which the skinning walk passes too.
inline constexpr TTabControlStyleColors kDefaultTabControlColors{0xAB6F51, 0x909090, 0xF4EDE4, 0xF9E8DB,
                                                                  0xDFDFDF};

// Which tab a drawing operation draws.
enum TTabKind : std::uint8_t { tkSelected = 0, tkOther = 1 };

class TTabControlStyle : public TControlStyle<ui::TWinControl>, public TTabStyleColorSet {
 public:
  // Hooks control at once, then lays out and repaints it. Throws
  // ui::EResNotFound, before hooking, when the program lacks the tab band's
  // picture.
  TTabControlStyle(ui::TComponent* owner, ui::TWinControl* control);
  // Gives the control its handlers back when it lives on.
  ~TTabControlStyle() override;

  // Each paints the whole control into canvas; false when it did not paint.
  virtual bool PaintTabs(ui::TCanvas& canvas);
  virtual bool PaintFlatButtons(ui::TCanvas& canvas);
  virtual void DrawTab(ui::TCanvas& canvas, int index, const RECT& rect, TTabKind kind);
  virtual void DrawFlatTab(ui::TCanvas& canvas, int index, const RECT& rect, TTabKind kind);
  virtual void DrawTabCaption(ui::TCanvas& canvas, int index, const std::string& text, const RECT& rect,
                              TTabKind kind);
  virtual void DrawFlatTabCaption(ui::TCanvas& canvas, int index, const std::string& text, const RECT& rect,
                                  TTabKind kind);

  // What the style reads of the control, by its kind (tab control, page
  // control, or any other control).
  virtual std::string GetTabCaption(int index);
  virtual bool GetTabVisible(int index);
  virtual int GetActiveTab();
  virtual int GetTabCount();
  virtual ui::TFont& GetTabFont();
  virtual ui::TTabPosition GetTabPosition();
  virtual ui::TTabStyle GetTabStyle();

  // Every row from rect's top to its bottom, both included, as a line in a
  // lightened colour: for tabs not at the top a ramp from color at the top
  // to the lightest at the bottom; at the top the other way round, and for
  // the selected tab in two bands meeting at color in the middle row.
  void FillGradient(ui::TCanvas& canvas, const RECT& rect, ui::TColor color, TTabKind kind);
  // The OnResize handler of a multi-line tab control: its height follows
  // the number of tab rows.
  void FitHeightOnResize(ui::TObject* sender);

 private:
  void ControlWindowProc(ui::TMessage& m);
  void OnPaint(ui::TMessage& m);
  void OnEraseBackground(ui::TMessage& m);
  void OnAdjustRect(ui::TMessage& m);
  ui::TCustomTabControl* TabControl() const;
  bool ActiveTabExists();
  // The tab's rectangle, with single-row buttons of a tab control
  // stretched over the client height.
  RECT FlatTabRect(int index);

  TScaledPicture FBackgroundImage;
  THandlerHook<ui::TObject*> FOldOnResize;
};

// Attaches a new style to a tab control or page control; the control's owner
// owns the style.
TTabControlStyle* ApplyTabControlStyle(ui::TWinControl* control, const TTabControlStyleColors& colors);

}  // namespace styles
