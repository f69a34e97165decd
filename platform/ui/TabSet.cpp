/*
 * Lays out, draws and scrolls a strip of tabs. A tab is known by its index in tabs_ and, while in
 * view, by its position in itemRects_, which is the index minus firstIndex_. Layout is lazy: a new
 * list, size, font or first tab goes through Changed, which clears tabsPlaced_ and asks for a
 * repaint, and PlaceTabs measures again when a paint, click or query next needs the rectangles.
 * PlaceTabs also shows or hides the scroller, which keeps no position of its own and moves the
 * strip through SetFirstIndex.
 */
#include "platform/ui/TabSet.h"

#include <algorithm>

#include "platform/ui/Design.h"

namespace ui {

// Two arrows at the right end of a tab set whose tabs do not all fit; they
// move the tab set's first tab in view.
class TTabScroller : public TCustomControl {
 public:
  explicit TTabScroller(TTabSet* tabSet) : TCustomControl(tabSet), tabSet_(tabSet) {}

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clBtnFace;
    c.FillRect(ClientRect());
    const int half = Width() / 2;
    RECT left{0, 0, half, Height()}, right{half, 0, Width(), Height()};
    bool canLeft = tabSet_->FirstIndex() > 0;
    bool canRight = tabSet_->FirstIndex() + tabSet_->VisibleTabs() < static_cast<int>(tabSet_->Tabs().size());
    DrawFrameControl(c.Handle(), &left, DFC_SCROLL, DFCS_SCROLLLEFT | (canLeft ? 0 : DFCS_INACTIVE));
    DrawFrameControl(c.Handle(), &right, DFC_SCROLL, DFCS_SCROLLRIGHT | (canRight ? 0 : DFCS_INACTIVE));
  }
  void WndProc(TMessage& m) override {
    // The second of two quick clicks arrives as a double click, not as a button press; without
    // this test it would be lost.
    if (m.Msg == WM_LBUTTONDOWN || m.Msg == WM_LBUTTONDBLCLK) {
      int step = LParamX(m.LParam) < Width() / 2 ? -1 : 1;
      tabSet_->SetFirstIndex(tabSet_->FirstIndex() + step);
    }
    TCustomControl::WndProc(m);
  }

 private:
  TTabSet* tabSet_;
};

TTabSet::TTabSet(TComponent* owner) : TCustomControl(owner) {
  StoreBounds(0, 0, 185, 21);
  scroller_ = new TTabScroller(this);
  scroller_->SetVisible(false);
  scroller_->SetParent(this);
}

void TTabSet::Changed() {
  tabsPlaced_ = false;
  Invalidate();
}

void TTabSet::SetTabs(std::vector<std::string> tabs) {
  tabs_ = std::move(tabs);
  if (tabIndex_ >= static_cast<int>(tabs_.size())) tabIndex_ = -1;
  if (firstIndex_ >= static_cast<int>(tabs_.size())) firstIndex_ = 0;
  Changed();
}

void TTabSet::SetTabIndex(int index) {
  if (index < -1 || index >= static_cast<int>(tabs_.size())) index = -1;
  if (index == tabIndex_) return;
  tabIndex_ = index;
  // The selected tab is brought into view.
  if (index >= 0 && index < firstIndex_) SetFirstIndex(index);
  else if (index >= 0 && index >= firstIndex_ + VisibleTabs()) {
    while (firstIndex_ < index && index >= firstIndex_ + VisibleTabs()) SetFirstIndex(firstIndex_ + 1);
  }
  Changed();
}

void TTabSet::SetFirstIndex(int index) {
  // For an empty set the min gives -1 and the max lifts it to 0, so firstIndex_ is never negative.
  index = std::max(0, std::min(index, static_cast<int>(tabs_.size()) - 1));
  if (index == firstIndex_) return;
  firstIndex_ = index;
  Changed();
  // The arrows are in a window of their own, which repainting the tab set does not redraw.
  scroller_->Invalidate();
}

void TTabSet::BoundsChanged(bool moved, bool sized) {
  TCustomControl::BoundsChanged(moved, sized);
  if (sized) Changed();
}

void TTabSet::FontChanged() {
  TCustomControl::FontChanged();
  Changed();
}

void TTabSet::PlaceTabs() {
  if (tabsPlaced_) return;
  tabsPlaced_ = true;
  TCanvas measure;
  measure.Font.Assign(Font());
  const int count = static_cast<int>(tabs_.size());
  // Tabs hang from the top edge and leave room below for their slanted bottom.
  const int top = 0, bottom = std::max(top, Height() - ScaleValue(6));
  const int slant = Slant(), pad = ScaleValue(6), gap = ScaleValue(2), scroller = ScaleValue(kScrollerWidth);
  auto lay = [&](int limit) {
    itemRects_.clear();
    int left = ScaleValue(StartMargin) + slant;
    for (int i = firstIndex_; i < count; ++i) {
      // With unscaled sizes and a text 40 wide, the first tab runs from 5 + 7 = 12 to 12 + 40 + 6
      // = 58 and the next begins at 58 + 7 + 2 = 67. At the top edge they overlap: the first
      // reaches 65, the next starts at 60.
      int right = left + measure.TextWidth(tabs_[static_cast<size_t>(i)]) + pad;
      if (right + slant > limit) break;
      itemRects_.push_back({left, top, right, bottom});
      left = right + slant + gap;
    }
  };
  lay(Width() - ScaleValue(EndMargin));
  // A first tab above 0 keeps the arrows even when the rest fits, or there would be no way back.
  // The second pass gives up their width, so fewer tabs may fit.
  bool scroll = firstIndex_ > 0 || firstIndex_ + static_cast<int>(itemRects_.size()) < count;
  if (scroll) lay(Width() - ScaleValue(EndMargin) - scroller);
  scroller_->SetBounds(Width() - scroller, 0, scroller, std::min(Height(), ScaleValue(17)));
  scroller_->SetVisible(scroll);
}

int TTabSet::VisibleTabs() {
  PlaceTabs();
  return static_cast<int>(itemRects_.size());
}

bool TTabSet::ScrollerVisible() {
  PlaceTabs();
  return scroller_->Visible();
}

RECT TTabSet::ItemRect(int position) {
  PlaceTabs();
  if (position < 0 || position >= static_cast<int>(itemRects_.size())) return {0, 0, 0, 0};
  return itemRects_[static_cast<size_t>(position)];
}

void TTabSet::Paint() {
  PlaceTabs();
  TCanvas& c = Canvas();
  RECT client = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = BackgroundColor;
  c.FillRect(client);
  c.Font.Assign(Font());
  c.Pen.Color = clBlack;
  c.Pen.Width = 1;
  auto drawTab = [&](int position, bool selected) {
    RECT r = itemRects_[static_cast<size_t>(position)];
    const int slant = Slant(), drop = ScaleValue(2);
    // The clip cuts the rectangular fill to the slanted shape; it is lifted before the outline,
    // which runs along its edge.
    c.ClipToPolygon({{r.left - slant, client.top}, {r.right + slant, client.top}, {r.right, r.bottom + drop},
                     {r.left, r.bottom + drop}});
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = selected ? SelectedColor : UnselectedColor;
    c.FillRect({r.left - slant, client.top, r.right + slant, r.bottom + drop});
    c.ResetClip();
    c.MoveTo(r.right + slant, client.top);
    c.LineTo(r.right, r.bottom + drop);
    c.LineTo(r.left, r.bottom + drop);
    c.LineTo(r.left - slant, client.top);
    c.Brush.Style = TBrushStyle::bsClear;
    RECT text = r;
    OffsetRect(&text, ScaleValue(3), ScaleValue(1));
    c.DrawText(tabs_[static_cast<size_t>(firstIndex_ + position)], text, DT_SINGLELINE | DT_VCENTER);
  };
  // The top line stays open across the selected tab only.
  c.MoveTo(client.left, client.top);
  c.LineTo(client.right, client.top);
  const int shown = static_cast<int>(itemRects_.size());
  // Right to left, so that a tab covers the left slant of its neighbour; the selected one comes
  // last and covers both sides.
  for (int p = shown - 1; p >= 0; --p)
    if (firstIndex_ + p != tabIndex_) drawTab(p, false);
  if (tabIndex_ >= firstIndex_ && tabIndex_ < firstIndex_ + shown) drawTab(tabIndex_ - firstIndex_, true);
}

void TTabSet::WndProc(TMessage& m) {
  if (m.Msg == WM_LBUTTONDOWN) {
    PlaceTabs();
    const int x = LParamX(m.LParam);
    for (size_t p = 0; p < itemRects_.size(); ++p) {
      const RECT& r = itemRects_[p];
      if (x >= r.left && x < r.right) {
        int index = firstIndex_ + static_cast<int>(p);
        if (index != tabIndex_) {
          SetTabIndex(index);
          // A click reports the change; SetTabIndex by itself does not.
          if (OnChange) OnChange(this);
        }
        break;
      }
    }
  }
  TCustomControl::WndProc(m);
}

// ---- design properties

bool SetTabSetProperty(TTabSet* t, const std::string& n, const std::string& v) {
  using namespace design;
  // TabIndex is checked against the tabs present at that moment, so Tabs has to be set first;
  // otherwise the index turns into -1.
  if (n == "Tabs") t->SetTabs(ToLines(v));
  else if (n == "TabIndex") t->SetTabIndex(ToInt(v));
  else if (n == "StartMargin") t->StartMargin = ToInt(v);
  else if (n == "EndMargin") t->EndMargin = ToInt(v);
  else if (n == "BackgroundColor") t->BackgroundColor = ToColor(v);
  else if (n == "SelectedColor") t->SelectedColor = ToColor(v);
  else if (n == "UnselectedColor") t->UnselectedColor = ToColor(v);
  else return false;
  return true;
}

}  // namespace ui
