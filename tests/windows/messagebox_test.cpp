// The framework's message box and the standard form that opens it: the
// layout arithmetic against the measured text, the button sets, kind
// pictures, focus, Escape and the close rule, and ShowMsg / ShowMessageBox
// with the top-most windows put back however the box ends.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "forms/PacMessageBoxFrm.h"
#include "forms/StandFrm.h"
#include "platform/text/Wide.h"
#include "platform/ui/StdCtrls.h"
#include "tests/windows/other_window.h"
#include "tests/windows/scale_checks.h"

using namespace ui;
using forms::TPacMessageBoxForm;
using forms::TStandForm;

namespace {

std::unique_ptr<TPacMessageBoxForm> Box(const std::string& text, int32_t flags = 0) {
  std::unique_ptr<TPacMessageBoxForm> box(NewForm<TPacMessageBoxForm>(nullptr));
  box->SetMessageText(text.c_str());
  box->SetBoxCaption("caption");
  box->SetFlags(flags);
  return box;
}

// A line of about `pixels` pixels in the box's font: the widest run of
// letters that does not pass it.
std::string LineOf(TPacMessageBoxForm& box, int pixels) {
  std::string line;
  for (const char* step : {"W", "a", "i", "."})
    while (box.Canvas().TextWidth(line + step) <= pixels) line += step;
  return line;
}

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += (i > 1 ? "\r\n" : "") + std::string("line ") + std::to_string(i);
  return text;
}

TEST(MessageBoxLayout, AnEmptyMessageGivesTheSmallestBoxWithWideMargins) {
  auto box = Box("");
  box->Show();
  EXPECT_EQ(box->Width(), 320);
  EXPECT_EQ(box->Height(), 170);
  EXPECT_EQ(box->pnlDisplayLeft->Width(), 150);
  EXPECT_EQ(box->pnlDisplayRight->Width(), 150);
  EXPECT_EQ(box->TitlePanel()->Title(), " ");
  EXPECT_EQ(box->TitlePanel()->AltTitle(), "caption");
}

// The width follows the widest line as measured in the box's own font.
TEST(MessageBoxLayout, TheWidthFollowsTheWidestMeasuredLine) {
  for (int target : {300, 201}) {
    auto box = Box("");
    const std::string line = LineOf(*box, target);
    box->SetMessageText(line.c_str());
    box->Show();
    const int textW = box->Canvas().TextWidth(line);
    ASSERT_GT(textW, target - 12) << "the line comes close to its target";
    const int need = 40 + textW + 20;
    const int margin = need < 320 ? 20 + (320 - textW - 60) / 2 : 20;
    EXPECT_EQ(box->Width(), std::max(320, need)) << target;
    EXPECT_EQ(box->pnlDisplayLeft->Width(), margin) << target;
    EXPECT_EQ(box->pnlDisplayRight->Width(), margin) << target;
    EXPECT_EQ(box->redtMessage->DisplayLines().size(), 1u);
  }
}

TEST(MessageBoxLayout, TwentyLinesFitAndMoreScroll) {
  for (int lines : {20, 25}) {
    auto box = Box(Lines(lines));
    ASSERT_EQ(static_cast<int>(box->redtMessage->DisplayLines().size()), lines);
    box->Show();
    const int lineH = box->Canvas().TextHeight("\xB8\xDF") + 5;
    EXPECT_EQ(box->Height(), 129 + 20 * lineH) << lines;
    const bool scrolls = lines > 20;
    EXPECT_EQ(box->redtMessage->ScrollBars() == TScrollStyle::ssVertical, scrolls) << lines;
    EXPECT_EQ(box->redtMessage->Enabled(), scrolls) << lines;
  }
}

TEST(MessageBoxLayout, KindPictureAndWordsStandCentredAsOnePair) {
  auto box = Box("");
  box->Show();
  EXPECT_EQ(box->imgHintInfo->Left(), (75 + 320 + 28 + 15) / 2 - 75);
  EXPECT_EQ(box->imgIcon->Left(), box->imgHintInfo->Left() - 15 - 28);
  EXPECT_EQ(box->imgIcon->Picture().Width(), 45);
  EXPECT_EQ(box->imgHintInfo->Picture().Width(), 67);
  EXPECT_EQ(box->imgHintInfo->Picture().Height(), 15);
  EXPECT_EQ(box->imgLine->Picture().Width(), 283);
  EXPECT_EQ(box->imgLine->Picture().Height(), 9);
}

// Moved to monitors of other scales, the box lays itself out again for its
// message from its design: the buttons, the kind picture of the scale's set
// and the text at the scale; back at 96 ppi it stands exactly as before.
TEST(MessageBoxLayout, AMoveToAMonitorOfAnotherScaleLaysTheBoxOutAgain) {
  auto box = Box(Lines(3) + "\r\n\xC8\xB7\xB6\xA8\xD2\xAA\xD0\xB6\xD4\xD8\xC2\xF0\xA3\xBF", 0x24);  // 确定要卸载吗？
  box->Show();
  const std::vector<scalecheck::TPlaced> designed = scalecheck::LayoutOf(*box);
  const RECT place = scalecheck::WindowRect(*box);
  struct Case {
    int ppi, picture;
  } cases[] = {{144, 68}, {192, 90}, {120, 68}};
  for (const Case& c : cases) {
    const int ppi = c.ppi;
    scalecheck::SendDpiChanged(*box, ppi, {place.left, place.top, place.left + MulDiv(RectWidth(place), ppi, 96),
                                           place.top + MulDiv(RectHeight(place), ppi, 96)});
    EXPECT_GE(box->Width(), ScaleLength(320, ppi)) << ppi;
    EXPECT_EQ(box->redtMessage->DisplayLines().size(), 4u) << ppi;
    EXPECT_EQ(box->imgIcon->Picture().Width(), c.picture) << ppi;
    EXPECT_NEAR(box->imgIcon->Width(), ScaleLength(28, ppi), 1) << ppi;
    EXPECT_TRUE(scalecheck::StandsScaled(*box->TitlePanel(), {0, 0, box->ClientWidth() * 96 / ppi, 22}, ppi));
    // Yes and No: the design's size, 10 design pixels apart, centred on the box.
    EXPECT_NEAR(box->btnYes->Width(), ScaleLength(68, ppi), 1) << ppi;
    EXPECT_NEAR(box->btnYes->Height(), ScaleLength(22, ppi), 1) << ppi;
    EXPECT_EQ(box->btnYes->Top(), ScaleLength(2, ppi)) << ppi;
    EXPECT_NEAR(box->btnNo->Left() - box->btnYes->Left() - box->btnYes->Width(), ScaleLength(10, ppi), 1) << ppi;
    EXPECT_NEAR(box->btnYes->Left() + box->btnNo->Left() + box->btnNo->Width(), box->Width(), 2) << ppi;
    scalecheck::ExpectTextsFit(*box);
  }
  scalecheck::SendDpiChanged(*box, 96, place);
  scalecheck::ExpectSameLayout(scalecheck::LayoutOf(*box), designed);
  EXPECT_EQ(box->imgIcon->Picture().Width(), 45);
}

struct Strip {
  std::string name;
  int top;
  bool operator==(const Strip& o) const { return name == o.name && top == o.top; }
};

std::ostream& operator<<(std::ostream& out, const Strip& s) { return out << s.name << '@' << s.top; }

// From top to bottom: the title panel, the blank strip, the icon strip, the
// message between its margins, the blank strip and the button bar at the
// very bottom, however tall the message makes the box.
class MessageBoxStrips : public ::testing::TestWithParam<int> {};

TEST_P(MessageBoxStrips, ThePanelsStackFromTitleToButtonBar) {
  auto box = Box(Lines(GetParam()));
  box->Show();
  std::vector<TControl*> panels;
  for (int i = 0; i < box->ControlCount(); ++i)
    if (box->Controls(i)->Visible()) panels.push_back(box->Controls(i));
  std::stable_sort(panels.begin(), panels.end(), [](TControl* a, TControl* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });
  std::vector<Strip> shown;
  for (TControl* c : panels) shown.push_back({c == box->TitlePanel() ? "TitlePanel" : c->Name(), c->Top()});
  const int h = box->ClientHeight();
  const std::vector<Strip> expected = {
      {"TitlePanel", 0},      {"pnlDisplayTop", 22},         {"pnlIcon", 32},
      {"pnlDisplayLeft", 70}, {"pnlDisplayInfo", 70},        {"pnlDisplayRight", 70},
      {"pnlDisplayBottom", h - 37 - 22}, {"panButton", h - 37},
  };
  EXPECT_EQ(shown, expected) << "client height " << h;
  EXPECT_EQ(box->pnlDisplayInfo->Height(), h - 70 - 37 - 22);
  // The hidden title panel takes no part in the layout and keeps its designed place.
  const RECT designed{0, 48, 703, 50}, stored = box->PanelTitle->BoundsRect();
  EXPECT_TRUE(EqualRect(&stored, &designed)) << stored.left << ',' << stored.top << ' ' << stored.right << ','
                                              << stored.bottom;
}

INSTANTIATE_TEST_SUITE_P(EmptyAndLong, MessageBoxStrips, ::testing::Values(0, 25));

struct FlagsCase {
  int32_t flags;
  std::vector<const char*> buttons;  // visible, left to right
  const char* picture;
  const char* focused;
  int escape;  // the result Escape gives; 0: Escape does nothing
  bool closeAllowed;
};

class MessageBoxFlags : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(MessageBoxFlags, ButtonsPictureFocusEscapeAndClose) {
  const FlagsCase& c = GetParam();
  auto box = Box("text", c.flags);
  box->Show();
  Application().ProcessMessages();

  std::vector<TBitBtn*> all = {box->btnYes, box->btnNo, box->btnAbort, box->btnRetry, box->btnIgnore,
                               box->btnContinue, box->btnOK, box->btnCancel, box->btnClose};
  std::vector<std::string> shown;
  for (TBitBtn* b : all)
    if (b->Visible()) shown.push_back(b->Name());
  EXPECT_EQ(shown, std::vector<std::string>(c.buttons.begin(), c.buttons.end()));
  // A centred row with gaps of 10.
  auto [total, count] = box->VisibleButtonsWidth();
  int left = (box->Width() + total + (count - 1) * 10) / 2 - total - (count - 1) * 10;
  for (TBitBtn* b : all) {
    if (!b->Visible()) continue;
    EXPECT_EQ(b->Left(), left) << b->Name();
    EXPECT_EQ(b->Top(), 2);
    left += b->Width() + 10;
  }
  EXPECT_EQ(box->IconResource(), c.picture);
  auto* focused = dynamic_cast<TControl*>(TWinControl::FindControl(GetFocus()));
  EXPECT_EQ(focused ? focused->Name() : "", c.focused);

  box->SetModalResult(mrNone);
  box->DialogKey(VK_ESCAPE);
  EXPECT_EQ(box->ModalResult(), c.escape);

  // The close path: the title panel's close button or the close button.
  box->SetModalResult(mrCancel);
  EXPECT_EQ(box->CloseQuery(), c.closeAllowed);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, MessageBoxFlags,
    ::testing::Values(
        FlagsCase{0x0, {"btnOK"}, "DLG_ICONINFORMATION", "btnOK", 0, true},
        FlagsCase{0x24, {"btnYes", "btnNo"}, "DLG_ICONQUESTION", "btnYes", 7, false},
        FlagsCase{0x113, {"btnYes", "btnNo", "btnCancel"}, "DLG_ICONERROR", "btnNo", 2, true},
        FlagsCase{0x302, {"btnAbort", "btnRetry", "btnIgnore"}, "DLG_ICONINFORMATION", "btnAbort", 0, false},
        FlagsCase{0x10, {"btnOK"}, "DLG_ICONERROR", "btnOK", 0, true},
        FlagsCase{0x31, {"btnOK", "btnCancel"}, "DLG_ICONWARNING", "btnOK", 2, true},
        FlagsCase{0x45, {"btnRetry", "btnCancel"}, "DLG_ICONINFORMATION", "btnRetry", 2, true}));

// ---- the standard form

// Runs `answer` from a timer once the framework's box is up, and records
// what the box and the other windows looked like then.
struct BoxWatch {
  static BoxWatch* current;
  std::function<void(TPacMessageBoxForm*)> answer;
  TPacMessageBoxForm* box = nullptr;
  HWND stock = nullptr;
  bool boxTopMost = false;
  bool otherTopMost = true;
  HWND other = nullptr;
  std::wstring stockText;

  static BOOL CALLBACK Find(HWND w, LPARAM self) {
    auto* watch = reinterpret_cast<BoxWatch*>(self);
    if (!IsWindowVisible(w)) return TRUE;
    if (auto* b = dynamic_cast<TPacMessageBoxForm*>(TWinControl::FindControl(w))) watch->box = b;
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (std::wstring(cls) == L"#32770") watch->stock = w;
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    BoxWatch* w = current;
    EnumThreadWindows(GetCurrentThreadId(), Find, reinterpret_cast<LPARAM>(w));
    if (!w->box && !w->stock) return;
    KillTimer(nullptr, id);
    if (w->box) {
      w->boxTopMost = (GetWindowLongW(w->box->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      if (w->other) w->otherTopMost = (GetWindowLongW(w->other, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
      w->answer(w->box);
    } else {
      wchar_t text[256] = {};
      GetDlgItemTextW(w->stock, 0xFFFF, text, 256);
      w->stockText = text;
      PostMessageW(w->stock, WM_COMMAND, IDOK, 0);
    }
  }
};
BoxWatch* BoxWatch::current = nullptr;

struct StandFixture : ::testing::Test {
  StandFixture() {
    form = NewForm<TStandForm>(nullptr);
    form->Show();
    other = NewForm<TForm>(nullptr);
    other->SetBorderStyle(TBorderStyle::bsToolWindow);
    other->Show();
    SetWindowPos(other->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    watch.other = other->Handle();
    BoxWatch::current = &watch;
  }
  ~StandFixture() override {
    BoxWatch::current = nullptr;
    delete other;
    delete form;
  }
  bool OtherTopMost() { return (GetWindowLongW(other->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }
  TStandForm* form;
  TForm* other;
  BoxWatch watch;
};

TEST_F(StandFixture, ModeZeroShowsTheOwnBoxTopMostAndReturnsTheButtonPressed) {
  watch.answer = [](TPacMessageBoxForm* box) { PostMessageW(box->btnNo->Handle(), BM_CLICK, 0, 0); };
  SetTimer(nullptr, 0, 50, BoxWatch::Tick);
  EXPECT_EQ(form->ShowMessageBox("question", "caption", MB_YESNO, 0), IDNO);
  ASSERT_NE(watch.box, nullptr);
  EXPECT_TRUE(watch.boxTopMost);
  EXPECT_FALSE(watch.otherTopMost) << "the program's top-most windows are ordinary while the box is up";
  EXPECT_TRUE(OtherTopMost()) << "and top-most again afterwards";
}

TEST_F(StandFixture, ModeOneShowsTheSystemBoxWithTheSameResults) {
  SetTimer(nullptr, 0, 50, BoxWatch::Tick);
  EXPECT_EQ(form->ShowMessageBox("system text", "caption", MB_OKCANCEL, 1), IDOK);
  EXPECT_EQ(watch.stockText, L"system text");
  EXPECT_EQ(watch.box, nullptr);
}

TEST_F(StandFixture, AFailureWhileTheBoxIsFilledFreesItAndRestoresTheTopMosts) {
  // An icon digit that is no decimal number cannot be read.
  EXPECT_THROW(form->ShowMessageBox("text", "caption", 0xA0, 0), std::exception);
  EXPECT_TRUE(OtherTopMost());
  BoxWatch none;
  EnumThreadWindows(GetCurrentThreadId(), BoxWatch::Find, reinterpret_cast<LPARAM>(&none));
  EXPECT_EQ(none.box, nullptr);
}

TEST_F(StandFixture, ShowMsgKindZeroIsTheOwnBoxWithPromptCaptionAndOkAlone) {
  std::string alt;
  std::vector<std::string> shown;
  std::string picture;
  watch.answer = [&](TPacMessageBoxForm* box) {
    alt = box->TitlePanel()->AltTitle();
    picture = box->IconResource();
    for (TBitBtn* b : {box->btnYes, box->btnNo, box->btnOK, box->btnCancel})
      if (b->Visible()) shown.push_back(b->Name());
    PostMessageW(box->btnOK->Handle(), BM_CLICK, 0, 0);
  };
  SetTimer(nullptr, 0, 50, BoxWatch::Tick);
  form->ShowMsg("", 0);
  ASSERT_NE(watch.box, nullptr);
  EXPECT_EQ(alt, forms::kPromptCaption);
  EXPECT_EQ(picture, "DLG_ICONINFORMATION");
  EXPECT_EQ(shown, std::vector<std::string>{"btnOK"});
}

TEST_F(StandFixture, ShowMsgKindOneIsTheStockMessage) {
  SetTimer(nullptr, 0, 50, BoxWatch::Tick);
  form->ShowMsg("stock", 1);
  EXPECT_EQ(watch.stockText, L"stock");
}

// When the box closes, the form that was active gets the focus back where it
// was, as Windows gives it back after a modal dialog; when that control can
// no longer take it (disabled meanwhile), the first control in tab order
// that can takes it. Another program's window is open: the activation must
// not go to it as the box goes.
TEST_F(StandFixture, AfterTheBoxTheFocusGoesBackToTheControlThatHadIt) {
  testsupport::OtherWindow otherProgram;
  auto* first = new TButton(form);
  first->SetParent(form);
  first->SetBounds(10, 40, 80, 24);
  auto* second = new TButton(form);
  second->SetParent(form);
  second->SetBounds(100, 40, 80, 24);
  SetActiveWindow(form->Handle());
  second->SetFocus();
  ASSERT_TRUE(second->Focused());
  const struct {
    bool disableSecond;
    TButton* focused;
  } cases[] = {{false, second}, {true, first}};
  for (const auto& c : cases) {
    watch.box = nullptr;
    watch.answer = [&](TPacMessageBoxForm* box) {
      if (c.disableSecond) second->SetEnabled(false);
      PostMessageW(box->btnOK->Handle(), BM_CLICK, 0, 0);
    };
    SetTimer(nullptr, 0, 50, BoxWatch::Tick);
    EXPECT_EQ(form->ShowMessageBox("text", "caption", MB_OK, 0), IDOK);
    ASSERT_NE(watch.box, nullptr);
    EXPECT_EQ(GetForegroundWindow(), form->Handle());
    EXPECT_EQ(GetActiveWindow(), form->Handle());
    EXPECT_TRUE(c.focused->Focused()) << c.disableSecond;
  }
}

TEST_F(StandFixture, ShowMsgOtherKindsShowNothing) {
  for (int kind : {2, 255}) {
    UINT_PTR timer = SetTimer(nullptr, 0, 10, BoxWatch::Tick);
    form->ShowMsg("nothing", static_cast<uint8_t>(kind));
    Sleep(30);
    Application().ProcessMessages();
    KillTimer(nullptr, timer);
    EXPECT_EQ(watch.box, nullptr) << kind;
    EXPECT_EQ(watch.stock, nullptr) << kind;
  }
}

}  // namespace
