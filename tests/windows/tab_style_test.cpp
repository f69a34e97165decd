// The tab control style and the tab set style on real controls: the ramps
// row by row, the tab geometry and drawing order, the flat-button look, the
// message handling, and what a freed style gives back. The checks read the
// pixels of the styles' off-screen images, which each paint fills before its
// one block copy.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/TabSet.h"
#include "styles/ColorRamp.h"
#include "styles/VXTabControlStyle.h"
#include "styles/VXTabSetStyle.h"
#include "tests/windows/shown_form_test.h"
#include "tests/windows/style_test_pixels.h"

namespace {

using namespace ui;
using style_pixels::Pixels;
using style_pixels::Snapshot;
using styles::TTabControlStyle;
using styles::TTabSetStyle;

// The default colours as 0xRRGGBB.
constexpr std::uint32_t kBorder = 0x516FAB;          // TabBorderColor
constexpr std::uint32_t kInactiveBorder = 0x909090;  // InactiveTabBorderColor
constexpr std::uint32_t kActive = 0xDBE8F9;          // ActiveTabColor (tab control)
constexpr std::uint32_t kFlatBackground = 0xE4EDF4;  // TabBackgroundColor (tab control)
constexpr std::uint32_t kBandPicture = 0xE7EEF8;     // every row of PAGECONTROLBACKGROUND
// Where the ramps of ActiveTabColor end: white where they are lightest (and
// the tab is high enough), and (234, 248, 255) where the selected tab's lower
// band glows.
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kActiveGlow = 0xEAF8FF;

// As light as `than` or lighter, in each of red, green and blue.
bool AsLight(std::uint32_t colour, std::uint32_t than) {
  for (int shift : {0, 8, 16})
    if ((colour >> shift & 0xFF) < (than >> shift & 0xFF)) return false;
  return true;
}

bool Between(std::uint32_t colour, std::uint32_t darkest, std::uint32_t lightest) {
  return AsLight(colour, darkest) && AsLight(lightest, colour);
}

// ---- the colour arithmetic

TEST(ColorRamp, NearestGoesToTheEvenIntegerOnHalves) {
  const struct {
    double x;
    int nearest;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {12.5, 12}, {32.5, 32}, {37.5, 38}, {97.5, 98},
               {43.4, 43}, {43.6, 44}, {130.0, 130}, {0.0, 0}};
  for (const auto& c : cases) EXPECT_EQ(styles::NearestEven(c.x), c.nearest) << c.x;
}

TEST(ColorRamp, LightenAndDarkenScaleByTheComponentSum) {
  EXPECT_EQ(styles::Lighten(0xF9E8DB, 130), 0xFFFFFFu);  // ActiveTabColor at d 130: white
  EXPECT_EQ(styles::Lighten(0xDFDFDF, 130), 0xFFFFFFu);  // InactiveTabColor too
  EXPECT_EQ(styles::Lighten(0xF9E8DB, 50), static_cast<TColor>(RGB(234, 248, 255)));
  EXPECT_EQ(styles::Lighten(0xF9E8DB, 0), 0xF9E8DBu);
  EXPECT_EQ(styles::DarkenByShare(0xDFDFDF, 340), 0x6E6E6Eu);  // the inactive caption
  // Black has no share to scale by: it stays black.
  EXPECT_EQ(styles::Lighten(0x000000, 130), 0u);
  EXPECT_EQ(styles::DarkenByShare(0x000000, 340), 0u);
  EXPECT_EQ(styles::RampStep(0, 0, 130), 0);  // a ramp one row high has no steps
  EXPECT_EQ(styles::Lighten(clWindow, 0), ColorToRGB(clWindow));
}

class TabStyleTest : public testsupport::ShownFormTest {
 protected:
  template <class T>
  T* Make(int width, int height) {
    auto* c = new T(form);
    c->SetBounds(10, 10, width, height);
    c->SetParent(form);
    return c;
  }
  TPageControl* MakePages(const std::vector<std::string>& captions, int width = 300, int height = 120) {
    auto* pages = Make<TPageControl>(width, height);
    for (const std::string& caption : captions) {
      auto* sheet = new TTabSheet(form);
      sheet->SetCaption(caption);
      sheet->SetPageControl(pages);
    }
    return pages;
  }
  TTabControl* MakeTabs(const std::vector<std::string>& tabs, int width = 300, int height = 120) {
    auto* control = Make<TTabControl>(width, height);
    control->SetTabs(tabs);
    return control;
  }
  static TTabControlStyle* Style(TWinControl* control) {
    return styles::ApplyTabControlStyle(control, styles::kDefaultTabControlColors);
  }
  static Pixels Paint(TWinControl* control, const TTabControlStyle* style) {
    control->Repaint();
    return Snapshot(style->Buffer());
  }
};

// ---- ramps

struct RampCase {
  const char* what;
  TTabPosition position;
  styles::TTabKind kind;
  TColor color;
  int height;
  std::vector<std::uint32_t> rows;  // 0xRRGGBB, rect top first, rect bottom included
};

TEST_F(TabStyleTest, TheRampsOfTheTabsLookRowByRow) {
  const RampCase cases[] = {
      // d: 130, 97.5 -> 98, 65, 32.5 -> 32, 0
      {"inactive tab at the top", TTabPosition::tpTop, styles::tkOther, 0xDFDFDF, 4,
       {0xFFFFFF, 0xFFFFFF, 0xF4F4F4, 0xE9E9E9, 0xDFDFDF}},
      // two bands meeting in the middle row: d 130, 98, 65, 32, 0, then 12.5 -> 12, 25, 37.5 -> 38, 50
      {"selected tab at the top", TTabPosition::tpTop, styles::tkSelected, 0xF9E8DB, 8,
       {0xFFFFFF, 0xF9FFFF, 0xEFFDFF, 0xE5F2FF, 0xDBE8F9, 0xDEEBFD, 0xE2F0FF, 0xE6F4FF, 0xEAF8FF}},
      // tabs not at the top, any kind: the base colour at the top, lightest at the bottom
      {"selected tab at the bottom", TTabPosition::tpBottom, styles::tkSelected, 0xF9E8DB, 4,
       {0xDBE8F9, 0xE5F2FF, 0xEFFDFF, 0xF9FFFF, 0xFFFFFF}},
      {"inactive tab at the bottom", TTabPosition::tpBottom, styles::tkOther, 0xDFDFDF, 4,
       {0xDFDFDF, 0xE9E9E9, 0xF4F4F4, 0xFFFFFF, 0xFFFFFF}},
      // guards: a ramp one row high keeps the base colour in its upper band; black stays black
      {"selected tab one row high", TTabPosition::tpTop, styles::tkSelected, 0xF9E8DB, 1, {0xDBE8F9, 0xEAF8FF}},
      {"a rect without height", TTabPosition::tpTop, styles::tkOther, 0xDFDFDF, 0, {0xDFDFDF}},
      {"black", TTabPosition::tpTop, styles::tkOther, 0x000000, 4, {0, 0, 0, 0, 0}},
  };
  for (const RampCase& c : cases) {
    SCOPED_TRACE(c.what);
    TTabControl* tabs = MakeTabs({"a", "b"});
    tabs->SetTabPosition(c.position);
    TTabControlStyle* style = Style(tabs);
    TBitmap bmp;
    bmp.SetSize(12, c.height + 3);
    const RECT rect{1, 1, 9, 1 + c.height};
    style->FillGradient(bmp.Canvas(), rect, c.color, c.kind);
    Pixels p = Snapshot(bmp);
    ASSERT_EQ(c.rows.size(), static_cast<size_t>(c.height + 1));
    for (int i = 0; i <= c.height; ++i) {
      for (int x = rect.left; x < rect.right; ++x)
        ASSERT_EQ(p.at(x, rect.top + i), c.rows[static_cast<size_t>(i)]) << "row " << i << " x " << x;
      EXPECT_EQ(p.at(rect.right, rect.top + i), 0u) << "the line ends before rect.right";
    }
    delete style;
    delete tabs;
  }
}

TEST(TabSetRamp, UnselectedTabsLightenUpwardsAndTheSelectedOneIsSolid) {
  TTabSet tabSet(nullptr);
  TTabSetStyle style(nullptr, &tabSet);
  struct Case {
    styles::TTabKind kind;
    TColor color;
    std::vector<std::uint32_t> rows;
  } cases[] = {
      // d: 130, 98, 65, 32.5 -> 32, 0
      {styles::tkOther, 0xDCDCDC, {0xFFFFFF, 0xFCFCFC, 0xF1F1F1, 0xE6E6E6, 0xDCDCDC}},
      {styles::tkSelected, 0xF3E7DD, {0xDDE7F3, 0xDDE7F3, 0xDDE7F3, 0xDDE7F3, 0xDDE7F3}},
      {styles::tkOther, 0x000000, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    TBitmap bmp;
    bmp.SetSize(10, 6);
    style.FillGradient(bmp.Canvas(), {0, 0, 8, 4}, c.color, c.kind);
    Pixels p = Snapshot(bmp);
    for (int y = 0; y <= 4; ++y)
      for (int x = 0; x < 8; ++x) ASSERT_EQ(p.at(x, y), c.rows[static_cast<size_t>(y)]) << x << "," << y;
  }
}

// ---- tabs look

// Three tabs, the last selected: the inactive ones are drawn from the last to
// the first, so each slanted right edge lies over the tab to its right; the
// selected tab comes last, over its neighbour and the page area's outline.
TEST_F(TabStyleTest, SlantedTabsAreDrawnFromTheLastAndTheSelectedOneLast) {
  TPageControl* pages = MakePages({"First", "Second", "Third"});
  pages->SetActivePage(pages->Pages(2));
  TTabControlStyle* style = Style(pages);
  Pixels p = Paint(pages, style);
  RECT t[3];
  for (int i = 0; i < 3; ++i) t[i] = pages->TabRect(i);
  ASSERT_EQ(t[0].right, t[1].left);
  ASSERT_EQ(t[1].right, t[2].left);
  const int h = RectHeight(t[2]), v = RectHeight(t[0]) / 2;
  ASSERT_GT(v, 3);

  // The top edge runs to R - V; the notch behind it shows the tab band's picture.
  EXPECT_EQ(p.at(t[0].right - v - 1, t[0].top), kInactiveBorder);
  EXPECT_EQ(p.at(t[0].right - v + 2, t[0].top), kBandPicture);
  EXPECT_EQ(p.at(t[0].right - 1, t[0].top), kBandPicture);
  // Near the top, tab 1's left edge shows; near the bottom (above the page
  // area's outline) tab 0's slant covers it.
  EXPECT_EQ(p.at(t[1].left, t[1].top + 1), kInactiveBorder);
  EXPECT_NE(p.at(t[1].left, t[1].bottom - 2), kInactiveBorder);
  EXPECT_EQ(p.at(t[1].left, t[1].bottom - 2), p.at(t[0].left + 2, t[1].bottom - 2)) << "tab 0's fill";
  // The selected tab's left edge lies over tab 1's slant, down to its bottom row.
  EXPECT_EQ(p.at(t[2].left, t[2].bottom - 1), kBorder);
  // The page area starts below the selected tab's height and is outlined.
  const RECT client = pages->ClientRect();
  const int pageTop = client.top + h + 1;
  EXPECT_EQ(p.at(client.right - 1, pageTop + 5), kBorder);
  EXPECT_EQ(p.at(client.left, pageTop + 5), kBorder);
  ASSERT_GE(t[2].bottom, pageTop + 1) << "the tab is expected to reach over the page's top line";
  EXPECT_TRUE(Between(p.at(t[2].left + 3, pageTop), kActive, kActiveGlow)) << "the lower band of the selected tab";
  EXPECT_EQ(p.at(t[0].left + 3, pageTop), kBorder);  // beside the selected tab the outline shows
}

TEST_F(TabStyleTest, ASingleTabIsDrawnUnslantedAtFullWidth) {
  TPageControl* pages = MakePages({"Only"});
  TTabControlStyle* style = Style(pages);
  Pixels p = Paint(pages, style);
  const RECT client = pages->ClientRect();
  const int h = RectHeight(pages->TabRect(0));
  const RECT tab{client.left, client.top, client.right, client.top + h + 2};
  for (int x = client.left; x < client.right; ++x) ASSERT_EQ(p.at(x, client.top), kBorder) << "top edge at " << x;
  for (int y = tab.top; y < tab.bottom; ++y) EXPECT_EQ(p.at(client.left, y), kBorder) << "left edge at " << y;
  // The selected tab's two bands: the base colour in the middle row, lighter
  // row by row up to white, and a glow down to the bottom.
  const int middle = tab.top + (tab.bottom - tab.top) / 2, x = client.right - 2;
  EXPECT_EQ(p.at(x, middle), kActive);
  for (int y = tab.top + 1; y < middle; ++y)
    EXPECT_TRUE(AsLight(p.at(x, y), p.at(x, y + 1))) << "upper band at " << y;
  for (int y = middle + 1; y < tab.bottom; ++y) {
    EXPECT_TRUE(AsLight(p.at(x, y), p.at(x, y - 1))) << "lower band at " << y;
    EXPECT_TRUE(Between(p.at(x, y), kActive, kActiveGlow)) << "lower band at " << y;
  }
  EXPECT_NE(p.at(x, tab.top + 1), kActive);
}

// Tab style 1 (buttons) is painted with the tabs look as well.
TEST_F(TabStyleTest, WithoutASelectionNoTabIsDrawnAsSelected) {
  for (TTabStyle look : {TTabStyle::tsTabs, TTabStyle::tsButtons}) {
    SCOPED_TRACE(look == TTabStyle::tsTabs ? "tabs" : "buttons");
    TTabControl* tabs = MakeTabs({"One", "Two", "Three"});
    tabs->SetStyle(look);
    ASSERT_EQ(tabs->TabIndex(), -1);
    TTabControlStyle* style = Style(tabs);
    Pixels p = Paint(tabs, style);
    const RECT client = tabs->ClientRect();
    for (int x = client.left; x < client.right; ++x) {
      // No tab stands above the page area, which starts one pixel below the
      // client top and covers the inactive tabs but for their top edges.
      const std::uint32_t above = p.at(x, client.top);
      EXPECT_TRUE(above == kBandPicture || above == kInactiveBorder) << std::hex << above << " at " << std::dec << x;
      EXPECT_EQ(p.at(x, client.top + 1), kBorder) << "page outline at " << x;
    }
    EXPECT_EQ(p.at(client.right / 2, client.bottom / 2), kActive);
    delete style;
    delete tabs;
  }
}

// Tabs at the bottom: the page area above them, the tabs leaning the other
// way, and below them the band's picture rather than what the buffer held.
TEST_F(TabStyleTest, TabsAtTheBottomStandBelowThePageArea) {
  TTabControl* tabs = MakeTabs({"One", "Two", "Three"});
  tabs->SetTabPosition(TTabPosition::tpBottom);
  tabs->SetTabIndex(0);
  TTabControlStyle* style = Style(tabs);
  Pixels p = Paint(tabs, style);
  const RECT client = tabs->ClientRect();
  const RECT t0 = tabs->TabRect(0);
  const int v = RectHeight(t0) / 2;
  ASSERT_LT(t0.bottom, client.bottom) << "expected rows below the tabs";
  for (int y = t0.bottom; y < client.bottom; ++y) EXPECT_EQ(p.at(client.right - 2, y), kBandPicture) << y;
  const int pageBottom = client.bottom - RectHeight(t0) - 1;
  EXPECT_EQ(p.at(client.right - 1, pageBottom - 1), kBorder) << "the page area's outline";
  EXPECT_EQ(p.at(client.right / 2, pageBottom / 2), kActive);
  // A tab reaches to R + V at its top, over its right neighbour, and leans
  // back to R - V at its bottom.
  EXPECT_EQ(p.at(t0.right + v - 4, t0.top + 2), p.at(t0.left + 1, t0.top + 2)) << "tab 0's fill";
  EXPECT_EQ(p.at(t0.right - 2, t0.bottom - 1), kBandPicture);
  // The selected tab's ramp: near the base colour at the top, lighter row by
  // row, white at the bottom.
  for (int y = t0.top + 1; y < t0.bottom; ++y) {
    EXPECT_TRUE(Between(p.at(t0.left + 1, y), kActive, kWhite)) << y;
    if (y > t0.top + 1) {
      EXPECT_TRUE(AsLight(p.at(t0.left + 1, y), p.at(t0.left + 1, y - 1))) << y;
    }
  }
  EXPECT_NE(p.at(t0.left + 1, t0.top + 1), kWhite);
  EXPECT_EQ(p.at(t0.left + 1, t0.bottom - 1), kWhite);
}

TEST_F(TabStyleTest, TabsOnTheLeftAreLeftToTheStockPainting) {
  struct Seen {
    int paints = 0, paintsWithUpdateRegion = 0, erases = 0;
  };
  for (TTabPosition position : {TTabPosition::tpLeft, TTabPosition::tpTop}) {
    SCOPED_TRACE(position == TTabPosition::tpLeft ? "left" : "top");
    TTabControl* tabs = MakeTabs({"One", "Two"});
    tabs->SetTabPosition(position);
    Seen seen;
    TWndMethod stock = tabs->WindowProc;
    tabs->WindowProc = [&seen, stock, tabs](TMessage& m) {
      if (m.Msg == WM_PAINT) {
        ++seen.paints;
        RECT r{};
        if (GetUpdateRect(tabs->Handle(), &r, FALSE)) ++seen.paintsWithUpdateRegion;
      }
      if (m.Msg == WM_ERASEBKGND) ++seen.erases;
      stock(m);
    };
    TTabControlStyle* style = Style(tabs);
    TBitmap scratch;
    scratch.SetSize(20, 20);
    EXPECT_EQ(style->PaintTabs(scratch.Canvas()), position == TTabPosition::tpTop);

    seen = Seen{};
    RedrawWindow(tabs->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    EXPECT_GT(seen.paints, 0);
    if (position == TTabPosition::tpLeft) {
      // The stock painting gets the paint with its update region, and the erase.
      EXPECT_EQ(seen.paintsWithUpdateRegion, seen.paints);
      EXPECT_GT(seen.erases, 0);
    } else {
      // The style has begun painting (validating the window) before the stock handling runs.
      EXPECT_EQ(seen.paintsWithUpdateRegion, 0);
      EXPECT_EQ(seen.erases, 0);
    }
    HDC dc = scratch.Canvas().Handle();
    EXPECT_EQ(SendMessageW(tabs->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    delete style;
    delete tabs;
  }
}

// ---- flat-button look

TEST_F(TabStyleTest, FlatButtonsSeparateTheirCaptionsBoldUnderTheMouseBlueWhenSelected) {
  TTabControl* tabs = MakeTabs({"ab", "cd", "ef"}, 300, 28);
  tabs->SetStyle(TTabStyle::tsFlatButtons);
  tabs->SetTabIndex(1);
  TTabControlStyle* style = Style(tabs);
  // Out of the way: no caption is under the mouse.
  SetCursorPos(5, 700);
  Pixels p = Paint(tabs, style);
  EXPECT_EQ(tabs->Cursor(), crHandPoint);
  EXPECT_TRUE(tabs->HotTrack());
  const RECT client = tabs->ClientRect();
  RECT b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = tabs->TabRect(i);
    b[i].top = client.top;  // single-row buttons fill the client height
    b[i].bottom = client.bottom - 1;
  }
  const int q = RectHeight(b[0]) / 4, middle = (b[0].top + b[0].bottom) / 2;
  EXPECT_EQ(p.at(b[0].left, middle), kFlatBackground) << "the first button has no left separator";
  EXPECT_EQ(p.at(b[1].left, middle), kBorder) << "the others have one";
  EXPECT_EQ(p.at(b[1].left, b[1].top + q - 1), 0xFFFFFFu) << "separators leave a quarter free";
  EXPECT_EQ(p.at(b[1].right + 10, middle), kBorder) << "right separator of the widened button";
  EXPECT_EQ(p.at(b[1].left + 2, b[1].top), kBorder) << "top edge";
  EXPECT_EQ(p.at(b[1].left + 2, client.bottom - 1), kBorder) << "the control's outline; buttons have no bottom edge";

  // Ink: the caption's pixels inside a button, other than its fill.
  auto ink = [](const Pixels& px, int from, int to, int top, int bottom, std::uint32_t fill) {
    std::vector<std::uint32_t> found;
    for (int y = top + 1; y < bottom; ++y)
      for (int x = from; x < to; ++x)
        if (px.at(x, y) != fill && px.at(x, y) != kBorder) found.push_back(px.at(x, y));
    return found;
  };
  auto selected = ink(p, b[1].left + 1, b[1].right + 10, b[1].top, b[1].bottom, 0xFFFFFF);
  ASSERT_FALSE(selected.empty());
  for (std::uint32_t c : selected) EXPECT_EQ(c, 0x0000FFu) << std::hex << c << " in the selected caption";
  auto other = ink(p, b[1].right + 11, b[2].right + 10, b[2].top, b[2].bottom, kFlatBackground);
  ASSERT_FALSE(other.empty());
  for (std::uint32_t c : other) EXPECT_NE(c, 0x0000FFu);

  // The mouse over the third button makes its caption bold at the next paint.
  POINT over = tabs->ClientToScreen({(b[2].left + b[2].right) / 2, middle});
  ASSERT_TRUE(SetCursorPos(over.x, over.y));
  POINT now{};
  GetCursorPos(&now);
  ASSERT_EQ(now.x, over.x);
  Pixels hot = Paint(tabs, style);
  auto bold = ink(hot, b[1].right + 11, b[2].right + 10, b[2].top, b[2].bottom, kFlatBackground);
  EXPECT_GT(bold.size(), other.size());
  SetCursorPos(5, 700);
}

// ---- messages

TEST_F(TabStyleTest, AdjustRectWidensTheDisplayAreaOfTheControlsOwnRectangles) {
  TPageControl* pages = MakePages({"One", "Two"});
  auto stock = [&](RECT r) {
    pages->Perform(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
    return r;
  };
  const RECT client = pages->ClientRect();
  const RECT wide{-50, 0, pages->Width() + 1, 100};
  const RECT widened = stock({client.left - 2, client.top - 3, client.right + 2, client.bottom + 2});
  const RECT wideStock = stock(wide);
  TTabControlStyle* style = Style(pages);
  (void)style;

  RECT display = stock(client);
  EXPECT_TRUE(EqualRect(&display, &widened));
  RECT passed = stock(wide);
  EXPECT_TRUE(EqualRect(&passed, &wideStock)) << "a rectangle wider than the control passes unchanged";
  // The pages were laid out again through the widened rectangle.
  RECT page = pages->ActivePage()->BoundsRect();
  EXPECT_TRUE(EqualRect(&page, &widened));
}

TEST_F(TabStyleTest, AMultiLineTabControlsHeightFollowsItsRows) {
  TTabControl* tabs = MakeTabs({"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta"}, 120, 200);
  tabs->SetMultiLine(true);
  int ownResizes = 0;
  tabs->OnResize = [&](TObject* sender) {
    EXPECT_EQ(sender, tabs);
    ++ownResizes;
  };
  TTabControlStyle* style = Style(tabs);
  tabs->SetWidth(110);
  ASSERT_GT(tabs->RowCount(), 1);
  EXPECT_EQ(tabs->Height(), (RectHeight(tabs->TabRect(0)) + 3) * tabs->RowCount());
  EXPECT_GT(ownResizes, 0) << "the control's own handler still runs";

  // Freed while the control lives on: both handlers go back.
  delete style;
  ownResizes = 0;
  tabs->SetHeight(200);
  EXPECT_EQ(tabs->Height(), 200);
  EXPECT_GT(ownResizes, 0);
}

TEST_F(TabStyleTest, AFreedStyleGivesTheControlItsHandlerBack) {
  TTabControl* tabs = MakeTabs({"One", "Two"});
  int erases = 0;
  TWndMethod stock = tabs->WindowProc;
  tabs->WindowProc = [&erases, stock](TMessage& m) {
    if (m.Msg == WM_ERASEBKGND) ++erases;
    stock(m);
  };
  TBitmap scratch;
  scratch.SetSize(10, 10);
  WPARAM dc = reinterpret_cast<WPARAM>(scratch.Canvas().Handle());

  TTabControlStyle* style = Style(tabs);
  SendMessageW(tabs->Handle(), WM_ERASEBKGND, dc, 0);
  EXPECT_EQ(erases, 0) << "the style answers the erase itself";
  delete style;
  SendMessageW(tabs->Handle(), WM_ERASEBKGND, dc, 0);
  EXPECT_EQ(erases, 1);

  // The tab set style likewise.
  TTabSet* tabSet = Make<TTabSet>(200, 23);
  int setErases = 0;
  TWndMethod setStock = tabSet->WindowProc;
  tabSet->WindowProc = [&setErases, setStock](TMessage& m) {
    if (m.Msg == WM_ERASEBKGND) ++setErases;
    setStock(m);
  };
  delete styles::ApplyTabSetStyle(tabSet, styles::kDefaultTabSetColors);
  SendMessageW(tabSet->Handle(), WM_ERASEBKGND, dc, 0);
  EXPECT_EQ(setErases, 1);

  // A style freed after its control touches nothing.
  TTabSetStyle* setStyle = styles::ApplyTabSetStyle(tabSet, styles::kDefaultTabSetColors);
  delete tabSet;
  EXPECT_EQ(setStyle->Control(), nullptr);
  delete setStyle;
}

// ---- tab set

class TabSetStyleTest : public TabStyleTest {
 protected:
  TTabSet* MakeTabSet(const std::vector<std::string>& tabs, int width = 400) {
    auto* tabSet = Make<TTabSet>(width, 23);
    tabSet->SetTabs(tabs);
    return tabSet;
  }
  static Pixels Paint(TTabSet* tabSet, const TTabSetStyle* style) {
    tabSet->Repaint();
    return Snapshot(style->Buffer());
  }
};

TEST_F(TabSetStyleTest, TheStripShowsTheBackgroundRowsAndNoTopLineWithoutASelection) {
  const std::vector<std::uint32_t> rows = {
      0xC3D4EE, 0xBBCFEA, 0xB8CDEA, 0xB9CEE9, 0xBACEE9, 0xBACEE9, 0xBBCFEA, 0xBACFEA, 0xBBCFE8, 0xBCD0E9, 0xBFD0EA, 0xC1D1EB,
      0xC2D2EB, 0xC2D4EC, 0xC2D4EC, 0xC3D5ED, 0xC4D6EC, 0xC6D6ED, 0xC6D7EB, 0xC7D8EC, 0xC8D9ED, 0xC9D8ED, 0xC8D9ED};
  TTabSet* tabSet = MakeTabSet({"One", "Two"});
  TTabSetStyle* style = styles::ApplyTabSetStyle(tabSet, styles::kDefaultTabSetColors);
  Pixels p = Paint(tabSet, style);
  ASSERT_EQ(p.height, 23);
  for (int x : {p.width - 1, p.width - 40})
    for (int y = 0; y < p.height; ++y) ASSERT_EQ(p.at(x, y), rows[static_cast<size_t>(y)]) << x << "," << y;
  for (int x = 0; x < p.width; ++x) ASSERT_NE(p.at(x, 0), kBorder) << "top line at " << x;

  // With a selection the line runs along the top edge beside the selected tab.
  tabSet->SetTabIndex(0);
  p = Paint(tabSet, style);
  EXPECT_EQ(p.at(p.width - 1, 0), kBorder);
  EXPECT_EQ(p.at(1, 0), kBorder);
  // Scrolled out of view, the selected tab is not drawn, and neither is the line.
  tabSet->SetTabs({"One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten", "Eleven"});
  tabSet->SetTabIndex(0);
  tabSet->SetFirstIndex(1);
  ASSERT_TRUE(tabSet->ScrollerVisible());
  p = Paint(tabSet, style);
  for (int x = 0; x < p.width; ++x) ASSERT_NE(p.at(x, 0), kBorder) << "top line at " << x;
}

// The selected tab's right edge moves right by half its caption's length in
// 8-bit code units: its bottom line ends there.
TEST_F(TabSetStyleTest, TheSelectedTabWidensByHalfItsCaptionsBytes) {
  const struct {
    std::string caption;
    int extra;
  } cases[] = {
      {"Ninechars", 4},
      {"\xD2\xBB\xB6\xFE\xC8\xFD", 3},  // 一二三: 3 double-byte characters
  };
  for (const auto& c : cases) {
    TTabSet* tabSet = MakeTabSet({"Tab", c.caption, "Tab"});
    tabSet->SetTabIndex(1);
    TTabSetStyle* style = styles::ApplyTabSetStyle(tabSet, styles::kDefaultTabSetColors);
    Pixels p = Paint(tabSet, style);
    const RECT item = tabSet->ItemRect(1);
    const int row = item.bottom + 2;
    int rightmost = -1, leftmost = -1;
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, row) == kBorder) {
        rightmost = x;
        if (leftmost < 0) leftmost = x;
      }
    EXPECT_EQ(leftmost, item.left) << c.extra;
    EXPECT_EQ(rightmost, item.right + c.extra);
    // Red bold caption inside; the unselected captions are grey.
    bool red = false, grey = false;
    for (int y = 1; y < row; ++y)
      for (int x = 0; x < p.width; ++x) {
        red |= p.at(x, y) == 0xFF0000;
        grey |= p.at(x, y) == 0x7F7F7F;
      }
    EXPECT_TRUE(red);
    EXPECT_TRUE(grey);
    delete style;
    delete tabSet;
  }
}

}  // namespace
