// The component layer on real Windows: ownership, the replaceable message
// handler, alignment, canvas and bitmaps, forms and the application object.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "tests/windows/other_window.h"
#include "tests/windows/style_test_pixels.h"

using namespace ui;

namespace {

// 卸载 (uninstall)
const std::string kUninstall = "\xD0\xB6\xD4\xD8";

// Writes "button" to the shared log when it is destroyed, so a test can read the order of
// destruction afterwards.
class LoggedButton : public TButton {
 public:
  LoggedButton(TComponent* owner, std::vector<std::string>& log) : TButton(owner), log_(log) {}
  ~LoggedButton() override { log_.push_back("button"); }

 private:
  // Held by reference, so the vector has to outlive the button. The test declares its log before
  // the owner for that reason.
  std::vector<std::string>& log_;
};

class LoggedComponent : public TComponent {
 public:
  LoggedComponent(TComponent* owner, std::vector<std::string>& log) : TComponent(owner), log_(log) {}
  ~LoggedComponent() override { log_.push_back("component"); }

 private:
  std::vector<std::string>& log_;
};

TEST(Components, OwnedInCreationOrderAndFreedByTheOwner) {
  std::vector<std::string> log;
  auto owner = Owned(new TComponent(nullptr));
  auto* a = new LoggedComponent(owner.get(), log);
  auto* b = new LoggedComponent(owner.get(), log);
  // Stored in mixed case and looked up below as "FIRST", so the lookup has to ignore case.
  a->SetName("First");
  ASSERT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(owner->Components(1), b);
  EXPECT_EQ(owner->FindComponent("FIRST"), a);
  // Deleting b directly writes the first "component" entry. Had b stayed in the list, the owner's
  // reset would delete it a second time; instead the reset destroys a alone and writes the second
  // entry.
  delete b;  // leaves its owner's list
  EXPECT_EQ(owner->ComponentCount(), 1);
  owner.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"component", "component"}));
}

TEST(Components, AFormDestroysItsControlsBeforeItsOtherComponents) {
  std::vector<std::string> log;
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* button = new LoggedButton(form, log);
  button->SetParent(form);
  new LoggedComponent(form, log);  // created later, so freed first by plain ownership
  // The log has to read button, then component. Freeing in reverse order of creation would give
  // the opposite, so this order shows that the form takes down its controls first.
  owned.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"button", "component"}));
}

// Builds a chain of two handlers around the button's own one, each calling the handler it
// replaced. Messages enter at the last one installed and work inwards, all of them sharing one
// TMessage record.
TEST(WindowProc, SavedInstalledAndForwardedWithTheSameRecord) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* button = new TButton(form);
  button->SetParent(form);
  HWND wnd = button->Handle();

  std::vector<std::string> seen;
  TWndMethod original = button->WindowProc;
  button->WindowProc = [&](TMessage& m) {
    // Inside the layer LParam points to narrow text in code page 936, even when the sender used
    // the wide call, so the handler can read it as const char*.
    if (m.Msg == WM_SETTEXT) seen.push_back(std::string("first:") + reinterpret_cast<const char*>(m.LParam));
    original(m);
  };
  TWndMethod first = button->WindowProc;
  button->WindowProc = [&](TMessage& m) {
    if (m.Msg == WM_SETTEXT) seen.push_back("second");
    first(m);
    // Set after forwarding, because an inner handler may write its own Result. Perform then
    // returns 77, which shows that the caller reads the same record and not a copy.
    if (m.Msg == WM_SETTEXT) m.Result = 77;  // the record the caller gets back
  };

  // Perform goes through WindowProc as well, so this call alone logs "second" and then "first:"
  // with the text. The later SendMessageW adds the same pair again, which makes the four entries
  // compared below.
  EXPECT_EQ(button->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(kUninstall.c_str())), 77);
  EXPECT_EQ(button->Caption(), kUninstall);
  // From the system, converted to code page 936 at the window edge.
  SendMessageW(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"OK"));
  EXPECT_EQ(seen, (std::vector<std::string>{"second", "first:" + kUninstall, "second", "first:OK"}));
  EXPECT_EQ(button->Caption(), "OK");
}

// The caption's four bytes are two characters in code page 936. They must arrive as U+5378 and
// U+8F7D both when the caption is set before the window exists and when it is set afterwards, so
// both paths are tried.
TEST(Text, CaptionsReachTheWindowAsUnicodeWhateverTheSystemCodePage) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* button = new TButton(form);
  button->SetCaption(kUninstall);  // before the window exists
  button->SetParent(form);
  wchar_t text[16] = {};
  // The wide call reads the window's Unicode text directly. A narrow read would convert through
  // the system code page and could hide a wrong conversion on the way in.
  GetWindowTextW(button->Handle(), text, 16);
  EXPECT_EQ(std::wstring(text), L"\u5378\u8F7D");
  form->SetCaption(kUninstall + " A");  // after
  GetWindowTextW(form->Handle(), text, 16);
  EXPECT_EQ(std::wstring(text), L"\u5378\u8F7D A");
}

// Each control's bounds against the `expected` rectangle of its case.
template <class Case, size_t N>
void ExpectBounds(const std::vector<TControl*>& controls, const Case (&cases)[N]) {
  // Guards the indexing below. A failed ASSERT returns from this helper and not from the calling
  // test, which carries on after the call.
  ASSERT_EQ(controls.size(), N);
  for (size_t i = 0; i < N; ++i) {
    RECT r = controls[i]->BoundsRect();
    EXPECT_TRUE(EqualRect(&r, &cases[i].expected))
        << "case " << i << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

// The panel is 200 by 100. Top takes rows 0 to 10, bottom takes rows 80 to 100, left takes columns
// 0 to 30 and right takes columns 180 to 200 of the rows between. The client control gets the
// rest, {30, 10, 180, 80}, although it is added first, so the kind of alignment outranks the order
// of adding.
TEST(Align, AlignmentsShareTheClientAreaInThePlatformsOrder) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* panel = new TPanel(form);
  // Without a bevel the children can use the whole panel. A bevel would take space at the edges
  // and shift the expected rectangles, which start at 0,0.
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->SetBounds(0, 0, 200, 100);
  struct Case {
    TAlign align;
    int w, h;
    RECT expected;
  };
  // Added in this order; each takes its strip of what is left.
  const Case cases[] = {
      {TAlign::alClient, 10, 10, {30, 10, 180, 80}}, {TAlign::alTop, 50, 10, {0, 0, 200, 10}},
      {TAlign::alBottom, 50, 20, {0, 80, 200, 100}}, {TAlign::alLeft, 30, 5, {0, 10, 30, 80}},
      {TAlign::alRight, 20, 5, {180, 10, 200, 80}},
  };
  std::vector<TControl*> controls;
  for (const Case& c : cases) {
    auto* p = new TPanel(form);
    p->SetBounds(0, 0, c.w, c.h);
    p->SetAlign(c.align);
    // The parent comes last, so size and alignment are already set when the control joins the
    // panel. Later siblings change the space again, which is why the bounds are compared after the
    // loop.
    p->SetParent(panel);
    controls.push_back(p);
  }
  ExpectBounds(controls, cases);
}

// Both panels ask for Top 0 when the second one joins. The newcomer wins the tie and keeps 0, and
// the existing panel moves down by the newcomer's height of 22.
TEST(Align, ANewTopControlDocksAboveTopControlsAtTheSamePlace) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  form->SetClientSize(300, 200);
  auto* existing = new TPanel(form);
  existing->SetBounds(0, 0, 300, 10);
  existing->SetAlign(TAlign::alTop);
  existing->SetParent(form);
  auto* added = new TPanel(form);
  added->SetBounds(0, 0, 100, 22);
  added->SetAlign(TAlign::alTop);
  added->SetParent(form);
  EXPECT_EQ(added->Top(), 0);
  EXPECT_EQ(existing->Top(), 22);
  // By now the tops are 0 and 22, so there is no tie left. A second pass must keep the order it
  // finds and not swap the two panels.
  form->Realign();  // and it stays there
  EXPECT_EQ(added->Top(), 0);
  EXPECT_EQ(existing->Top(), 22);
}

// The panel grows from 499 by 39 to 519 by 44, which is 20 wider and 5 taller. The button starts
// as {322, 11, 388, 30}. Left and top anchors leave it alone, right and bottom anchors move it by
// 20 and 5, and all four keep its corner and stretch it to {322, 11, 408, 35}.
TEST(Align, AnchoredControlsFollowTheirParentsSize) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* panel = new TPanel(form);
  panel->SetBounds(0, 0, 499, 39);
  panel->SetBevelOuter(TBevelCut::bvNone);
  panel->SetParent(form);
  struct Case {
    TAnchors anchors;
    RECT expected;
  };
  const Case cases[] = {
      {akLeft | akTop, {322, 11, 388, 30}},
      {akRight | akBottom, {342, 16, 408, 35}},
      {akLeft | akRight | akTop | akBottom, {322, 11, 408, 35}},
  };
  std::vector<TControl*> controls;
  for (const Case& c : cases) {
    auto* b = new TButton(form);
    b->SetBounds(322, 11, 66, 19);
    b->SetAnchors(c.anchors);
    b->SetParent(panel);
    controls.push_back(b);
  }
  // The resize has to come after the buttons have joined the panel, since the expected rectangles
  // are their starting bounds plus the growth made by this one call.
  panel->SetBounds(0, 0, 519, 44);
  ExpectBounds(controls, cases);
}

// Loads one bitmap by name and one by number from the test program's own resources. The first must
// stay at 8 bits per pixel and the second at 24, so loading may not convert them to the depth of
// the screen.
TEST(Bitmaps, LoadByNameAndByNumberKeepingTheirDepth) {
  TBitmap byName;
  byName.LoadFromResourceName(MainInstance(), "FORMTITILEBITMAP");
  EXPECT_EQ(byName.Width(), 9);
  EXPECT_EQ(byName.Height(), 24);
  EXPECT_EQ(byName.BitsPerPixel(), 8);
  EXPECT_EQ(byName.Canvas().Pixel(4, 0), RGB(30, 85, 149));
  // Row 23 is the last of 24. Checking it together with row 0 catches an image that was loaded
  // upside down.
  EXPECT_EQ(byName.Canvas().Pixel(4, 23), RGB(61, 123, 208));

  TBitmap byNumber;
  byNumber.LoadFromResourceID(MainInstance(), 8002);
  EXPECT_EQ(byNumber.Width(), 12);
  EXPECT_EQ(byNumber.Height(), 10);
  EXPECT_EQ(byNumber.BitsPerPixel(), 24);

  TBitmap copy;
  // The copy has to keep the 8-bit depth as well as the pixels. The source canvas is read again
  // afterwards, because sharing or moving the image must not take it away from byName.
  copy.Assign(byName);
  EXPECT_EQ(copy.BitsPerPixel(), 8);
  EXPECT_EQ(copy.Canvas().Pixel(0, 12), RGB(47, 105, 179));
  EXPECT_EQ(byName.Canvas().Pixel(0, 12), RGB(47, 105, 179));  // the source is still usable
}

// The first load succeeds and gives an 11 by 10 image. Both failing loads, by name and by number,
// must throw before they touch that image, so the old size is still there at the end.
TEST(Bitmaps, AMissingResourceFailsAndLeavesTheBitmapAsItWas) {
  TBitmap bmp;
  bmp.LoadFromResourceID(MainInstance(), 8001);
  EXPECT_THROW(bmp.LoadFromResourceName(MainInstance(), "NO_SUCH_BITMAP"), EResNotFound);
  EXPECT_THROW(bmp.LoadFromResourceID(MainInstance(), 7999), EResNotFound);
  EXPECT_EQ(bmp.Width(), 11);
  EXPECT_EQ(bmp.Height(), 10);
}

// Gives every test a fresh 20 by 20 bitmap filled with white, so a pixel that reads RGB(255, 255,
// 255) was not drawn on. gtest builds a new fixture per test, so pens, brushes and clips do not
// carry over.
struct CanvasFixture : ::testing::Test {
  void SetUp() override {
    bmp.SetSize(20, 20);
    bmp.Canvas().Brush.Color = clWhite;
    bmp.Canvas().FillRect({0, 0, 20, 20});
  }
  TCanvas& c() { return bmp.Canvas(); }
  TBitmap bmp;
};

// GDI's LineTo stops short of its end point. From x 0 to x 5 it sets pixels 0 to 4, and pixel 5
// stays white.
TEST_F(CanvasFixture, LinesLeaveTheirEndPointUnset) {
  c().Pen.Color = clBlack;
  c().MoveTo(0, 3);
  c().LineTo(5, 3);
  EXPECT_EQ(c().Pixel(0, 3), RGB(0, 0, 0));
  EXPECT_EQ(c().Pixel(4, 3), RGB(0, 0, 0));
  EXPECT_EQ(c().Pixel(5, 3), RGB(255, 255, 255));
}

TEST_F(CanvasFixture, FillFrameAndStretch) {
  c().Brush.Color = RGB(10, 20, 30);
  // The frame is drawn with the brush, not the pen, and is one pixel thick. Right and bottom are
  // exclusive, so the far corner is pixel 7,7 and the inside at 4,4 keeps its white.
  c().FrameRect({2, 2, 8, 8});
  EXPECT_EQ(c().Pixel(2, 2), RGB(10, 20, 30));
  EXPECT_EQ(c().Pixel(7, 7), RGB(10, 20, 30));
  EXPECT_EQ(c().Pixel(4, 4), RGB(255, 255, 255));
  TBitmap gradient;
  gradient.LoadFromResourceName(MainInstance(), "FORMTITILEBITMAP");
  // The 24 rows of the source are squeezed into 20. The first and last target rows, 0 and 19, must
  // still show the colours of the source's first and last rows.
  c().StretchDraw({10, 0, 20, 20}, gradient);
  EXPECT_EQ(c().Pixel(15, 0), RGB(30, 85, 149));
  EXPECT_EQ(c().Pixel(15, 19), RGB(61, 123, 208));
}

TEST_F(CanvasFixture, PolygonClipRegionsLimitDrawing) {
  // The slanted edge runs where x + y is 20. Pixel 2,2 has a sum of 4 and lies inside, while 17,17
  // has 34 and stays white although the fill covers the whole bitmap.
  c().ClipToPolygon({{0, 0}, {20, 0}, {0, 20}});  // the upper-left half
  c().Brush.Color = clBlack;
  c().FillRect({0, 0, 20, 20});
  // The clip goes before the pixels are read, because GDI's GetPixel reports an invalid colour for
  // a point outside the clip region.
  c().ResetClip();
  EXPECT_EQ(c().Pixel(2, 2), RGB(0, 0, 0));
  EXPECT_EQ(c().Pixel(17, 17), RGB(255, 255, 255));
}

TEST_F(CanvasFixture, AmpersandsMarkAcceleratorsUnlessDoubled) {
  // DT_CALCRECT measures the text into r without drawing it, so the widths show which characters
  // would appear. A single ampersand must add no width, and a doubled one must add the width of
  // one.
  auto width = [&](const std::string& s, UINT extra) {
    RECT r{0, 0, 0, 0};
    c().DrawText(s, r, DT_SINGLELINE | DT_CALCRECT | extra);
    return RectWidth(r);
  };
  EXPECT_EQ(width("&Close", 0), width("Close", 0));
  EXPECT_EQ(width("A&&B", 0), width("A&B", DT_NOPREFIX));
  EXPECT_GT(width("A&&B", 0), width("AB", 0));
}

// The binding lends the canvas a device context for one scope. Leaving that scope by an exception
// must release it just as a normal exit does, so the handle is back to null after the catch.
TEST_F(CanvasFixture, ABindingIsUndoneWhenTheBoundWorkFails) {
  TCanvas other;
  try {
    TCanvasBinding binding(other, c().Handle());
    EXPECT_EQ(other.Handle(), c().Handle());
    throw Exception("drawing failed");
  } catch (const Exception&) {
  }
  EXPECT_EQ(other.Handle(), nullptr);
}

// A form whose creation handler logs where it runs.
class OrderForm : public TForm {
 public:
  OrderForm(TComponent* owner, bool oldOrder, std::vector<std::string>& log)
      : TForm(owner), oldOrder_(oldOrder), log_(log) {}
  // The entry is written after the inherited Create returns. A creation handler that runs inside
  // the inherited call therefore logs before it, and one that runs later logs after it.
  void Create() override {
    TForm::Create();
    log_.push_back("after inherited construction");
  }

 protected:
  // Gives the handler a name that a design can refer to. The string "FormCreate" must match the
  // OnCreate value in LoadDesigns. The handler logs the caption to show which design had been
  // applied by the time it ran.
  void PublishMethods(TMethodTable& t) override {
    t.Notify["FormCreate"] = [this](TObject*) { log_.push_back("FormCreate " + Caption()); };
  }
  // Loads two designs in turn, as an inherited form and its descendant would. The second replaces
  // the caption but leaves OnCreate alone, so the handler named by the first still runs and sees
  // "Descendant".
  void LoadDesigns() override {
    LoadDesign({{{"Caption", "Ancestor"}, {"OnCreate", "FormCreate"}}, {}});
    LoadDesign({{{"Caption", "Descendant"}, {"OldCreateOrder", oldOrder_ ? "True" : "False"}}, {}});
  }

 private:
  bool oldOrder_;
  std::vector<std::string>& log_;
};

// With the old order the handler's entry comes before "after inherited construction", and without
// it the two swap. The caption is "Descendant" both times, so both designs are loaded before the
// handler runs in either order.
TEST(Forms, OldCreationOrderRunsTheCreationHandlerInsideTheInheritedConstruction) {
  for (bool oldOrder : {true, false}) {
    std::vector<std::string> log;
    auto form = Owned(NewForm<OrderForm>(nullptr, oldOrder, log));
    std::vector<std::string> expected =
        oldOrder ? std::vector<std::string>{"FormCreate Descendant", "after inherited construction"}
                 : std::vector<std::string>{"after inherited construction", "FormCreate Descendant"};
    EXPECT_EQ(log, expected) << "old order " << oldOrder;
  }
}

class DesignedForm : public TForm {
 public:
  using TForm::TForm;
  int clicks = 0;

 protected:
  // The design below connects OnClick to this entry by the name "BtnClick", so the two strings
  // have to stay the same.
  void PublishMethods(TMethodTable& t) override {
    t.Notify["BtnClick"] = [this](TObject*) { ++clicks; };
  }
  // Each component entry gives the class, the name, the name of the parent and the properties as
  // text. BtnNext names panButton as its parent, which is listed before it. The text values cover
  // numbers, enumerations, a set of anchors, a colour and an event.
  void LoadDesigns() override {
    LoadDesign({{{"ClientWidth", "300"}, {"ClientHeight", "100"}},
                {{"TPanel", "panButton", "", {{"Height", "39"}, {"Align", "alBottom"}, {"BevelOuter", "bvNone"}, {"Color", "13816530"}}},
                 {"TBitBtn", "BtnNext", "panButton", {{"Left", "222"}, {"Top", "11"}, {"Width", "66"}, {"Height", "19"},
                                                       {"Anchors", "[akRight,akBottom]"}, {"Caption", kUninstall},
                                                       {"OnClick", "BtnClick"}, {"Tag", "5"}}}}});
  }
};

TEST(Forms, DesignsCreateNameAndPlaceTheirComponents) {
  auto owned = Owned(NewForm<DesignedForm>(nullptr));
  auto* form = owned.get();
  auto* panel = dynamic_cast<TPanel*>(form->FindComponent("panButton"));
  auto* button = dynamic_cast<TBitBtn*>(form->FindComponent("BtnNext"));
  // FindComponent's results are cast, so a missing component or one of another class shows up as
  // null. Stopping here keeps the lines below from using a null pointer.
  ASSERT_TRUE(panel && button);
  EXPECT_EQ(button->Parent(), panel);
  // The design's decimal 13816530 is 0xD2D2D2.
  EXPECT_EQ(panel->Color(), 0xD2D2D2u);
  EXPECT_EQ(button->Tag(), 5);
  EXPECT_EQ(button->Caption(), kUninstall);
  // The client area is 100 high and the panel 39, so aligning it to the bottom puts its top at 61.
  // This holds before the form's window has been asked for.
  EXPECT_EQ(panel->Top(), 61);
  // Creating the window must not change the client size from the design: the borders and title
  // have to be added around 300 by 100, not taken out of it.
  form->HandleNeeded();
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 100);
  button->Click();
  EXPECT_EQ(form->clicks, 1);
}

// An owner-drawn button draws the keyboard cues as the window's cue state
// hands them to DrawItem: no focus rectangle with ODS_NOFOCUSRECT, no access
// key underline with ODS_NOACCEL. Wine keeps no cue state, so the flags are
// set here by hand.
TEST(Forms, BitBtnDrawItemHonoursTheKeyboardCueFlags) {
  auto form = Owned(NewForm<TForm>(nullptr));
  auto* button = new TBitBtn(form.get());
  button->SetParent(form.get());
  button->SetBounds(0, 0, 80, 24);
  // Draws the button into a new bitmap and returns its pixels. Size and starting image are the
  // same for each call, so two results differ only through the caption and the state flags.
  auto draw = [&](const char* caption, UINT state) {
    button->SetCaption(caption);
    TBitmap image;
    image.SetSize(80, 24);
    DRAWITEMSTRUCT di{};
    di.CtlType = ODT_BUTTON;
    di.hwndItem = button->Handle();
    di.hDC = image.SelectedDC();
    di.rcItem = {0, 0, 80, 24};
    di.itemState = state;
    // Hands the draw request straight to the button as the notification its parent would pass on,
    // so no real paint is needed and itemState is exactly what the test chose.
    button->Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
    return style_pixels::Snapshot(image).rgb;
  };
  // The reference image. Focus or an access key alone must change it, and adding the matching
  // ODS_NO flag must bring back the very same pixels.
  const auto plain = draw("Go", 0);
  EXPECT_NE(draw("Go", ODS_FOCUS), plain) << "the focus rectangle";
  EXPECT_EQ(draw("Go", ODS_FOCUS | ODS_NOFOCUSRECT), plain);
  EXPECT_NE(draw("&Go", 0), plain) << "the access key's underline";
  EXPECT_EQ(draw("&Go", ODS_NOACCEL), plain);
  // Single ampersands vanish, the doubled one becomes one, and the lone ampersand at the end is
  // dropped too.
  EXPECT_EQ(ShownCaption("&Go && &Stop&"), "Go & Stop");
}

TEST(Forms, DesignErrorsAreReported) {
  class Broken : public TForm {
   public:
    using TForm::TForm;
    // TPanel has no property called "Colour". The error has to come out of NewForm, which loads
    // the designs while it makes the form, and not be swallowed on the way.
    void LoadDesigns() override { LoadDesign({{}, {{"TPanel", "P", "", {{"Colour", "1"}}}}}); }
  };
  EXPECT_THROW(NewForm<Broken>(nullptr), Exception);
}

TEST(Forms, ShowModalEndsWithTheModalResultOnceTheCloseQueryAllows) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* ok = new TButton(form);
  // Pressing a button with a ModalResult asks the modal form to close with that result, so no
  // click handler is needed.
  ok->ModalResult = mrOk;
  ok->SetParent(form);
  int queries = 0, closes = 0;
  // The first query raises the count to 1 and refuses, since 1 > 1 is false. The second raises it
  // to 2 and allows the close. OnClose must therefore run once although there are two presses.
  form->OnCloseQuery = [&](TObject*, bool& can) { can = ++queries > 1; };
  form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
  // ShowModal does not return until the form closes, so the presses are posted from the show
  // handler and wait in the queue for the modal loop to handle them.
  form->OnShow = [&](TObject*) {
    // Two presses: the first is refused by the close query.
    PostMessageW(ok->Handle(), BM_CLICK, 0, 0);
    PostMessageW(ok->Handle(), BM_CLICK, 0, 0);
  };
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_EQ(queries, 2);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(form->Visible());
}

// Erasing before painting would make the window flicker. Form and panel therefore answer 1,
// meaning the background is dealt with, and leave the pixels of the given device context as they
// were.
TEST(Painting, FormsAndPanelsPaintOffScreenAndNeverErase) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  TBitmap target;
  target.SetSize(4, 4);
  target.Canvas().Brush.Color = RGB(1, 2, 3);
  target.Canvas().FillRect({0, 0, 4, 4});
  for (TWinControl* c : std::vector<TWinControl*>{form, panel}) {
    EXPECT_EQ(SendMessageW(c->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(target.Canvas().Handle()), 0), 1);
    EXPECT_EQ(target.Canvas().Pixel(1, 1), RGB(1, 2, 3));
  }
  // What the paint copies: the colour, then the controls drawn by the form.
  form->SetColor(RGB(200, 0, 0));
  // A shape has no window of its own, so it appears only if the form draws it. It covers x 50 to
  // 59: the point at x 45 shows the form's colour and the one at x 55 the shape's.
  auto* shape = new TShape(form);
  shape->SetBounds(50, 0, 10, 10);
  shape->Brush.Color = RGB(0, 0, 200);
  shape->SetParent(form);
  TBitmap image;
  image.SetSize(form->ClientWidth(), form->ClientHeight());
  form->PaintTo(image.Canvas().Handle(), 0, 0);
  EXPECT_EQ(image.Canvas().Pixel(45, 5), RGB(200, 0, 0));
  EXPECT_EQ(image.Canvas().Pixel(55, 5), RGB(0, 0, 200));
}

// The hidden cancel button is created first, so a search that ignored visibility would press it in
// place of the visible one. The list of senders proves which buttons were clicked and in what
// order.
TEST(Forms, EscapeAndEnterPressTheCancelAndTheDefaultButton) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* hiddenCancel = new TButton(form);
  hiddenCancel->Cancel = true;
  hiddenCancel->SetVisible(false);
  hiddenCancel->SetParent(form);
  auto* cancel = new TButton(form);
  cancel->Cancel = true;
  cancel->SetParent(form);
  auto* ok = new TButton(form);
  ok->Default = true;
  ok->SetParent(form);
  std::vector<TObject*> clicked;
  for (TButton* b : {hiddenCancel, cancel, ok}) b->OnClick = [&](TObject* s) { clicked.push_back(s); };
  EXPECT_TRUE(form->DialogKey(VK_ESCAPE));
  EXPECT_TRUE(form->DialogKey(VK_RETURN));
  EXPECT_EQ(clicked, (std::vector<TObject*>{cancel, ok}));
  // One cancel button is now disabled and the other hidden, so nothing can take Escape and
  // DialogKey has to report the key as unhandled.
  cancel->SetEnabled(false);
  EXPECT_FALSE(form->DialogKey(VK_ESCAPE));
}

// The expected round is first, inner, last and back to first. The panel takes no focus itself but
// its child does, and the disabled button is passed over.
TEST(Forms, TabMovesTheFocusInCreationOrderSkippingWhatCannotTakeIt) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* first = new TButton(form);
  first->SetParent(form);
  auto* panel = new TPanel(form);
  panel->SetParent(form);
  auto* inner = new TButton(form);
  inner->SetParent(panel);
  auto* disabled = new TButton(form);
  disabled->SetEnabled(false);
  disabled->SetParent(form);
  auto* last = new TButton(form);
  last->SetParent(form);
  form->Show();
  ASSERT_EQ(GetFocus(), first->Handle());

  // Tab through the program's own message path, as a user presses it.
  auto pressTab = [&] {
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
    Application().ProcessMessages();
    return GetFocus();
  };
  EXPECT_EQ(pressTab(), inner->Handle());
  EXPECT_EQ(pressTab(), last->Handle());
  EXPECT_EQ(pressTab(), first->Handle());
  // True moves backwards: from first it wraps round to last, and then skips the disabled button to
  // reach inner.
  form->SelectNextTabStop(true);
  EXPECT_EQ(GetFocus(), last->Handle());
  form->SelectNextTabStop(true);
  EXPECT_EQ(GetFocus(), inner->Handle());
}

TEST(Forms, ACentredFormIsPlacedWithTheSizeItsShowHandlerGaveIt) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  form->Position = TPosition::poScreenCenter;
  // The handler changes the size while the form is being shown. The centred position has to be
  // worked out after it, from 320 by 170, or the form would sit off centre by half the change in
  // size.
  form->OnShow = [&](TObject*) { form->SetBounds(form->Left(), form->Top(), 320, 170); };
  form->Show();
  EXPECT_EQ(form->Left(), (GetSystemMetrics(SM_CXSCREEN) - 320) / 2);
  EXPECT_EQ(form->Top(), (GetSystemMetrics(SM_CYSCREEN) - 170) / 2);
}

// A form that its own show handler closes (a run that needs nobody) never
// appears; a close that the form's close query refuses does not count.
TEST(Forms, AFormItsShowHandlerClosesNeverAppears) {
  struct Case {
    bool closeAllowed;
    bool appears;
  };
  // When the close is allowed the form must stay hidden. When the query refuses it, the form
  // appears as if Close had not been called. The show handler runs once in both cases.
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.closeAllowed);
    auto owned = Owned(NewForm<TForm>(nullptr));
    auto* form = owned.get();
    int shows = 0;
    form->OnCloseQuery = [&](TObject*, bool& can) { can = c.closeAllowed; };
    form->OnShow = [&](TObject*) {
      ++shows;
      form->Close();
    };
    form->Show();
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(form->Visible(), c.appears);
    // Asks the system as well as the form, since the form's own flag could disagree with the real
    // window.
    EXPECT_EQ(IsWindowVisible(form->Handle()) != FALSE, c.appears);
  }
}

// Shown again later with a show handler that leaves it open, it appears.
TEST(Forms, AFormClosedWhileShowingAppearsWhenShownAgain) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  bool close = true;
  form->OnShow = [&](TObject*) {
    if (close) form->Close();
  };
  form->Show();
  ASSERT_FALSE(IsWindowVisible(form->Handle()));
  // The same handler now leaves the form open. A close remembered from the first Show must not
  // hide the form this time.
  close = false;
  form->Show();
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
}

// A negative height gives the size of the characters themselves, so going from -12 to -24 doubles
// it. The canvas has to pick up the new font even though it was already used for measuring with
// the old one.
TEST(Forms, TheFormCanvasMeasuresInTheFormsFont) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  form->Font().SetHeight(-12);
  int small = form->Canvas().TextHeight("\xB8\xDF");  // 高
  form->Font().SetHeight(-24);
  EXPECT_GT(form->Canvas().TextHeight("\xB8\xDF"), small);
}

TEST(RichEdit, TextAndDisplayLinesInCodePage936) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* edit = new TRichEdit(form);
  edit->ReadOnly = true;
  edit->BorderStyle = TBorderStyle::bsNone;
  edit->SetBounds(0, 0, 400, 200);
  edit->SetParent(form);
  edit->SetCaption(kUninstall + "\r\nsecond line\r\n");
  // Two characters of two bytes each make four bytes, so the cut does not split a character.
  EXPECT_EQ(edit->Text().substr(0, 4), kUninstall);
  // The line break at the end of the text must not add an empty third line.
  EXPECT_EQ(edit->DisplayLines(), (std::vector<std::string>{kUninstall, "second line"}));
  // Word-wrapped at the control's width: one long line becomes several.
  std::string words;
  // Sixty times five characters gives 300, far more than fits into a width of 400 pixels. The
  // exact number of lines depends on the font, so the test asks just for more than two.
  for (int i = 0; i < 60; ++i) words += "word ";
  edit->SetCaption(words);
  EXPECT_GT(edit->DisplayLines().size(), 2u);
}

TEST(GraphicControls, AClickIsAPressAndAReleaseOnTheControl) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  form->SetClientSize(200, 100);
  auto* button = new TSpeedButton(form);
  button->SetBounds(10, 10, 20, 20);
  button->SetParent(form);
  int clicks = 0;
  button->OnClick = [&](TObject*) { ++clicks; };
  // A speed button has no window, so the mouse messages go to the form in the form's client
  // coordinates, and the form has to find the control underneath.
  HWND wnd = form->Handle();
  SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
  // The button covers 10 to 29 in both directions, so 29,29 is its last pixel. The release may be
  // at another point than the press as long as it is still on the button.
  SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(29, 29));
  EXPECT_EQ(clicks, 1);
  SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
  SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(60, 15));  // released elsewhere
  EXPECT_EQ(clicks, 1);
  button->SetEnabled(false);
  SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(15, 15));
  SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
  EXPECT_EQ(clicks, 1);
}

TEST(ParentFont, ChildrenFollowTheirParentsFontUntilGivenTheirOwn) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* label = new TLabel(form);
  auto* own = new TLabel(form);
  // Setting a font of its own takes the label out of following its parent, so neither joining the
  // form nor the form's later change to -16 may replace the -20.
  own->Font().SetHeight(-20);
  label->SetParent(form);
  own->SetParent(form);
  form->Font().SetHeight(-16);
  form->Font().SetName("Arial");
  EXPECT_EQ(label->Font().Height(), -16);
  EXPECT_EQ(label->Font().Name(), "Arial");
  EXPECT_TRUE(label->ParentFont());
  EXPECT_EQ(own->Font().Height(), -20);
  // Switching back takes over the parent's present font at once, without waiting for the form's
  // font to change again.
  own->SetParentFont(true);
  EXPECT_EQ(own->Font().Height(), -16);
}

TEST(Application, TopMostWindowsAreNormalizedAndRestoredWithNesting) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  form->Show();
  HWND wnd = form->Handle();
  // Set through the system and not through the layer, so NormalizeTopMosts has to find the style
  // on the window itself.
  SetWindowPos(wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  auto topMost = [&] { return (GetWindowLongW(wnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
  ASSERT_TRUE(topMost());
  Application().NormalizeTopMosts();
  EXPECT_FALSE(topMost());
  // The calls nest. After two normalizations the first restore leaves one open, so the window
  // stays normal until the second restore makes it topmost again.
  Application().NormalizeTopMosts();
  Application().RestoreTopMosts();
  EXPECT_FALSE(topMost());
  Application().RestoreTopMosts();
  EXPECT_TRUE(topMost());
}

// Answers the system message box that comes up next, noting its caption and
// whether the program's form was disabled meanwhile.
struct BoxAnswer {
  // A timer callback gets no pointer of the caller's own, so the answer is reached through this
  // static. It must be set before the timer starts and stay valid until the tick has answered the
  // box.
  static BoxAnswer* current;
  HWND form = nullptr;
  std::wstring caption;
  bool formEnabled = true;
  UINT_PTR timer = 0;

  // Runs inside the message box's own loop, which dispatches the thread's timers while the caller
  // is blocked. If no box is up yet, it returns and leaves the timer running to try again. Once a
  // box is found the timer is stopped, so one timer answers one box.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box) return;
    KillTimer(nullptr, id);
    wchar_t text[64] = {};
    GetWindowTextW(box, text, 64);
    current->caption = text;
    // Read while the box is still open, because the form is enabled again once the box has gone.
    current->formEnabled = IsWindowEnabled(current->form) != FALSE;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  // Looks for a visible window of class #32770, the system's class for dialogs. Returning FALSE
  // ends the enumeration at the first match; TRUE moves on to the next window.
  static BOOL CALLBACK FindBox(HWND w, LPARAM found) {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (std::wstring(cls) != L"#32770" || !IsWindowVisible(w)) return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
  }
};
BoxAnswer* BoxAnswer::current = nullptr;

// Another program's window is open: as the box goes, the activation comes
// back to the form, and its focus to the control that had it.
TEST(Application, MessageBoxesDisableTheProgramsWindowsAndCarryTheTitle) {
  testsupport::OtherWindow otherProgram;
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  auto* first = new TButton(form);
  first->SetParent(form);
  auto* second = new TButton(form);
  second->SetParent(form);
  second->SetTop(40);
  form->Show();
  second->SetFocus();
  BoxAnswer answer;
  answer.form = form->Handle();
  BoxAnswer::current = &answer;
  // Started before the box opens, since MessageBox does not return until something answers it.
  SetTimer(nullptr, 0, 100, BoxAnswer::Tick);
  EXPECT_EQ(Application().MessageBox("text", kUninstall, MB_OKCANCEL), IDOK);
  EXPECT_EQ(answer.caption, L"\u5378\u8F7D");
  EXPECT_FALSE(answer.formEnabled);
  EXPECT_TRUE(IsWindowEnabled(form->Handle()));
  EXPECT_EQ(GetForegroundWindow(), form->Handle());
  EXPECT_TRUE(second->Focused());

  Application().SetTitle("Gallery");
  SetTimer(nullptr, 0, 100, BoxAnswer::Tick);
  ShowMessage("hello");
  EXPECT_EQ(answer.caption, L"Gallery");
  Application().SetTitle("");
  SetTimer(nullptr, 0, 100, BoxAnswer::Tick);
  ShowMessage("hello");
  EXPECT_EQ(answer.caption, L"framework_test");
  // The answer is a local of this test, so the static pointer is cleared before it goes out of
  // scope.
  BoxAnswer::current = nullptr;
}

TEST(Application, HintHandlersSeeAndChangeEveryHint) {
  auto owned = Owned(NewForm<TForm>(nullptr));
  auto* form = owned.get();
  form->Show();
  auto* button = new TButton(form);
  button->SetParent(form);
  button->Hint = "hint";
  auto* events = new TApplicationEvents(form);
  TControl* seen = nullptr;
  // The handler can change the hint as well as refuse it. It moves the hint to 5,6, sets a new
  // hide time and allows just the text "hint", so the two activations below take different paths.
  events->OnShowHint = [&](std::string& text, bool& canShow, THintInfo& info) {
    seen = info.HintControl;
    info.HintPos = {5, 6};
    info.HideTimeout = 1002;
    canShow = text == "hint";
  };
  Application().ActivateHint(button, {100, 100});
  ASSERT_NE(Application().ShownHint(), nullptr);
  EXPECT_EQ(seen, button);
  EXPECT_EQ(Application().ShownHint()->HintPos.x, 5);
  EXPECT_EQ(Application().ShownHint()->HideTimeout, 1002);
  // Removes the first hint, so that the null after the second activation comes from the refusal
  // and not from an earlier state.
  Application().CancelHint();
  button->Hint = "other";
  Application().ActivateHint(button, {100, 100});
  EXPECT_EQ(Application().ShownHint(), nullptr);  // the handler said no
}

// Routes exceptions that reach the layer's barriers into a list for a scope,
// then gives them back to the application's message box.
class CaughtExceptions {
 public:
  CaughtExceptions() {
    Application();  // made first: making it installs its own handler
    // The handler captures this object, so it must not stay installed after the object is gone.
    // The destructor replaces it.
    SetExceptionHandler([this](const std::exception& e) { texts.push_back(e.what()); });
  }
  ~CaughtExceptions() {
    SetExceptionHandler([](const std::exception& e) { Application().ShowException(e); });
  }
  std::vector<std::string> texts;
};

// The mouse move starts the hint's timer, and its handler throws from inside a callback that the
// system called. The exception must be caught there, since it cannot pass through the system's
// frames to this test, and must reach the list just once.
TEST(Traps, AHintHandlerThatThrowsInATimerIsCaughtAtTheBarrier) {
  CaughtExceptions caught;
  auto form = Owned(NewForm<TForm>(nullptr));
  form->SetBounds(0, 0, 200, 100);
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->Hint = "hint";
  panel->ShowHint = true;
  form->Show();
  auto* events = new TApplicationEvents(form.get());
  events->OnShowHint = [](std::string&, bool&, THintInfo&) { throw Exception("hint failed"); };
  // The application object is shared by all tests in the program, so the pause is saved here and
  // put back after the loop.
  int pause = Application().HintPause;
  Application().HintPause = 1;
  PostMessageW(panel->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
  // Waits for a real timer, for at most 200 rounds of 10 milliseconds, about two seconds, and
  // leaves as soon as an exception has been recorded.
  for (int i = 0; i < 200 && caught.texts.empty(); ++i) {
    Application().ProcessMessages();
    Sleep(10);
  }
  Application().HintPause = pause;
  Application().CancelHint();
  EXPECT_EQ(caught.texts, (std::vector<std::string>{"hint failed"}));
}

// A form whose destroy handler looks at a member of the derived class.
class WatchedForm : public TForm {
 public:
  WatchedForm(TComponent* owner, std::vector<std::string>& log) : TForm(owner), log_(log) {}
  // The body runs before the members are destroyed, so this entry marks the moment after which
  // state_ can no longer be used.
  ~WatchedForm() override { log_.push_back("derived part destroyed"); }
  void Create() override {
    TForm::Create();
    // Reads a member of the derived class. Were the handler called from the base class destructor,
    // state_ would already be gone, so it has to run before any destructor does.
    OnDestroy = [this](TObject*) { log_.push_back("destroy handler sees " + state_); };
  }

 private:
  std::vector<std::string>& log_;
  std::string state_ = "the whole form";
};

// A form can be destroyed by its owner, by the scope that holds it or by its parent control. All
// three ways must call the destroy handler first, while the object is still whole.
TEST(Traps, TheDestroyHandlerRunsBeforeTheDerivedPartIsDestroyed) {
  const std::vector<std::string> expected{"destroy handler sees the whole form", "derived part destroyed"};
  std::vector<std::string> byOwner;
  auto owner = Owned(new TComponent(nullptr));
  NewForm<WatchedForm>(owner.get(), byOwner);
  owner.reset();
  EXPECT_EQ(byOwner, expected);

  std::vector<std::string> byScope;
  { auto form = Owned(NewForm<WatchedForm>(nullptr, byScope)); }
  EXPECT_EQ(byScope, expected);

  std::vector<std::string> byParent;
  auto host = Owned(NewForm<TForm>(nullptr));
  // This form has no owner, so destroying the host frees it through the parent link alone.
  NewForm<WatchedForm>(nullptr, byParent)->SetParent(host.get());
  host.reset();
  EXPECT_EQ(byParent, expected);
}

TEST(Traps, CloseWithFreeOnCloseFreesTheFormOnceAndEnds) {
  std::vector<std::string> log;
  auto owner = Owned(new TComponent(nullptr));
  auto* form = NewForm<WatchedForm>(owner.get(), log);
  int closes = 0;
  form->OnClose = [&](TObject*, TCloseAction& action) {
    ++closes;
    // Asks for the form to be freed, which is put off until messages are processed. Close can then
    // return into a form that still exists: it is hidden, but its owner still counts it.
    action = TCloseAction::caFree;
  };
  form->Show();
  form->Close();
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(owner->ComponentCount(), 1);  // still there while the caller may use it
  Application().ProcessMessages();        // returns: no close request keeps coming back
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(owner->ComponentCount(), 0);
  // One entry from the handler and one from the destructor show that the form was freed once, and
  // that this path keeps the same order as the others.
  EXPECT_EQ(log, (std::vector<std::string>{"destroy handler sees the whole form", "derived part destroyed"}));
}

}  // namespace
