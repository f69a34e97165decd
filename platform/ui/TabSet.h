// The tab set: a strip of tabs hanging down from its top edge, drawn by the
// layer itself (the system's tab control is in ComCtrls.h).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace ui {

class TTabScroller;

// A strip of tabs that hang down from its top edge; the selected one is
// joined to the area above. Tabs that do not fit are reached with two
// scroll arrows at the right end.
class TTabSet : public TCustomControl {
 public:
  explicit TTabSet(TComponent* owner);

  const std::vector<std::string>& Tabs() const { return tabs_; }
  void SetTabs(std::vector<std::string> tabs);
  // -1: no tab selected.
  int TabIndex() const { return tabIndex_; }
  void SetTabIndex(int index);
  // The first tab in view, and how many are in view from there.
  int FirstIndex() const { return firstIndex_; }
  void SetFirstIndex(int index);
  int VisibleTabs();
  // The tab at visible position p (tab index - FirstIndex) as laid out;
  // empty for a position outside the laid-out tabs.
  RECT ItemRect(int position);
  bool ScrollerVisible();

  TColor BackgroundColor = clBtnFace;
  TColor SelectedColor = clBtnFace;
  TColor UnselectedColor = clWindow;
  // Room left of the first tab and right of the last, as designed.
  int StartMargin = 5;
  int EndMargin = 5;

  TNotifyEvent OnChange;

  // Slant of a tab's sides: a tab is this much wider on each side at the
  // strip's top edge than at its bottom.
  static constexpr int kSlant = 7;
  static constexpr int kScrollerWidth = 30;
  // The slant at the tab set's scale.
  int Slant() const { return ScaleValue(kSlant); }

 protected:
  void Paint() override;
  void WndProc(TMessage& m) override;
  void BoundsChanged(bool moved, bool sized) override;
  void FontChanged() override;

 private:
  friend class TTabScroller;
  // Places the tabs from FirstIndex, when something they depend on changed.
  void PlaceTabs();
  void Changed();

  std::vector<std::string> tabs_;
  int tabIndex_ = -1;
  int firstIndex_ = 0;
  std::vector<RECT> itemRects_;
  bool tabsPlaced_ = false;
  TTabScroller* scroller_ = nullptr;
};

// The design properties of these classes, registered with them by
// RegisterDesignClasses (Design.h).
bool SetTabSetProperty(TTabSet* c, const std::string& name, const std::string& value);

}  // namespace ui
