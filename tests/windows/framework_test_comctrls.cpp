// Free notifications and the tabbed controls of the component layer on real
// Windows: the page control's pages and tabs, selection by the mouse through
// the reflected notification, the tab set's layout with more tabs than fit,
// the controls made from a design, and the progress bar's positions.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Design.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabSet.h"
#include "tests/windows/shown_form_test.h"

using namespace ui;

namespace {

class Watcher : public TComponent {
 public:
  using TComponent::TComponent;
  std::vector<TComponent*> gone;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    if (op == TOperation::opRemove) gone.push_back(c);
  }
};

TEST(FreeNotification, AWatcherHearsOfTheComponentsEndOnce) {
  Watcher watcher(nullptr);
  auto* watched = new TComponent(nullptr);
  auto* unwatched = new TComponent(nullptr);
  watched->FreeNotification(&watcher);
  watched->FreeNotification(&watcher);
  unwatched->FreeNotification(&watcher);
  unwatched->RemoveFreeNotification(&watcher);
  delete unwatched;
  delete watched;
  EXPECT_EQ(watcher.gone, std::vector<TComponent*>{watched});

  // Either side may go first: a watcher that goes is forgotten.
  auto survivor = std::make_unique<TComponent>(nullptr);
  {
    Watcher early(nullptr);
    survivor->FreeNotification(&early);
  }
  survivor.reset();  // would call back into the freed watcher if it were remembered
}

struct TabFixture : testsupport::ShownFormTest {
  // A press and release of the left button at a client point of control.
  static void ClickAt(TWinControl* control, POINT p) {
    SendMessageW(control->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    SendMessageW(control->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  }
  static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
};

TEST_F(TabFixture, APageControlShowsThePageOfTheTabTheUserPicks) {
  auto* pages = new TPageControl(form);
  pages->SetBounds(10, 10, 300, 150);
  pages->SetParent(form);
  std::vector<TTabSheet*> sheets;
  for (const char* caption : {"One", "Hidden", "Three"}) {
    auto* sheet = new TTabSheet(form);
    sheet->SetCaption(caption);
    sheet->SetPageControl(pages);
    sheets.push_back(sheet);
  }
  sheets[1]->SetTabVisible(false);
  int changes = 0;
  pages->OnChange = [&](TObject*) { ++changes; };

  EXPECT_EQ(pages->ActivePage(), sheets[0]);
  EXPECT_EQ(sheets[2]->PageIndex(), 2);
  EXPECT_EQ(sheets[2]->TabIndex(), 1);
  EXPECT_EQ(sheets[1]->TabIndex(), -1);
  EXPECT_EQ(SendMessageW(pages->Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(pages->SelectedIndex(), 0);
  // The shown page fills the area inside the tabs and the frame.
  RECT display = pages->DisplayRect(), bounds = sheets[0]->BoundsRect();
  EXPECT_TRUE(EqualRect(&display, &bounds));
  EXPECT_TRUE(sheets[0]->Visible());

  ClickAt(pages, Centre(pages->TabRect(1)));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(pages->ActivePage(), sheets[2]);
  EXPECT_EQ(pages->SelectedIndex(), 1);
  EXPECT_TRUE(sheets[2]->Visible());
  EXPECT_FALSE(sheets[0]->Visible());
  EXPECT_EQ(pages->IndexOfTabAt(-5, 5), -1);

  // Freed with its control, however owned.
  delete pages;
  EXPECT_EQ(form->ComponentCount(), 0);
}

TEST_F(TabFixture, ATabSetLaysOutTheTabsThatFitAndScrollsToTheOthers) {
  auto* tabSet = new TTabSet(form);
  tabSet->SetBounds(10, 200, 200, 23);
  tabSet->SetParent(form);
  std::vector<std::string> tabs;
  for (int i = 0; i < 12; ++i) tabs.push_back("Tab " + std::to_string(i));
  tabSet->SetTabs(tabs);
  int changes = 0;
  tabSet->OnChange = [&](TObject*) { ++changes; };

  const int shown = tabSet->VisibleTabs();
  ASSERT_GT(shown, 1);
  ASSERT_LT(shown, 12);
  EXPECT_TRUE(tabSet->ScrollerVisible());
  RECT beyond = tabSet->ItemRect(shown);
  EXPECT_TRUE(IsRectEmpty(&beyond));
  RECT last = tabSet->ItemRect(shown - 1);
  EXPECT_LE(last.right + TTabSet::kSlant, tabSet->Width() - tabSet->EndMargin - TTabSet::kScrollerWidth);
  for (int p = 1; p < shown; ++p) EXPECT_GT(tabSet->ItemRect(p).left, tabSet->ItemRect(p - 1).right);

  ClickAt(tabSet, Centre(tabSet->ItemRect(1)));
  EXPECT_EQ(tabSet->TabIndex(), 1);
  EXPECT_EQ(changes, 1);

  // The scroller's right arrow brings the next tab into view.
  TWinControl* scroller = nullptr;
  for (int i = 0; i < tabSet->ControlCount(); ++i)
    if (tabSet->Controls(i)->Visible()) scroller = static_cast<TWinControl*>(tabSet->Controls(i));
  ASSERT_NE(scroller, nullptr);
  ClickAt(scroller, {scroller->Width() - 3, 5});
  EXPECT_EQ(tabSet->FirstIndex(), 1);
  ClickAt(scroller, {3, 5});
  EXPECT_EQ(tabSet->FirstIndex(), 0);

  // Selecting a tab out of view scrolls it into view.
  tabSet->SetTabIndex(11);
  EXPECT_LE(tabSet->FirstIndex(), 11);
  EXPECT_GT(tabSet->FirstIndex() + tabSet->VisibleTabs(), 11);
}

class TabDesignForm : public TForm {
 public:
  using TForm::TForm;

 protected:
  void LoadDesigns() override {
    TForm::LoadDesigns();
    LoadDesign({{{"Width", "400"}, {"Height", "300"}},
                {{"TTabControl", "TabsStrip", "", {{"Top", "10"}, {"Width", "300"}, {"Height", "30"},
                   {"Tabs", "One\r\nTwo\r\nThree"}, {"TabIndex", "2"}, {"Style", "tsFlatButtons"},
                   {"TabPosition", "tpBottom"}, {"MultiLine", "True"}}},
                 {"TPageControl", "Pages", "", {{"Top", "50"}, {"Width", "300"}, {"Height", "120"}}},
                 {"TTabSheet", "SheetOne", "Pages", {{"PageControl", "Pages"}, {"Caption", "One"}}},
                 {"TTabSheet", "SheetTwo", "Pages", {{"PageControl", "Pages"}, {"Caption", "Two"},
                   {"TabVisible", "False"}}},
                 {"TTabSet", "TabSet", "", {{"Top", "200"}, {"Width", "300"}, {"Height", "23"},
                   {"Tabs", "A\r\nB"}, {"TabIndex", "1"}, {"StartMargin", "9"}}}}});
  }
};

TEST(TabDesigns, DesignsCreateAndSetTheTabbedControls) {
  TOwned<TabDesignForm> form = Owned(NewForm<TabDesignForm>(nullptr));
  auto* tabs = dynamic_cast<TTabControl*>(form->FindComponent("TabsStrip"));
  auto* pages = dynamic_cast<TPageControl*>(form->FindComponent("Pages"));
  auto* one = dynamic_cast<TTabSheet*>(form->FindComponent("SheetOne"));
  auto* two = dynamic_cast<TTabSheet*>(form->FindComponent("SheetTwo"));
  auto* tabSet = dynamic_cast<TTabSet*>(form->FindComponent("TabSet"));
  ASSERT_TRUE(tabs && pages && one && two && tabSet);
  EXPECT_EQ(tabs->Tabs(), (std::vector<std::string>{"One", "Two", "Three"}));
  EXPECT_EQ(tabs->TabIndex(), 2);
  EXPECT_EQ(tabs->Style(), TTabStyle::tsFlatButtons);
  EXPECT_EQ(tabs->TabPosition(), TTabPosition::tpBottom);
  EXPECT_TRUE(tabs->MultiLine());
  EXPECT_EQ(one->PageControl(), pages);
  EXPECT_EQ(two->PageIndex(), 1);
  EXPECT_FALSE(two->TabVisible());
  EXPECT_EQ(pages->ActivePage(), one);
  EXPECT_EQ(tabSet->Tabs(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(tabSet->TabIndex(), 1);
  EXPECT_EQ(tabSet->StartMargin, 9);
}

// A long run of single steps: the system bar is given a position only when
// it moves the bar by a pixel of the control's width, and always its ends;
// Position is exact at every step.
TEST(ProgressBar, TheSystemBarFollowsByThePixelAndReachesBothEnds) {
  TOwned<TForm> form = Owned(NewForm<TForm>(nullptr));
  form->SetBounds(30, 30, 300, 100);
  auto* bar = new TProgressBar(form.get());
  bar->SetParent(form.get());
  bar->SetBounds(10, 10, 200, 16);
  bar->Smooth = true;
  form->Show();
  constexpr int kMax = 10000;
  bar->SetMax(kMax);
  const int width = bar->ClientWidth();
  ASSERT_GT(width, 100);
  auto systemPosition = [&] { return static_cast<int>(SendMessageW(bar->Handle(), PBM_GETPOS, 0, 0)); };
  std::vector<int> given;
  for (int p = 1; p <= kMax; ++p) {
    bar->SetPosition(p);
    ASSERT_EQ(bar->Position(), p);
    const int shown = systemPosition();
    ASSERT_EQ(MulDiv(shown, width, kMax), MulDiv(p, width, kMax)) << "at " << p;
    if (given.empty() || given.back() != shown) given.push_back(shown);
  }
  EXPECT_EQ(given.back(), kMax);
  EXPECT_LE(given.size(), static_cast<size_t>(width + 2)) << "the start, one per pixel, the end";
  bar->SetPosition(kMax - 1);
  EXPECT_EQ(systemPosition(), kMax) << "less than a pixel back";
  bar->SetPosition(0);
  EXPECT_EQ(systemPosition(), 0);

  // A step starts from the exact position, not from the one last shown.
  bar->SetPosition(5);
  bar->SetStep(10);
  bar->StepIt();
  EXPECT_EQ(bar->Position(), 15);
  EXPECT_EQ(systemPosition(), 15);
}

}  // namespace
