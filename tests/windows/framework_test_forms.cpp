// The root form, its title panel and the skinning walk on real Windows: frame
// widths, caption hit tests, titles, frame colours, caption buttons, styles.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/PacRootFrm.h"
#include "forms/VXTitlePanel.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/TabSet.h"
#include "styles/VXButtonStyle.h"
#include "styles/VXTabControlStyle.h"
#include "styles/VXTabSetStyle.h"

using namespace ui;
using forms::TLicenseRootForm;
using forms::TTitlePanel;

namespace {

// A root form with a design of its own on top of the root design.
class TestForm : public TLicenseRootForm {
 public:
  // The design is moved into a member because LoadDesigns reads it later. A virtual call made
  // while the root form's own constructor runs could not reach this class's override.
  TestForm(TComponent* owner, TFormDesign design) : TLicenseRootForm(owner), design_(std::move(design)) {}
  std::string createdCaption;  // set by the creation handler, when the design names it

 protected:
  void LoadDesigns() override {
    TLicenseRootForm::LoadDesigns();
    // Loaded after the root form's designs, so a test's properties such as BorderStyle or
    // BorderIcons are applied on top of what the root design has set.
    LoadDesign(design_);
  }
  void PublishMethods(TMethodTable& t) override {
    TLicenseRootForm::PublishMethods(t);
    // A test gets this handler by putting OnCreate with the value FormCreate in its design. With
    // createdCaption left empty the form's caption becomes "Created", which the title panel then
    // shows as " Created".
    t.Notify["FormCreate"] = [this](TObject*) { SetCaption(createdCaption.empty() ? "Created" : createdCaption); };
  }

 private:
  TFormDesign design_;
};

// Owns the forms a test makes. They are created without an owner, so the fixture has to free them,
// and its destructor does so even when a failed ASSERT leaves the test body early.
struct FormFixture : ::testing::Test {
  ~FormFixture() override {
    for (TCustomForm* f : forms) f->Free();
    // The reader is global state of the forms code. Clearing it here keeps one test's colour depth
    // from reaching the next test.
    forms::SetColorDepthReader(nullptr);
  }
  TestForm* Make(std::vector<TDesignProperty> props, std::vector<TDesignComponent> components = {}) {
    // NewForm gets no owner here, and the pointer is stored at once so that the destructor finds
    // it. A test must not free the returned form itself.
    forms.push_back(NewForm<TestForm>(nullptr, TFormDesign{std::move(props), std::move(components)}));
    return static_cast<TestForm*>(forms.back());
  }
  static TTitlePanel* Panel(TLicenseRootForm* f) { return f->TitlePanel(); }
  std::vector<TCustomForm*> forms;
};

// ---- frame

struct FrameCase {
  const char* borderStyle;
  // Pixels on one side of the window. The window is therefore larger than its client area by twice
  // this number in each direction.
  int width;
};

class FrameWidths : public FormFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameWidths, EveryNcCalcSizeTakesTheFrameFromTheBorderStyle) {
  TestForm* form = Make({{"BorderStyle", GetParam().borderStyle}});
  // Read before Handle() is called, because creating the window is what brings the first
  // WM_NCCALCSIZE and replaces the starting value of 1.
  EXPECT_EQ(form->FrameWidth(), 1);  // until the first WM_NCCALCSIZE
  HWND wnd = form->Handle();
  const int w = GetParam().width;
  EXPECT_EQ(form->FrameWidth(), w);

  RECT window{}, client{};
  GetWindowRect(wnd, &window);
  GetClientRect(wnd, &client);
  // The frame is taken off on both sides. For bsSizeable, with width 4, the window is 8 pixels
  // wider and 8 pixels higher than its client area, and no caption height is added.
  EXPECT_EQ(RectWidth(window) - RectWidth(client), 2 * w);
  EXPECT_EQ(RectHeight(window) - RectHeight(client), 2 * w);

  // With wParam FALSE the message carries a bare RECT that is changed in place. For a width of 2,
  // {10,20,110,220} has to come back as {12,22,108,218}.
  RECT plain{10, 20, 110, 220};
  EXPECT_EQ(SendMessageW(wnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&plain)), 0);
  RECT expected{10 + w, 20 + w, 110 - w, 220 - w};
  EXPECT_TRUE(EqualRect(&plain, &expected));
  // With wParam TRUE the message carries three rectangles. The first holds the proposed window on
  // entry and the client area on return, so a width of 4 turns {0,0,300,200} into {4,4,296,196}.
  // The other two are filled with an unrelated small rectangle so that using one of them by
  // mistake would show.
  NCCALCSIZE_PARAMS params{};
  params.rgrc[0] = {0, 0, 300, 200};
  params.rgrc[1] = params.rgrc[2] = {5, 5, 6, 6};
  EXPECT_EQ(SendMessageW(wnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params)), 0);
  expected = {w, w, 300 - w, 200 - w};
  EXPECT_TRUE(EqualRect(&params.rgrc[0], &expected));
}

INSTANTIATE_TEST_SUITE_P(BorderStyles, FrameWidths,
                         ::testing::Values(FrameCase{"bsNone", 0}, FrameCase{"bsSingle", 2},
                                           FrameCase{"bsSizeable", 4}, FrameCase{"bsDialog", 2},
                                           FrameCase{"bsToolWindow", 2}, FrameCase{"bsSizeToolWin", 4}));

TEST_F(FormFixture, WithoutBorderThePanelHasNoParentAndStaysHidden) {
  TestForm* form = Make({{"BorderStyle", "bsNone"}});
  form->Show();
  EXPECT_EQ(Panel(form)->Parent(), nullptr);
  EXPECT_FALSE(Panel(form)->Visible());
  POINT origin = form->ClientToScreen({0, 0});
  // One pixel inside the client corner would lie on the bar of a form with a border. Here the
  // panel has no parent, so the point must not count as caption.
  EXPECT_NE(SendMessageW(form->Handle(), WM_NCHITTEST, 0, MAKELPARAM(origin.x + 1, origin.y + 1)), HTCAPTION);
}

// The frame ring in the colour for the depth found at the latest show.
TEST_F(FormFixture, FrameColourFollowsTheColourDepthOfTheLatestShow) {
  TestForm* form = Make({{"BorderStyle", "bsDialog"}});
  RECT window{};
  GetWindowRect(form->Handle(), &window);
  // Fills a bitmap of the window's size with a marker colour and lets the form paint its frame
  // over it. A pixel that still reads RGB(1,2,3) was not touched by PaintFrame. Coordinates are
  // those of the window, not of the client area.
  auto paint = [&](POINT at) {
    TBitmap bmp;
    bmp.SetSize(RectWidth(window), RectHeight(window));
    bmp.Canvas().Brush.Color = RGB(1, 2, 3);
    bmp.Canvas().FillRect({0, 0, bmp.Width(), bmp.Height()});
    form->PaintFrame(bmp.Canvas().Handle());
    return bmp.Canvas().Pixel(at.x, at.y);
  };
  // The bsDialog frame is 2 pixels wide. The corner lies on its outer line, the point at x 1 and
  // one row above the last lies on its inner line, and {2,2} is the first pixel of the client
  // area.
  const POINT corner{0, 0}, inner{1, RectHeight(window) - 2}, client{2, 2};
  EXPECT_EQ(paint(corner), TLicenseRootForm::kFrameColor);  // before the first show
  struct Case {
    int depth;
    COLORREF frame;
  };
  // The switch lies between 15 and 16 bits: 15 still gives RGB(0,0,150) and 16 gives
  // RGB(79,87,138). The depths alternate between the two sides, so a colour kept from the previous
  // show would fail the next case.
  for (Case c : {Case{8, RGB(0, 0, 150)}, Case{16, RGB(79, 87, 138)}, Case{15, RGB(0, 0, 150)},
                 Case{32, RGB(79, 87, 138)}, Case{4, RGB(0, 0, 150)}, Case{24, RGB(79, 87, 138)}}) {
    // The reader refers to the loop's own c, so the show that consults it has to happen within the
    // same pass.
    forms::SetColorDepthReader([&] { return c.depth; });
    form->Show();
    EXPECT_EQ(paint(corner), c.frame) << c.depth << " bits";
    EXPECT_EQ(paint(inner), c.frame) << c.depth << " bits";
    EXPECT_EQ(paint(client), RGB(1, 2, 3)) << "the client area is not the frame's";
    EXPECT_EQ(form->Color(), clWindow);
    // Hidden again so that the next Show is a real change of visibility and the depth is read
    // anew.
    form->Hide();
  }
}

// ---- caption hit tests

TEST_F(FormFixture, TheFormCountsThePanelAreaWithBothEdgesAsCaption) {
  TestForm* form = Make({{"BorderStyle", "bsDialog"}, {"BorderIcons", "[]"}});
  HWND wnd = form->Handle();
  const int pw = Panel(form)->ClientWidth(), ph = Panel(form)->ClientHeight();
  // The cases below take points at y 5 and just past the bottom edge, so they rest on this height.
  ASSERT_EQ(ph, 22);
  POINT origin = form->ClientToScreen({0, 0});
  struct Case {
    int x, y;
    bool caption;
  };
  // Both far edges are inclusive: x equal to the panel's width and y equal to 22 still count,
  // although the last pixels drawn are at one less. One step further, or one step before zero, is
  // no longer caption.
  for (Case c : {Case{0, 0, true}, Case{pw, ph, true}, Case{pw / 2, ph, true}, Case{-1, 0, false},
                 Case{0, -1, false}, Case{pw + 1, 5, false}, Case{5, ph + 1, false}}) {
    LRESULT hit = SendMessageW(wnd, WM_NCHITTEST, 0, MAKELPARAM(origin.x + c.x, origin.y + c.y));
    EXPECT_EQ(hit == HTCAPTION, c.caption) << c.x << "," << c.y << " gave " << hit;
  }
  // The panel's size counts also while the panel is hidden.
  Panel(form)->Hide();
  // The far corner is asked for because it is caption only if the hidden panel still contributes
  // its full width and height.
  EXPECT_EQ(SendMessageW(wnd, WM_NCHITTEST, 0, MAKELPARAM(origin.x + pw, origin.y + ph)), HTCAPTION);
}

TEST_F(FormFixture, ThePanelGivesButtonsTheirPointsEdgesIncludedAndTheRestToTheCaption) {
  TestForm* form = Make({{"BorderIcons", "[biSystemMenu,biMinimize,biMaximize]"}});
  form->Show();
  TTitlePanel* panel = Panel(form);
  HWND wnd = panel->Handle();
  // Takes a point in the panel's coordinates. The message itself carries screen coordinates, hence
  // the conversion.
  auto hit = [&](int x, int y) {
    POINT s = panel->ClientToScreen({x, y});
    return SendMessageW(wnd, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
  };
  TControl* close = panel->FCloseButton;
  // The cases below use the help button as the example of a hidden one. If it were visible, they
  // would no longer show that the bounds count without regard to visibility.
  ASSERT_FALSE(panel->FhelpButton->Visible());
  struct Case {
    int x, y;
    bool caption;
  };
  // A button claims its bounds with the right and bottom edges included. For a close button ending
  // at the panel's width, that edge is already one pixel past the client area, which is why the
  // expected answer is compared with the system's instead of being fixed to HTCLIENT.
  const Case cases[] = {
      {close->Left(), 0, false},                                        // left and top edges
      {close->Left() + close->Width(), close->Height(), false},         // right and bottom edges
      {panel->FExtraButton->Left() - 1, 5, true},                       // just left of all five
      {close->Left() + 3, close->Height() + 1, true},                   // just below one
      {panel->FhelpButton->Left() + 5, 5, false},                       // a hidden button's bounds
      {panel->FhelpButton->Left() + panel->FhelpButton->Width(), 5, false},
      {panel->FExtraButton->Left(), 5, false},                          // the leftmost, hidden
  };
  for (const Case& c : cases) {
    LRESULT r = hit(c.x, c.y);
    EXPECT_EQ(r == HTCAPTION, c.caption) << c.x << "," << c.y << " gave " << r;
    if (!c.caption) {
      // The inherited answer: client area inside the window, nowhere on its far edges.
      POINT s = panel->ClientToScreen({c.x, c.y});
      EXPECT_EQ(r, DefWindowProcW(wnd, WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y))) << c.x << "," << c.y;
    }
  }
  // Guards the comparison above: well inside a button the answer must be a real client hit, so
  // that the button receives the mouse.
  EXPECT_EQ(hit(close->Left() + 1, 1), HTCLIENT);
}

// The wizard's bar: no border icons, so only the close button shows, and the
// wizard hides that one too. The hidden buttons sit at the right end, in the
// places they take when shown; the rest of the bar moves the window.
TEST_F(FormFixture, HiddenButtonsSitAtTheRightEndAndAPressAtTheLeftEndMovesTheWindow) {
  TestForm* form = Make({{"BorderStyle", "bsDialog"}, {"BorderIcons", "[]"}, {"ClientWidth", "400"}});
  form->Show();
  TTitlePanel* panel = Panel(form);
  // With no border icons this is the one button still showing, so after this call all five are
  // hidden and the whole order below is that of hidden buttons.
  panel->FCloseButton->Hide();
  const int w = panel->ClientWidth();
  ASSERT_EQ(w, 400);
  // Each button is 17 pixels wide and as high as the bar, counted from the right. At a width of
  // 400 the close button spans 383 to 400, the next 366 to 383, and the fifth 315 to 332.
  const std::vector<std::pair<TControl*, RECT>> pinned = {
      {panel->FCloseButton, {w - 17, 0, w, 22}},      {panel->FMaxButton, {w - 34, 0, w - 17, 22}},
      {panel->FMinButton, {w - 51, 0, w - 34, 22}},   {panel->FhelpButton, {w - 68, 0, w - 51, 22}},
      {panel->FExtraButton, {w - 85, 0, w - 68, 22}},
  };
  for (const auto& [button, bounds] : pinned) {
    EXPECT_FALSE(button->Visible());
    RECT r = button->BoundsRect();
    EXPECT_TRUE(EqualRect(&r, &bounds)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }

  // A press at the caption's left end: the system asks the bar where the
  // point is, and the press that follows moves the window.
  POINT press = panel->ClientToScreen({2, 5});
  // An ASSERT, because the press sent below claims HTCAPTION itself and would prove nothing if the
  // bar had given another answer for this point.
  ASSERT_EQ(SendMessageW(panel->Handle(), WM_NCHITTEST, 0, MAKELPARAM(press.x, press.y)), HTCAPTION);
  std::vector<WPARAM> commands;
  TWndMethod old = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    // Recorded and swallowed: carrying the move out would wait for the mouse.
    if (m.Msg == WM_SYSCOMMAND) commands.push_back(m.WParam);
    else old(m);
  };
  // The panel passes the press on by posting it to the form, and the system's default handling
  // there turns a press on the caption into a WM_SYSCOMMAND. Nothing is recorded until the queue
  // is emptied on the next line.
  SendMessageW(panel->Handle(), WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(press.x, press.y));
  Application().ProcessMessages();
  // Put back before the ASSERT, which may leave the function. The replacement refers to local
  // variables, while the form lives on until the fixture frees it.
  form->WindowProc = old;
  ASSERT_EQ(commands.size(), 1u);
  // The system uses the low four bits of the command for itself, so they are masked off before the
  // comparison. A move started from the caption arrives as SC_MOVE with such bits set.
  EXPECT_EQ(commands[0] & 0xFFF0, static_cast<WPARAM>(SC_MOVE));
}

TEST_F(FormFixture, PressesOnTheBarArePostedToTheForm) {
  TestForm* form = Make({});
  form->Show();
  std::vector<UINT> received;
  TWndMethod old = form->WindowProc;
  form->WindowProc = [&](TMessage& m) {
    // Swallowed: the form's own handling would start moving the window.
    if (m.Msg >= WM_NCLBUTTONDOWN && m.Msg <= WM_NCLBUTTONDBLCLK) received.push_back(m.Msg);
    else old(m);
  };
  HWND panel = Panel(form)->Handle();
  // The three messages have consecutive numbers, which is what the range check in the handler
  // above relies on. The order of sending must also be the order of arrival.
  for (UINT msg : {WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK})
    SendMessageW(panel, msg, HTCAPTION, MAKELPARAM(300, 200));
  EXPECT_TRUE(received.empty());  // posted, not sent
  Application().ProcessMessages();
  EXPECT_EQ(received, (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK}));
  form->WindowProc = old;
}

// What each follow-up rule repaints, in order: "frame" is the form's own
// WM_NCPAINT, "panel" the title panel's paint.
struct RepaintCase {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  // The expected log in order. An empty list means that the message must repaint neither part
  // while it is being handled.
  std::vector<std::string> repaints;
};

class RepaintRules : public FormFixture, public ::testing::WithParamInterface<RepaintCase> {};

TEST_P(RepaintRules, FrameThenPanel) {
  TestForm* form = Make({});
  form->Show();
  // Paints still waiting from the show are carried out first. Left in the queue, they could be
  // drawn during the message under test and appear in its log.
  Application().ProcessMessages();
  std::vector<std::string> log;
  // Limits the log to the time in which the message is being handled. Since no messages are pumped
  // in that time, a panel paint counts only when it is forced at once; one merely left pending is
  // not recorded.
  bool inside = false;
  TWndMethod formProc = form->WindowProc;
  // The original procedure is still called after the note is made, so the repaint itself goes its
  // normal way and can lead on to the panel's.
  form->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_NCPAINT && inside) log.push_back("frame");
    formProc(m);
  };
  TWndMethod panelProc = Panel(form)->WindowProc;
  Panel(form)->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_PAINT && inside) log.push_back("panel");
    panelProc(m);
  };
  inside = true;
  SendMessageW(form->Handle(), GetParam().msg, GetParam().wParam, GetParam().lParam);
  inside = false;
  EXPECT_EQ(log, GetParam().repaints);
  // Both procedures are restored because the replacements refer to locals of this test and the
  // form outlives them.
  form->WindowProc = formProc;
  Panel(form)->WindowProc = panelProc;
}

// For WM_SETCURSOR the low word of lParam is the hit test code and the high word the mouse
// message. The three rows differ in the hit alone: over the border both parts are repainted, over
// the client area or the caption nothing is.
INSTANTIATE_TEST_SUITE_P(
    Messages, RepaintRules,
    ::testing::Values(RepaintCase{WM_NCACTIVATE, TRUE, 0, {"frame", "panel"}},
                      RepaintCase{WM_NCLBUTTONDOWN, HTNOWHERE, 0, {"frame", "panel"}},
                      RepaintCase{WM_SETCURSOR, 0, MAKELPARAM(HTBORDER, WM_MOUSEMOVE), {"frame", "panel"}},
                      RepaintCase{WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), {}},
                      RepaintCase{WM_SETCURSOR, 0, MAKELPARAM(HTCAPTION, WM_MOUSEMOVE), {}},
                      RepaintCase{WM_SYSCOMMAND, SC_RESTORE, 0, {"frame", "panel"}}));

// ---- title

TEST_F(FormFixture, TheBarShowsASpaceAndAtMost255BytesOfTheCaption) {
  TestForm* form = Make({});
  HWND wnd = form->Handle();
  TTitlePanel* panel = Panel(form);
  // The title is the form's caption with one space in front, here the caption in force when the
  // test's design sets none.
  EXPECT_EQ(panel->Title(), " PacRootForm");

  form->SetCaption("");
  EXPECT_EQ(panel->Title(), " ");
  EXPECT_EQ(panel->FTitleLabel->Caption(), " ");

  std::wstring longText(300, L'x');
  // Sent as a window message instead of through SetCaption, to show that text set from outside
  // also reaches the bar. The limit applies to the caption before the space is added, so the title
  // has 256 bytes in all.
  SendMessageW(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(longText.c_str()));
  EXPECT_EQ(panel->Title(), " " + std::string(255, 'x'));
  EXPECT_EQ(GetWindowTextLengthW(wnd), 300);  // the window keeps the whole caption
  EXPECT_EQ(form->Caption(), std::string(300, 'x'));

  // Byte count, not character count: 150 characters of two bytes each.
  std::string chinese;
  for (int i = 0; i < 150; ++i) chinese += "\xD0\xB6";  // 卸
  // The caption is 300 bytes long. Cutting at 255 leaves 127 whole characters and the first byte
  // of the 128th, and the expected value is cut in the same place.
  form->SetCaption(chinese);
  EXPECT_EQ(panel->Title(), " " + chinese.substr(0, 255));

  // A null text pointer is allowed for WM_SETTEXT and stands for an empty caption, so the title
  // falls back to the lone space.
  EXPECT_NO_THROW(SendMessageW(wnd, WM_SETTEXT, 0, 0));
  EXPECT_EQ(panel->Title(), " ");
}

TEST_F(FormFixture, ACaptionSetBeforeThePanelExistsReachesItAtConstruction) {
  // Old creation order: the handler runs before the panel exists.
  TestForm* early = Make({{"OldCreateOrder", "True"}, {"OnCreate", "FormCreate"}});
  EXPECT_EQ(Panel(early)->Title(), " Created");
  // Set by the design alone.
  TestForm* designed = Make({{"Caption", "StandForm"}});
  EXPECT_EQ(Panel(designed)->Title(), " StandForm");
  // New creation order: the handler runs after, through the caption handling.
  TestForm* late = Make({{"OnCreate", "FormCreate"}});
  EXPECT_EQ(Panel(late)->Title(), " Created");
}

// ---- caption buttons

struct ButtonsCase {
  const char* icons;
  // Set apart from the icons because no border icon governs the extra button; the panel's own
  // switch does.
  bool extra;
  // The visible buttons by name, beginning at the right end of the bar.
  std::vector<std::string> fromRight;
};

class CaptionButtons : public FormFixture, public ::testing::WithParamInterface<ButtonsCase> {};

TEST_P(CaptionButtons, UpdateButtonsShowsTheIconsButtonsFromTheRight) {
  TestForm* form = Make({{"BorderIcons", GetParam().icons}});
  TTitlePanel* panel = Panel(form);
  panel->SetShowExtraButton(GetParam().extra);
  form->Show();
  const std::vector<std::pair<std::string, TControl*>> buttons = {
      {"close", panel->FCloseButton}, {"max", panel->FMaxButton}, {"min", panel->FMinButton},
      {"help", panel->FhelpButton},   {"extra", panel->FExtraButton}};
  std::vector<std::pair<int, std::string>> shown;
  for (auto& [name, b] : buttons) {
    // A hidden button must be disabled as well, and a shown one enabled.
    EXPECT_EQ(b->Enabled(), b->Visible()) << name;
    if (b->Visible()) shown.push_back({b->Left(), name});
  }
  // Sorting through reverse iterators puts the largest left edge first, so the list starts with
  // the rightmost button.
  std::sort(shown.rbegin(), shown.rend());
  std::vector<std::string> order;
  int right = panel->ClientWidth();
  for (auto& [left, name] : shown) {
    order.push_back(name);
    // Checks that there are no gaps: each button is 17 pixels wide and must end where the one to
    // its right begins. With three shown, the left edges are the bar's width less 17, 34 and 51.
    EXPECT_EQ(left + 17, right) << name << " stands next to its right neighbour";
    right = left;
  }
  EXPECT_EQ(order, GetParam().fromRight);
}

// The close button is expected in every row, even for an empty icon set. The rows with one icon
// show that a button moves up to its right neighbour when those between are hidden.
INSTANTIATE_TEST_SUITE_P(
    Icons, CaptionButtons,
    ::testing::Values(ButtonsCase{"[]", false, {"close"}},
                      ButtonsCase{"[biSystemMenu]", false, {"close"}},
                      ButtonsCase{"[biSystemMenu,biMinimize,biMaximize]", false, {"close", "max", "min"}},
                      ButtonsCase{"[biMinimize]", false, {"close", "min"}},
                      ButtonsCase{"[biMaximize]", false, {"close", "max"}},
                      ButtonsCase{"[biHelp]", false, {"close", "help"}},
                      ButtonsCase{"[]", true, {"close", "extra"}},
                      ButtonsCase{"[biMinimize,biMaximize,biHelp]", true, {"close", "max", "min", "help", "extra"}}));

// Border icons that change after construction: whichever buttons showed
// before, the ones shown stand in the fixed order from the right.
TEST_F(FormFixture, ButtonsKeepTheirOrderWhenTheBorderIconsChange) {
  TestForm* form = Make({{"BorderIcons", "[]"}});
  form->Show();
  TTitlePanel* panel = Panel(form);
  const std::vector<std::pair<std::string, TControl*>> buttons = {
      {"close", panel->FCloseButton}, {"max", panel->FMaxButton}, {"min", panel->FMinButton},
      {"help", panel->FhelpButton},   {"extra", panel->FExtraButton}};
  // Reads the visible buttons from right to left and checks on the way that they touch. It looks
  // at positions alone, so the result does not depend on the order in which the buttons were
  // shown.
  auto order = [&] {
    std::vector<std::pair<int, std::string>> shown;
    for (auto& [name, b] : buttons)
      if (b->Visible()) shown.push_back({b->Left(), name});
    std::sort(shown.rbegin(), shown.rend());
    std::vector<std::string> names;
    int right = panel->ClientWidth();
    for (auto& [left, name] : shown) {
      names.push_back(name);
      EXPECT_EQ(left + 17, right) << name << " stands next to its right neighbour";
      right = left;
    }
    return names;
  };
  struct Step {
    TBorderIcons icons;
    bool extra;
    std::vector<std::string> fromRight;
  };
  // The steps run on one form, so each starts from the layout the previous one left. Going from
  // help and extra to maximise and help, for example, the extra button goes and the maximise
  // button has to come in between close and help.
  const Step steps[] = {
      {biMinimize, false, {"close", "min"}},
      {biMinimize | biMaximize, false, {"close", "max", "min"}},
      {biHelp, true, {"close", "help", "extra"}},
      {biMaximize | biHelp, false, {"close", "max", "help"}},
      {biMinimize | biMaximize | biHelp, true, {"close", "max", "min", "help", "extra"}},
      {biMaximize, false, {"close", "max"}},
      {biMinimize | biHelp, true, {"close", "min", "help", "extra"}},
  };
  for (const Step& s : steps) {
    form->SetBorderIcons(s.icons);
    panel->SetShowExtraButton(s.extra);
    // Called once both settings are in place, so that the layout is checked for the pair of them.
    panel->UpdateButtons();
    EXPECT_EQ(order(), s.fromRight);
  }
}

TEST_F(FormFixture, TheMaximiseButtonSwitchesToRestoreAndBack) {
  TestForm* form = Make({{"BorderIcons", "[biSystemMenu,biMinimize,biMaximize]"}});
  TTitlePanel* panel = Panel(form);
  form->Show();
  ASSERT_EQ(panel->MaxButtonGlyph(), TTitlePanel::kMaxGlyph);
  // The two pictures differ in colour depth, 24 bits for maximise and 8 for restore. That makes
  // the depth a simple way to tell which one is really loaded, apart from the number the panel
  // reports.
  EXPECT_EQ(panel->FMaxButton->Glyph().BitsPerPixel(), 24);  // the maximise picture

  panel->FMaxButton->Click();
  EXPECT_EQ(form->WindowState(), TWindowState::wsNormal);  // posted, not yet carried out
  // Carries out the posted command. The glyph is checked after this, since it follows the window's
  // state and not the click.
  Application().ProcessMessages();
  EXPECT_EQ(form->WindowState(), TWindowState::wsMaximized);
  EXPECT_EQ(panel->MaxButtonGlyph(), TTitlePanel::kRestoreGlyph);
  EXPECT_EQ(panel->FMaxButton->Glyph().BitsPerPixel(), 8);  // the restore picture

  panel->FMaxButton->Click();
  Application().ProcessMessages();
  EXPECT_EQ(form->WindowState(), TWindowState::wsNormal);
  EXPECT_EQ(panel->MaxButtonGlyph(), TTitlePanel::kMaxGlyph);
  EXPECT_EQ(panel->FMaxButton->Glyph().BitsPerPixel(), 24);
}

TEST_F(FormFixture, TheCloseButtonClosesTheFormThroughItsCloseQuery) {
  TestForm* form = Make({});
  form->Show();
  int queries = 0;
  bool allow = false;
  // The handler reads allow by reference, so the same handler refuses the first click and agrees
  // to the second.
  form->OnCloseQuery = [&](TObject*, bool& can) {
    ++queries;
    can = allow;
  };
  Panel(form)->FCloseButton->Click();
  EXPECT_EQ(queries, 1);
  EXPECT_TRUE(form->Visible());
  allow = true;
  Panel(form)->FCloseButton->Click();
  // Closing hides the form and does not destroy it. The object is still read here and is freed
  // later by the fixture.
  EXPECT_FALSE(form->Visible());
}

TEST_F(FormFixture, DisabledButtonsShowOnlyTheBarsPicture) {
  TestForm* form = Make({{"BorderIcons", "[biSystemMenu,biMinimize]"}});
  form->Show();
  TTitlePanel* panel = Panel(form);
  // The button stays visible and keeps its place. What is checked is that a disabled button draws
  // no glyph of its own over the bar.
  panel->FMinButton->SetEnabled(false);
  TBitmap bmp;
  bmp.SetSize(panel->Width(), panel->Height());
  panel->PaintTo(bmp.Canvas().Handle(), 0, 0);
  // Counts the pure white pixels over the full height of the bar within the button's columns. The
  // glyphs are white, so zero means that none was drawn there.
  auto whiteInColumn = [&](TControl* b) {
    int white = 0;
    for (int x = b->Left(); x < b->Left() + b->Width(); ++x)
      for (int y = 0; y < panel->Height(); ++y) white += bmp.Canvas().Pixel(x, y) == RGB(255, 255, 255);
    return white;
  };
  EXPECT_GT(whiteInColumn(panel->FCloseButton), 0);  // the white X
  EXPECT_EQ(whiteInColumn(panel->FMinButton), 0);
  // Top row of the bar: the picture's first row, light blue.
  EXPECT_EQ(bmp.Canvas().Pixel(panel->FMinButton->Left() + 8, 0), RGB(30, 85, 149));
}

TEST_F(FormFixture, AFormInsideAControlHidesItsBarUntilItIsOnItsOwnAgain) {
  TestForm* host = Make({});
  TestForm* inner = Make({{"BorderStyle", "bsDialog"}});
  // Both windows exist before the parent changes, so this covers a form moved into another one
  // after creation.
  host->HandleNeeded();
  inner->HandleNeeded();
  inner->SetParent(host);
  // Setting the parent alone is not what is relied on here: the bar is hidden in answer to the
  // change of position. The later SetBounds uses other values for the same reason, as equal ones
  // would move nothing.
  inner->SetBounds(10, 10, 200, 100);  // a WM_WINDOWPOSCHANGED
  EXPECT_FALSE(Panel(inner)->Visible());
  // Taking the form out of its host also matters for the clean-up, in which the fixture frees both
  // forms one after the other.
  inner->SetParent(nullptr);
  inner->HandleNeeded();
  inner->SetBounds(20, 20, 300, 200);
  EXPECT_TRUE(Panel(inner)->Visible());
}

TEST_F(FormFixture, TheHelpButtonsHintShowsAtItsBottomLeftCornerForAWhile) {
  TestForm* form = Make({{"BorderIcons", "[biSystemMenu,biHelp]"}});
  form->Show();
  TTitlePanel* panel = Panel(form);
  auto* other = new TButton(form);
  other->SetParent(form);
  other->Hint = "other";

  // The point given is not where the hint ends up: the help button replaces it with its own
  // corner, while the plain button further down keeps {5, 5}.
  Application().ActivateHint(panel->FhelpButton, {5, 5});
  const THintInfo* shown = Application().ShownHint();
  ASSERT_NE(shown, nullptr);
  POINT corner = panel->FhelpButton->ClientToScreen({0, panel->FhelpButton->Height()});
  EXPECT_EQ(shown->HintPos.x, corner.x);
  EXPECT_EQ(shown->HintPos.y, corner.y);
  EXPECT_EQ(shown->ReshowTimeout, 1000);
  EXPECT_EQ(shown->HideTimeout, 1002);
  // Two characters of two bytes each. Just the start of the text is compared.
  EXPECT_EQ(shown->HintStr.substr(0, 4), "\xBB\xF1\xC8\xA1");  // 获取
  Application().CancelHint();

  Application().ActivateHint(other, {5, 5});  // any other control's hint is left alone
  shown = Application().ShownHint();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->HintPos.x, 5);
  EXPECT_EQ(shown->HideTimeout, Application().HintHidePause);
  EXPECT_EQ(shown->ReshowTimeout, 0);
  Application().CancelHint();
}

TEST_F(FormFixture, AGlyphThatCannotBeLoadedKeepsItsPicture) {
  TBitmap glyph;
  forms::LoadGlyph(glyph, TTitlePanel::kMinGlyph);
  // The number has no picture behind it, so the load must throw. The sizes checked next are those
  // of the glyph loaded first, which shows that the bitmap is not cleared before the new picture
  // has been found.
  EXPECT_THROW(forms::LoadGlyph(glyph, 7999), EResNotFound);
  EXPECT_EQ(glyph.Width(), 13);
  EXPECT_EQ(glyph.Height(), 10);
}

TEST_F(FormFixture, TheBarsPictureEndsInADarkLine) {
  TestForm* form = Make({});
  form->Show();
  TTitlePanel* panel = Panel(form);
  TBitmap& picture = panel->FBackImage->Picture();
  const COLORREF line = RGB(74, 89, 148);
  const int h = picture.Height();
  for (int x = 0; x < picture.Width(); ++x) {
    // The row between this one and the gradient sample, two from the bottom, is left unchecked.
    // Each column is read, so a line that stops short of either side would fail.
    EXPECT_EQ(picture.Canvas().Pixel(x, h - 1), line) << "bottom row, x " << x;
    EXPECT_EQ(picture.Canvas().Pixel(x, h - 3), RGB(58, 120, 203)) << "the gradient above the line, x " << x;
  }
  TBitmap bar;
  bar.SetSize(panel->Width(), panel->Height());
  panel->PaintTo(bar.Canvas().Handle(), 0, 0);
  // The same line must also survive being drawn at the bar's size and end up in the bar's last
  // row.
  EXPECT_EQ(bar.Canvas().Pixel(5, panel->Height() - 1), line);
}

// ---- font size from the parent

TEST_F(FormFixture, TheBarTakesOnlyTheSizeOfItsParentsFont) {
  TestForm* form = Make({});
  TTitlePanel* panel = Panel(form);
  EXPECT_EQ(panel->Font().Size(), 9);
  // All four attributes of the parent's font are changed, so that taking over more than the size
  // would show in the name, colour or style checked below.
  form->Font().SetSize(12);
  form->Font().SetName("Arial");
  form->Font().SetColor(clRed);
  form->Font().SetStyle(fsItalic);
  EXPECT_EQ(panel->Font().Size(), 12);
  EXPECT_EQ(panel->FTitleLabel->Font().Size(), 12);
  EXPECT_EQ(panel->FAltTitleLabel->Font().Size(), 12);
  EXPECT_EQ(panel->Font().Name(), "\xCB\xCE\xCC\xE5");  // 宋体
  EXPECT_EQ(panel->Font().Color(), clWhite);
  EXPECT_EQ(panel->Font().Style(), fsBold);

  TFont carried;
  carried.SetSize(14);
  // With wParam 1 the message brings the font along in lParam. The parent's font still has size
  // 12, so the 14 can come from the carried font alone.
  EXPECT_EQ(panel->Perform(CM_PARENTFONTCHANGED, 1, reinterpret_cast<LPARAM>(&carried)), 0);
  EXPECT_EQ(panel->Font().Size(), 14);
  EXPECT_EQ(panel->FTitleLabel->Font().Size(), 14);
}

TEST_F(FormFixture, ABarWhoseParentIsNeitherFormNorPanelKeepsItsSize) {
  TestForm* form = Make({});
  auto* bar = new TTitlePanel(form);
  auto* host = new TButton(form);
  // The size is set before the bar gets its parent, so a bar that followed this parent would have
  // 20 instead of 9.
  host->Font().SetSize(20);
  host->SetParent(form);
  bar->SetParent(host);
  EXPECT_EQ(bar->Font().Size(), 9);
  EXPECT_EQ(bar->FTitleLabel->Font().Size(), 9);
}

// ---- skinning walk

int StylesOf(TComponent* owner, TControl* control) {
  // Counts the button styles among the owner's components that are attached to this control: 0
  // means not styled, 2 would mean styled twice.
  int n = 0;
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* s = dynamic_cast<styles::TButtonStyle*>(owner->Components(i)); s && s->Control() == control) ++n;
  return n;
}

TEST_F(FormFixture, TheWalkHandlesEachComponentOnceAcrossShows) {
  TestForm* form = Make({{"BorderStyle", "bsDialog"}, {"BorderIcons", "[]"}},
                        {{"TLabel", "LabelExempt", "", {{"Tag", "-1"}, {"AutoSize", "False"}, {"Width", "300"}, {"Font.Height", "-20"}, {"Caption", "exempt"}}},
                         {"TLabel", "LabelPlain", "", {{"AutoSize", "False"}, {"Width", "300"}, {"Font.Height", "-20"}, {"Caption", "plain"}}},
                         {"TPanel", "Panel1", "", {{"Top", "100"}, {"Height", "40"}, {"Color", "16771304"}}},
                         {"TBitBtn", "BtnOK", "Panel1", {{"Caption", "OK"}}},
                         {"TButton", "BtnCancel", "", {{"Top", "200"}, {"Caption", "Cancel"}}},
                         {"TRichEdit", "redtMessage", "", {{"Top", "250"}, {"Font.Height", "-20"}, {"ImeName", "ime"}}}});
  auto* exempt = dynamic_cast<TLabel*>(form->FindComponent("LabelExempt"));
  auto* plain = dynamic_cast<TLabel*>(form->FindComponent("LabelPlain"));
  auto* panel = dynamic_cast<TPanel*>(form->FindComponent("Panel1"));
  auto* ok = dynamic_cast<TButton*>(form->FindComponent("BtnOK"));
  auto* cancel = dynamic_cast<TButton*>(form->FindComponent("BtnCancel"));
  auto* edit = dynamic_cast<TRichEdit*>(form->FindComponent("redtMessage"));
  ASSERT_TRUE(exempt && plain && panel && ok && cancel && edit);
  // The walk goes through the form's components, not through the controls inside its panels. This
  // button sits on a visited panel and must still be passed over, because the form does not own
  // it.
  auto* panelOwned = new TButton(panel);  // owned by a control, not by the form
  panelOwned->SetParent(panel);

  form->Show();
  EXPECT_TRUE(plain->AutoSize());
  EXPECT_TRUE(plain->ParentFont());
  // The label had a height of -20 of its own. Taking the parent's font replaces it with -12, while
  // the exempt label, with its Tag of -1, keeps both height and width.
  EXPECT_EQ(plain->Font().Height(), -12);
  EXPECT_FALSE(exempt->AutoSize());
  EXPECT_EQ(exempt->Font().Height(), -20);
  EXPECT_EQ(exempt->Width(), 300);
  EXPECT_TRUE(edit->ParentFont());
  EXPECT_EQ(edit->Font().Height(), -12);
  EXPECT_EQ(edit->ImeName, "");
  // The same value as the decimal 16771304 in the design, so the walk visits the panel but leaves
  // its colour alone.
  EXPECT_EQ(panel->Color(), 0xFFE8E8u);
  EXPECT_EQ(StylesOf(form, ok), 1);
  EXPECT_EQ(StylesOf(form, cancel), 1);
  // Looks under both owners, since a style could have been hung on the form or on the panel.
  EXPECT_EQ(StylesOf(form, panelOwned) + StylesOf(panel, panelOwned), 0);
  // Held by reference, so the lookups after the second show see what that show has added.
  const auto& visited = form->SkinnedComponents();
  auto was = [&](TComponent* c) { return std::find(visited.begin(), visited.end(), c) != visited.end(); };
  EXPECT_FALSE(was(exempt));
  EXPECT_TRUE(was(panel));
  EXPECT_TRUE(was(Panel(form)));
  EXPECT_FALSE(was(Panel(form)->FCloseButton));
  EXPECT_FALSE(was(panelOwned));
  const size_t afterFirst = visited.size();

  form->Hide();
  exempt->SetTag(0);  // looked at again at the next show
  // Undoes by hand what the first walk did. If the second walk handled this label again, AutoSize
  // would be true once more.
  plain->SetAutoSize(false);
  form->Show();
  EXPECT_EQ(StylesOf(form, ok), 1);
  EXPECT_EQ(StylesOf(form, cancel), 1);
  EXPECT_FALSE(plain->AutoSize());  // handled once only
  EXPECT_TRUE(exempt->AutoSize());
  EXPECT_TRUE(was(exempt));
  // The two style components of the first show are recorded, and nothing else new.
  EXPECT_EQ(visited.size(), afterFirst + 3);
}

template <class Style>
std::vector<Style*> StylesFor(TComponent* owner, TControl* control) {
  // Returns the styles themselves and not their number, so that a caller can check for exactly one
  // and then read its colours. The owner keeps them; the list just points at them.
  std::vector<Style*> found;
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* s = dynamic_cast<Style*>(owner->Components(i)); s && s->Control() == control) found.push_back(s);
  return found;
}

// Tab sets get the tab set style, tab and page controls the tab control
// style, all with the default colours; a tab control also switches to the
// flat-button look. Each once, however often the form shows.
TEST_F(FormFixture, TheWalkStylesTabSetsTabControlsAndPageControlsOnce) {
  TestForm* form = Make({{"BorderStyle", "bsDialog"}, {"BorderIcons", "[]"}});
  auto* tabs = new TTabControl(form);
  tabs->SetBounds(10, 30, 200, 24);
  tabs->SetParent(form);
  tabs->SetTabs({"one", "two"});
  auto* pages = new TPageControl(form);
  pages->SetBounds(10, 60, 200, 100);
  pages->SetParent(form);
  auto* sheet = new TTabSheet(form);
  sheet->SetCaption("page");
  sheet->SetPageControl(pages);
  auto* tabSet = new TTabSet(form);
  tabSet->SetBounds(10, 170, 200, 23);
  tabSet->SetParent(form);
  auto* exempt = new TTabControl(form);
  // The same mark that exempts labels. It keeps this control from getting a style and also from
  // being switched to flat buttons.
  exempt->SetTag(-1);
  exempt->SetParent(form);

  // The second pass repeats the same checks, so a style added again at each show would make the
  // counts 2.
  for (int show = 0; show < 2; ++show) {
    form->Show();
    auto tabStyles = StylesFor<styles::TTabControlStyle>(form, tabs);
    auto pageStyles = StylesFor<styles::TTabControlStyle>(form, pages);
    auto setStyles = StylesFor<styles::TTabSetStyle>(form, tabSet);
    // The counts are asserted because the first element of each list is used below.
    ASSERT_EQ(tabStyles.size(), 1u);
    ASSERT_EQ(pageStyles.size(), 1u);
    ASSERT_EQ(setStyles.size(), 1u);
    EXPECT_TRUE(StylesFor<styles::TTabControlStyle>(form, exempt).empty());
    // A page is a component of the form like the others, but the style belongs to its page control
    // and the page gets none.
    EXPECT_TRUE(StylesFor<styles::TTabControlStyle>(form, sheet).empty());
    EXPECT_EQ(tabs->Style(), TTabStyle::tsFlatButtons);
    EXPECT_EQ(pages->Style(), TTabStyle::tsTabs);
    EXPECT_EQ(exempt->Style(), TTabStyle::tsTabs);
    for (auto* style : {tabStyles[0], pageStyles[0]}) {
      styles::TTabControlStyleColors c = style->Colors();
      // Colours are COLORREF values with blue in the highest byte, so 0xAB6F51 is red 0x51, green
      // 0x6F and blue 0xAB.
      EXPECT_EQ(c.TabBorderColor, 0xAB6F51u);
      EXPECT_EQ(c.InactiveTabBorderColor, 0x909090u);
      EXPECT_EQ(c.TabBackgroundColor, 0xF4EDE4u);
      EXPECT_EQ(c.ActiveTabColor, 0xF9E8DBu);
      EXPECT_EQ(c.InactiveTabColor, 0xDFDFDFu);
    }
    styles::TTabSetStyleColors c = setStyles[0]->Colors();
    EXPECT_EQ(c.TabBorderColor, 0xAB6F51u);
    EXPECT_EQ(c.InactiveTabBorderColor, 0x909090u);
    // The borders match those of the tab control style; the background and both tab colours are
    // different, so the two sets cannot be exchanged.
    EXPECT_EQ(c.TabBackgroundColor, 0xEFEFEFu);
    EXPECT_EQ(c.ActiveTabColor, 0xF3E7DDu);
    EXPECT_EQ(c.InactiveTabColor, 0xDCDCDCu);
    form->Hide();
  }
}

}  // namespace
