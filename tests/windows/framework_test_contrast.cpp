// High contrast: every part the framework draws itself (the frame, the caption
// bar, the styled buttons and tabs, panels, labels, shapes and pictures) takes
// the system's colour pairs and no picture of its own, and a change of the
// system's colours or of the theme shows at once. The test's process gets a
// palette of its own (SetSysColors, given back at the end), so that no colour
// of the program's can pass for a system colour by chance.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "forms/PacRootFrm.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/HighContrast.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabSet.h"
#include "styles/VXButtonStyle.h"
#include "styles/VXTabControlStyle.h"
#include "styles/VXTabSetStyle.h"

using namespace ui;

namespace {

// The palette of the test: a colour a picture or a ramp would hardly hit.
const struct {
  int index;
  COLORREF color;
} kPalette[] = {
    {COLOR_WINDOW, RGB(10, 20, 30)},     {COLOR_WINDOWTEXT, RGB(240, 230, 220)},
    {COLOR_BTNFACE, RGB(40, 50, 60)},    {COLOR_BTNTEXT, RGB(210, 200, 190)},
    {COLOR_HIGHLIGHT, RGB(70, 80, 90)},  {COLOR_HIGHLIGHTTEXT, RGB(180, 170, 160)},
    {COLOR_GRAYTEXT, RGB(100, 110, 120)},
};

COLORREF Sys(int index) { return GetSysColor(index); }

using Colors = std::set<COLORREF>;

Colors ColorsOf(const TBitmap& bmp, const RECT& r) {
  Colors found;
  HDC dc = bmp.SelectedDC();
  GdiFlush();
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) found.insert(GetPixel(dc, x, y));
  return found;
}

Colors ColorsOf(const TBitmap& bmp) { return ColorsOf(bmp, {0, 0, bmp.Width(), bmp.Height()}); }

std::string Describe(const Colors& colors) {
  std::string s;
  char buf[16];
  for (COLORREF c : colors) {
    snprintf(buf, sizeof buf, " %02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    s += buf;
  }
  return s;
}

// A windowed control and the controls it draws, as the screen would show them.
void PaintInto(TBitmap& bmp, TWinControl* control) {
  bmp.SetSize(control->Width(), control->Height());
  control->PaintTo(bmp.Canvas().Handle(), 0, 0);
}

class RootForm : public forms::TLicenseRootForm {
 public:
  using TLicenseRootForm::TLicenseRootForm;

 protected:
  void LoadDesigns() override {
    TLicenseRootForm::LoadDesigns();
    LoadDesign({
        {{"BorderStyle", "bsDialog"}, {"BorderIcons", "[]"}, {"Caption", "Contrast"}, {"ClientWidth", "420"},
         {"ClientHeight", "330"}},
        {
            // A page as the wizard has it: a colour of its own, a picture
            // behind its texts, a red label, a light rule.
            {"TPanel", "Page", "", {{"Left", "0"}, {"Top", "30"}, {"Width", "200"}, {"Height", "80"},
              {"BevelOuter", "bvNone"}, {"Color", "16771304"}}},
            {"TImage", "PageBack", "Page", {{"Align", "alClient"}, {"Stretch", "True"}, {"Picture", "WIZARD_BODY"}}},
            {"TLabel", "Status", "Page", {{"Tag", "-1"}, {"Left", "10"}, {"Top", "10"}, {"Caption", "Status"},
              {"Transparent", "True"}, {"ParentFont", "False"}, {"Font.Color", "clRed"}}},
            {"TShape", "Rule", "Page", {{"Left", "0"}, {"Top", "60"}, {"Width", "200"}, {"Height", "1"},
              {"Pen.Color", "15190973"}}},
            // The message box's picture band.
            {"TPanel", "Band", "", {{"Left", "0"}, {"Top", "120"}, {"Width", "300"}, {"Height", "38"},
              {"BevelOuter", "bvNone"}, {"Color", "clWindow"}}},
            {"TImage", "Icon", "Band", {{"Left", "10"}, {"Top", "0"}, {"Width", "28"}, {"Height", "28"},
              {"Stretch", "True"}, {"Picture", "DLG_ICONERROR"}}},
            {"TImage", "Hint", "Band", {{"Left", "50"}, {"Top", "5"}, {"Width", "75"}, {"Height", "16"},
              {"Picture", "DLG_HINTINFO"}}},
            {"TImage", "Line", "Band", {{"Left", "0"}, {"Top", "29"}, {"Width", "300"}, {"Height", "9"},
              {"Align", "alBottom"}, {"Stretch", "True"}, {"Picture", "DLG_LINE"}}},
            {"TBitBtn", "Button", "", {{"Left", "10"}, {"Top", "170"}, {"Width", "75"}, {"Height", "22"},
              {"Caption", "OK"}}},
        },
    });
  }
};

template <class TStyle, class TControl>
TStyle* StyleOf(TComponent* owner, TControl* control) {
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* s = dynamic_cast<TStyle*>(owner->Components(i)); s && s->Control() == control) return s;
  return nullptr;
}

class HighContrastTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::vector<INT> indexes;
    std::vector<COLORREF> colors;
    for (const auto& p : kPalette) {
      indexes.push_back(p.index);
      colors.push_back(p.color);
      saved.push_back(GetSysColor(p.index));
    }
    ASSERT_TRUE(SetSysColors(static_cast<int>(indexes.size()), indexes.data(), colors.data()));
    form = NewForm<RootForm>(nullptr);
    pages = new TPageControl(form);
    pages->SetBounds(220, 30, 190, 80);
    pages->SetParent(form);
    for (const char* caption : {"One", "Two", "Three"}) {
      auto* sheet = new TTabSheet(form);
      sheet->SetCaption(caption);
      sheet->SetPageControl(pages);
    }
    tabs = new TTabControl(form);
    tabs->SetBounds(220, 120, 190, 28);
    tabs->SetParent(form);
    tabs->SetTabs({"ab", "cd", "ef"});
    tabs->SetTabIndex(1);
    tabSet = new TTabSet(form);
    tabSet->SetBounds(220, 160, 190, 23);
    tabSet->SetParent(form);
    tabSet->SetTabs({"One", "Two"});
    tabSet->SetTabIndex(0);
    // The show styles the controls.
    form->Show();
  }
  static void TearDownTestSuite() {
    form->Free();
    form = nullptr;
    std::vector<INT> indexes;
    for (const auto& p : kPalette) indexes.push_back(p.index);
    SetSysColors(static_cast<int>(indexes.size()), indexes.data(), saved.data());
    saved.clear();
  }
  void TearDown() override { SetHighContrastReader(nullptr); }

  static TWinControl* Windowed(const char* name) { return static_cast<TWinControl*>(form->FindComponent(name)); }
  static inline RootForm* form = nullptr;
  static inline TPageControl* pages = nullptr;
  static inline TTabControl* tabs = nullptr;
  static inline TTabSet* tabSet = nullptr;
  static inline std::vector<COLORREF> saved;
};

// One part: how it is painted, and the system colours it may show under high
// contrast, the first of which must show.
struct Part {
  const char* name;
  std::function<void(TBitmap&)> paint;
  std::vector<int> allowed;
};

TEST_F(HighContrastTest, EveryPartTakesTheSystemsColourPairsAndOnlyUnderHighContrast) {
  auto styleBuffer = [](TWinControl* control, const TBitmap& buffer, TBitmap& into) {
    control->Repaint();
    into.Assign(buffer);
  };
  const Part parts[] = {
      {"frame",
       [](TBitmap& b) {
         RECT w{};
         GetWindowRect(form->Handle(), &w);
         b.SetSize(RectWidth(w), RectHeight(w));
         b.Canvas().Brush.Color = Sys(COLOR_HIGHLIGHT);
         b.Canvas().FillRect({0, 0, b.Width(), b.Height()});
         form->PaintFrame(b.Canvas().Handle());
       },
       {COLOR_HIGHLIGHT}},
      {"caption bar", [](TBitmap& b) { PaintInto(b, form->TitlePanel()); }, {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT}},
      {"page with a picture, a red label and a rule", [](TBitmap& b) { PaintInto(b, Windowed("Page")); },
       {COLOR_WINDOW, COLOR_WINDOWTEXT}},
      {"the box's picture band", [](TBitmap& b) { PaintInto(b, Windowed("Band")); },
       {COLOR_WINDOW, COLOR_WINDOWTEXT}},
      {"styled button",
       [&](TBitmap& b) {
         auto* button = Windowed("Button");
         styleBuffer(button, StyleOf<styles::TButtonStyle>(form, button)->Buffer(), b);
       },
       {COLOR_BTNFACE, COLOR_BTNTEXT}},
      {"styled button under the mouse",
       [&](TBitmap& b) {
         auto* button = Windowed("Button");
         SendMessageW(button->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
         styleBuffer(button, StyleOf<styles::TButtonStyle>(form, button)->Buffer(), b);
         button->Perform(CM_MOUSELEAVE);
       },
       {COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT}},
      {"disabled styled button",
       [&](TBitmap& b) {
         auto* button = Windowed("Button");
         button->SetEnabled(false);
         styleBuffer(button, StyleOf<styles::TButtonStyle>(form, button)->Buffer(), b);
         button->SetEnabled(true);
       },
       {COLOR_GRAYTEXT, COLOR_BTNFACE, COLOR_BTNTEXT}},
      {"tab control style, tabs",
       [&](TBitmap& b) { styleBuffer(pages, StyleOf<styles::TTabControlStyle>(form, pages)->Buffer(), b); },
       {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNTEXT}},
      {"tab control style, flat buttons",
       [&](TBitmap& b) { styleBuffer(tabs, StyleOf<styles::TTabControlStyle>(form, tabs)->Buffer(), b); },
       {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT}},
      {"tab set style",
       [&](TBitmap& b) { styleBuffer(tabSet, StyleOf<styles::TTabSetStyle>(form, tabSet)->Buffer(), b); },
       {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOW, COLOR_WINDOWTEXT}},
  };
  for (const Part& part : parts) {
    Colors allowed;
    for (int index : part.allowed) allowed.insert(Sys(index));
    TBitmap bmp;
    SetHighContrastReader([] { return true; });
    part.paint(bmp);
    const Colors contrast = ColorsOf(bmp);
    for (COLORREF c : contrast)
      EXPECT_TRUE(allowed.count(c)) << part.name << " shows a colour of its own under high contrast:"
                                    << Describe(contrast);
    EXPECT_TRUE(contrast.count(Sys(part.allowed.front()))) << part.name << ":" << Describe(contrast);
    EXPECT_GE(contrast.size(), std::min<size_t>(2, part.allowed.size())) << part.name << " shows no text or line";

    SetHighContrastReader([] { return false; });
    part.paint(bmp);
    const Colors normal = ColorsOf(bmp);
    bool ownColour = false;
    for (COLORREF c : normal) ownColour = ownColour || !allowed.count(c);
    EXPECT_TRUE(ownColour) << part.name << " shows only system colours without high contrast";
  }
}

// The pictures that are not backgrounds show as ink in the text colour: the
// kind picture's shape, the words of 提示信息, the faint separator line.
TEST_F(HighContrastTest, PicturesThatAreNotBackgroundsShowAsInk) {
  SetHighContrastReader([] { return true; });
  TBitmap bmp;
  PaintInto(bmp, Windowed("Band"));
  for (const char* name : {"Icon", "Hint", "Line"}) {
    const TControl* image = static_cast<TControl*>(form->FindComponent(name));
    const Colors inside = ColorsOf(bmp, image->BoundsRect());
    EXPECT_TRUE(inside.count(Sys(COLOR_WINDOWTEXT))) << name << ":" << Describe(inside);
  }
  // The page's picture behind the texts is not drawn: around the label the
  // page is the window's colour alone.
  PaintInto(bmp, Windowed("Page"));
  EXPECT_EQ(ColorsOf(bmp, {120, 20, 200, 55}), Colors{Sys(COLOR_WINDOW)});
}

// A change of colours or of the theme while the window is open: the top-level
// form passes WM_SYSCOLORCHANGE on to its child windows and draws all of
// itself again; a change of another setting leaves it as it is.
TEST_F(HighContrastTest, AChangeOfColoursOrThemeRedrawsTheWholeWindowAtOnce) {
  auto* button = Windowed("Button");
  int heard = 0;
  TWndMethod old = button->WindowProc;
  button->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_SYSCOLORCHANGE) ++heard;
    old(m);
  };
  auto invalid = [](TWinControl* c) {
    RECT r{};
    return GetUpdateRect(c->Handle(), &r, FALSE) != 0;
  };
  const struct {
    UINT msg;
    WPARAM wParam;
    bool redraws;
  } cases[] = {
      {WM_SYSCOLORCHANGE, 0, true},
      {WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, true},
      {WM_SETTINGCHANGE, SPI_SETDESKWALLPAPER, false},
  };
  for (const auto& c : cases) {
    RedrawWindow(form->Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    ASSERT_FALSE(invalid(form));
    heard = 0;
    SendMessageW(form->Handle(), c.msg, c.wParam, 0);
    for (TWinControl* part : {static_cast<TWinControl*>(form), static_cast<TWinControl*>(form->TitlePanel()),
                              Windowed("Page"), button, static_cast<TWinControl*>(pages)})
      EXPECT_EQ(invalid(part), c.redraws) << c.msg << "," << c.wParam << " " << part->Name();
    EXPECT_EQ(heard, c.msg == WM_SYSCOLORCHANGE ? 1 : 0) << "the button heard of the colours";
  }
  button->WindowProc = old;
}

}  // namespace
