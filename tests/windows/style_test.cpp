// The button style on a real push button: mouse messages sent to the button
// drive its states, and every check reads the pixels of the style's
// off-screen image, which each paint fills before its one block copy.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/win32/Handles.h"
#include "styles/VXButtonStyle.h"
#include "tests/windows/shown_form_test.h"
#include "tests/windows/style_test_pixels.h"
#include "tests/windows/style_test_rows.h"

namespace {

using style_pixels::Pixels;
using style_pixels::Snapshot;
using style_pixels::ToRrggbb;
using styles::TButtonStyle;
using styles::TButtonStyleColors;

// 确定 (OK)
const std::string kCaption = "\xC8\xB7\xB6\xA8";

// The colours the skinning walk passes.
const TButtonStyleColors kWalkColors{0x868888, 0xDCC5C0, 0xC5A29A, 0xC5A29A};

// The faces are 18 rows high: a button of that height shows them unscaled.
constexpr int kButtonWidth = 75, kButtonHeight = 18;

// Inside the frame, the pixels that are not the face's own colour: the caption.
struct Ink {
  std::vector<POINT> points;
  // The search is linear, which is enough here: the inside of a 75 x 18 button holds at most 73 *
  // 16 = 1168 points.
  bool has(int x, int y) const {
    for (const POINT& p : points)
      if (p.x == x && p.y == y) return true;
    return false;
  }
};

// The face must be the one the button shows at that moment, with a row for each y used; with the
// wrong face, plain background would count as ink. The one-pixel frame is left out because its
// colour differs from the face as well.
Ink CaptionInk(const Pixels& p, const std::vector<std::uint32_t>& face) {
  Ink ink;
  for (int y = 1; y < p.height - 1; ++y)
    for (int x = 1; x < p.width - 1; ++x)
      if (p.at(x, y) != face[static_cast<size_t>(y)]) ink.points.push_back({x, y});
  return ink;
}

class ButtonStyleTest : public testsupport::ShownFormTest {
 protected:
  // The test never has to delete the button: the form owns it, and the base fixture's TearDown
  // deletes the form's components from the newest back, so a style goes before the button it was
  // attached to.
  void SetUp() override { button = MakeButton<ui::TButton>(); }

  template <class T>
  T* MakeButton() {
    auto* b = new T(form);
    // ControlCount() is read before the new button gets its parent, so the first button lies at y
    // 20 and the second at y 50. With a height of 18 they don't overlap.
    b->SetBounds(20, 20 + 30 * form->ControlCount(), kButtonWidth, kButtonHeight);
    b->SetCaption(kCaption);
    b->SetParent(form);
    return b;
  }

  // SendMessageW returns only after the button has handled the message, so state and buffer can be
  // checked right away. The point (5, 5) lies inside the button, which a click needs. Only the
  // fixture's own button is addressed, not others a test makes.
  LRESULT Send(UINT msg, WPARAM wParam = 0) {
    return SendMessageW(button->Handle(), msg, wParam, MAKELPARAM(5, 5));
  }

  // The face rows in a column clear of the caption, and the frame all around.
  void ExpectLook(TButtonStyle* s, const std::vector<std::uint32_t>& face, std::uint32_t frame) {
    Pixels p = Snapshot(s->Buffer());
    // A failed size check leaves only this helper, not the calling test, and keeps the loops below
    // from indexing past the image or the face rows.
    ASSERT_EQ(p.width, kButtonWidth);
    ASSERT_EQ(p.height, kButtonHeight);
    for (int y = 1; y < p.height - 1; ++y) {
      EXPECT_EQ(p.at(2, y), face[static_cast<size_t>(y)]) << "face row " << y;
      EXPECT_EQ(p.at(p.width - 3, y), face[static_cast<size_t>(y)]) << "face row " << y;
    }
    for (int x = 0; x < p.width; ++x) {
      EXPECT_EQ(p.at(x, 0), frame) << "top frame at x " << x;
      EXPECT_EQ(p.at(x, p.height - 1), frame) << "bottom frame at x " << x;
    }
    for (int y = 0; y < p.height; ++y) {
      EXPECT_EQ(p.at(0, y), frame) << "left frame at y " << y;
      EXPECT_EQ(p.at(p.width - 1, y), frame) << "right frame at y " << y;
    }
  }

  ui::TButton* button = nullptr;
};

TEST_F(ButtonStyleTest, ApplyButtonStyleAttachesAStyleOwnedByTheButtonsOwner) {
  // The four values all differ, so a style that mixed up two of them would be noticed.
  const TButtonStyleColors colors{0x2040C0, 0x102030, 0x405060, 0x708090};
  TButtonStyle* style = styles::ApplyButtonStyle(button, colors);
  ASSERT_NE(style, nullptr);
  EXPECT_EQ(style->Owner(), form);
  EXPECT_EQ(form->Components(form->ComponentCount() - 1), style);
  EXPECT_EQ(style->Control(), button);
  EXPECT_EQ(style->NormalColor(), colors.NormalColor);
  EXPECT_EQ(style->HotColor(), colors.HotColor);
  EXPECT_EQ(style->DownColor(), colors.DownColor);
  // Attaching paints at once, before the colours are set; they show at the next paint.
  ExpectLook(style, style_rows::kFace, 0x888886);
  button->Repaint();
  // A TColor holds red in its low byte: 0x2040C0 is red C0, green 40, blue 20, which reads
  // 0xC04020 in the snapshot.
  ExpectLook(style, style_rows::kFace, 0xC04020);
}

TEST_F(ButtonStyleTest, StatesFollowTheMouseAndChooseTheFace) {
  TButtonStyle* style = styles::ApplyButtonStyle(button, kWalkColors);
  struct Step {
    const char* what;
    UINT msg;
    WPARAM keys;
    styles::TButtonStyleState state;
    const std::vector<std::uint32_t>* face;
  };
  // The order matters, as each step starts from the state the one before it left. The two moves
  // with shift show this: after a release such a move leaves bssReleased alone, while from
  // bssNormal the same message makes the button hot. The pressed state shares the hot face, and
  // the released state goes back to the normal one.
  const Step steps[] = {
      {"mouse moves in", WM_MOUSEMOVE, 0, styles::bssHot, &style_rows::kHotFace},
      {"left button down", WM_LBUTTONDOWN, MK_LBUTTON, styles::bssDown, &style_rows::kHotFace},
      {"moves while held", WM_MOUSEMOVE, MK_LBUTTON, styles::bssDown, &style_rows::kHotFace},
      {"left button up", WM_LBUTTONUP, 0, styles::bssReleased, &style_rows::kFace},
      {"moves with shift held", WM_MOUSEMOVE, MK_SHIFT, styles::bssReleased, &style_rows::kFace},
      {"moves again", WM_MOUSEMOVE, 0, styles::bssHot, &style_rows::kHotFace},
      {"mouse leaves", WM_MOUSELEAVE, 0, styles::bssNormal, &style_rows::kFace},
      {"comes back with shift held", WM_MOUSEMOVE, MK_SHIFT, styles::bssHot, &style_rows::kHotFace},
  };
  ExpectLook(style, style_rows::kFace, 0x888886);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Send(s.msg, s.keys);
    EXPECT_EQ(style->State(), s.state);
    ExpectLook(style, *s.face, 0x888886);
  }
}

TEST_F(ButtonStyleTest, ThePressedCaptionMovesOnePixelRightAndDown) {
  TButtonStyle* style = styles::ApplyButtonStyle(button, kWalkColors);
  button->SetFocus();  // a press focuses the button, and focus makes the caption bold
  Send(WM_MOUSEMOVE);
  // Both captions are read with the focus already set, so both are bold and only their position
  // can differ.
  Ink hot = CaptionInk(Snapshot(style->Buffer()), style_rows::kHotFace);
  Send(WM_LBUTTONDOWN, MK_LBUTTON);
  ASSERT_EQ(style->State(), styles::bssDown);
  Ink down = CaptionInk(Snapshot(style->Buffer()), style_rows::kHotFace);

  // Without any ink the loop below would pass with nothing checked. Equal counts together with
  // every shifted point being found mean that the pressed caption is exactly the same shape, moved
  // by (1, 1).
  ASSERT_FALSE(hot.points.empty());
  ASSERT_EQ(down.points.size(), hot.points.size());
  for (const POINT& p : hot.points) EXPECT_TRUE(down.has(p.x + 1, p.y + 1)) << p.x << "," << p.y;
}

TEST_F(ButtonStyleTest, ADisabledCaptionIsEmbossed) {
  TButtonStyle* style = styles::ApplyButtonStyle(button, kWalkColors);
  button->SetEnabled(false);
  button->Repaint();
  Pixels p = Snapshot(style->Buffer());
  ExpectLook(style, style_rows::kFace, 0x888886);

  // This is the walk's 0xDCC5C0 after DisabledCaptionColor: the components add up to 609, so red
  // is 192 - 192 * 200 / 609 = 192 - 63 = 129. The function returns 0x948581 with blue first; here
  // red comes first.
  const std::uint32_t dark = 0x818594;  // R 129, G 133, B 148
  const std::uint32_t highlight = ToRrggbb(GetSysColor(COLOR_BTNHIGHLIGHT));
  Ink ink = CaptionInk(p, style_rows::kFace);
  int darkCount = 0, highlightCount = 0;
  // Ink never includes the outermost pixels, so the diagonal neighbours read in this loop stay
  // inside the image.
  for (const POINT& q : ink.points) {
    std::uint32_t c = p.at(q.x, q.y);
    if (c == dark) {
      ++darkCount;
      // The highlight copy lies one pixel down and right, under the dark one.
      std::uint32_t below = p.at(q.x + 1, q.y + 1);
      EXPECT_TRUE(below == dark || below == highlight) << q.x << "," << q.y;
    } else if (c == highlight) {
      ++highlightCount;
      // A highlight pixel is visible only where the dark copy doesn't cover it, and the dark pixel
      // it belongs to must lie up and left of it.
      EXPECT_EQ(p.at(q.x - 1, q.y - 1), dark) << q.x << "," << q.y;
    } else {
      // Only two solid colours are accepted, so text drawn with smoothed edges would fail here.
      ADD_FAILURE() << "caption pixel of another colour at " << q.x << "," << q.y;
    }
  }
  EXPECT_GT(darkCount, 0);
  EXPECT_GT(highlightCount, 0);
}

TEST(DisabledCaptionColor, ScalesEachComponentBySumOfAll) {
  // Values have blue in the high byte and red in the low one. Each component c becomes c - c * 200
  // / sum in integer arithmetic, where sum adds all three; the result wraps within its byte, so
  // -56 turns into 200, or 0xC8.
  struct Case {
    ui::TColor normal, expected;
  } cases[] = {
      {0xDCC5C0, 0x948581},  // the walk's colour: R 192 G 197 B 220 -> 129 133 148
      {0xFFFFFF, 0xBDBDBD},  // 255 - 255 * 200 / 765
      {0x0A0A0A, 0xC8C8C8},  // 10 - 10 * 200 / 30 = -56, taken modulo 256
      {0x0000FF, 0x000037},  // pure red: 255 - 200
      {0x000000, 0x000000},  // black: no sum to scale by, stays black
  };
  for (const Case& c : cases)
    EXPECT_EQ(styles::DisabledCaptionColor(c.normal), c.expected) << std::hex << c.normal;
}

TEST(DisabledCaptionColor, ResolvesSystemColours) {
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Both sides go through the same function, so the check holds under whatever colour scheme the
  // system runs.
  EXPECT_EQ(styles::DisabledCaptionColor(ui::clBtnFace), styles::DisabledCaptionColor(face));
}

TEST_F(ButtonStyleTest, AFocusedCaptionIsBold) {
  TButtonStyle* style = styles::ApplyButtonStyle(button, kWalkColors);
  auto* other = MakeButton<ui::TButton>();
  // Giving the focus to a second button makes sure that the first one is painted without it.
  other->SetFocus();
  button->Repaint();
  size_t plain = CaptionInk(Snapshot(style->Buffer()), style_rows::kFace).points.size();
  button->SetFocus();
  button->Repaint();
  size_t bold = CaptionInk(Snapshot(style->Buffer()), style_rows::kFace).points.size();
  EXPECT_GT(plain, 0u);
  // Bold strokes are wider and so cover more pixels; no exact count is expected, as that would
  // depend on the font.
  EXPECT_GT(bold, plain);
  ExpectLook(style, style_rows::kFace, 0x888886);
}

// Wine keeps no keyboard-cue state: the button's window answers the cue
// query as a test sets it. A hidden cue paints exactly what a button without
// it paints: no bold for the focus, no underline for the access key.
TEST_F(ButtonStyleTest, TheFocusMarkAndTheAccessKeyFollowTheKeyboardCues) {
  TButtonStyle* style = styles::ApplyButtonStyle(button, kWalkColors);
  // The handler below captures this variable by reference, so assigning to it changes the answer
  // for the next paint.
  LRESULT cues = 0;
  ui::TWndMethod styled = button->WindowProc;
  button->WindowProc = [&](ui::TMessage& m) {
    if (m.Msg == WM_QUERYUISTATE) m.Result = cues;
    else styled(m);
  };
  // It returns the whole image, frame included, so comparing two results shows any difference at
  // all. The repaint comes last, once caption and focus are both settled.
  auto paint = [&](const std::string& caption, bool focused) {
    button->SetCaption(caption);
    if (focused) button->SetFocus();
    else SetFocus(nullptr);
    button->Repaint();
    return Snapshot(style->Buffer()).rgb;
  };
  const struct {
    LRESULT cues;
    bool bold, underline;
  } cases[] = {
      {0, true, true},
      {UISF_HIDEFOCUS, false, true},
      {UISF_HIDEACCEL, true, false},
      {UISF_HIDEFOCUS | UISF_HIDEACCEL, false, false},
  };
  for (const auto& c : cases) {
    // The reference pictures are taken with every cue shown, then the case's cues apply. The
    // paired checks leave no third look: with UISF_HIDEFOCUS the focused button must equal the
    // plain picture and differ from the bold one, while the underline still matches its reference.
    cues = 0;
    const auto plain = paint("oo", false);
    const auto focused = paint("oo", true);
    const auto marked = paint("&oo", false);
    cues = c.cues;
    EXPECT_EQ(paint("oo", true) != plain, c.bold) << "cues " << c.cues;
    EXPECT_EQ(paint("oo", true) == focused, c.bold) << "cues " << c.cues;
    EXPECT_EQ(paint("&oo", false) != plain, c.underline) << "cues " << c.cues;
    EXPECT_EQ(paint("&oo", false) == marked, c.underline) << "cues " << c.cues;
  }
  // A doubled '&' is a letter of its own, shown whatever the cues.
  cues = 0;
  const auto shown = paint("a&&b", false);
  cues = UISF_HIDEACCEL;
  EXPECT_EQ(paint("a&&b", false), shown);
  // The handler refers to locals of this test, but the button lives on until TearDown. It must be
  // gone before those locals are, or a later message would reach dead variables.
  button->WindowProc = styled;
}

TEST_F(ButtonStyleTest, ChangingTheCaptionRepaintsAtOnce) {
  TButtonStyle* style = styles::ApplyButtonStyle(button, kWalkColors);
  EXPECT_FALSE(CaptionInk(Snapshot(style->Buffer()), style_rows::kFace).points.empty());
  // No Repaint() is called before the buffer is read, here or after the next change: the caption
  // change alone must have refreshed the image.
  button->SetCaption("");
  EXPECT_TRUE(CaptionInk(Snapshot(style->Buffer()), style_rows::kFace).points.empty());
  button->SetCaption("&Go");
  EXPECT_FALSE(CaptionInk(Snapshot(style->Buffer()), style_rows::kFace).points.empty());
}

TEST_F(ButtonStyleTest, AnAmpersandUnderlinesTheNextCharacter) {
  TButtonStyle* style = styles::ApplyButtonStyle(button, kWalkColors);
  // Gives the y of the lowest caption pixel, or -1 without any ink. The letters "oo" have no part
  // below the baseline, so with the underline added the lowest row must move down.
  auto lowestInkRow = [&] {
    int lowest = -1;
    for (const POINT& p : CaptionInk(Snapshot(style->Buffer()), style_rows::kFace).points)
      lowest = std::max<int>(lowest, p.y);
    return lowest;
  };
  button->SetCaption("oo");
  int plain = lowestInkRow();
  button->SetCaption("&oo");
  int marked = lowestInkRow();
  ASSERT_GT(plain, 0);
  EXPECT_GT(marked, plain) << "no underline below the marked letter";
}

TEST_F(ButtonStyleTest, TheButtonStillClicks) {
  styles::ApplyButtonStyle(button, kWalkColors);
  int clicks = 0;
  button->OnClick = [&](ui::TObject*) { ++clicks; };
  // The style has to pass both mouse messages on to the button's own handling, since a press and
  // release inside the button is what makes the click.
  Send(WM_LBUTTONDOWN, MK_LBUTTON);
  Send(WM_LBUTTONUP);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonStyleTest, EraseIsAnsweredAndDrawItemSwallowed) {
  auto* glyphButton = MakeButton<ui::TBitBtn>();
  styles::ApplyButtonStyle(glyphButton, kWalkColors);

  win32::MemoryDC dc;
  win32::Bitmap target(ui::CreateDib32(kButtonWidth, kButtonHeight));
  win32::SelectGuard select(dc.get(), target.get());
  RECT all{0, 0, kButtonWidth, kButtonHeight};
  // The target starts out black, so anything drawn into it by the messages below shows up as a
  // changed pixel.
  FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));

  DRAWITEMSTRUCT di{};
  di.CtlType = ODT_BUTTON;
  di.itemAction = ODA_DRAWENTIRE;
  di.hwndItem = glyphButton->Handle();
  di.hDC = dc.get();
  di.rcItem = all;
  // The same request arrives by two ways: directly at the button as CN_DRAWITEM, and at the form
  // as WM_DRAWITEM, the message a parent window gets for its owner-drawn children. Neither may
  // draw.
  glyphButton->Perform(ui::CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
  SendMessageW(form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&di));
  for (int y = 0; y < kButtonHeight; ++y)
    for (int x = 0; x < kButtonWidth; ++x) ASSERT_EQ(GetPixel(dc.get(), x, y), 0u) << x << "," << y;

  // A result of 1 tells Windows that the background is dealt with; the pixel check after it shows
  // that nothing was actually filled.
  EXPECT_EQ(SendMessageW(glyphButton->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0), 1);
  EXPECT_EQ(GetPixel(dc.get(), 5, 5), 0u);
}

TEST_F(ButtonStyleTest, ASecondStyleChainsToTheFirst) {
  TButtonStyle* first = styles::ApplyButtonStyle(button, kWalkColors);
  TButtonStyle* second = styles::ApplyButtonStyle(button, {0x0000FF, 0xDCC5C0, 0, 0});
  // One message must change both styles: the second handles it and passes it to the handler it
  // found, which is the first one's. The second frame's 0x0000FF is pure red, read back as
  // 0xFF0000.
  Send(WM_MOUSEMOVE);
  EXPECT_EQ(first->State(), styles::bssHot);
  EXPECT_EQ(second->State(), styles::bssHot);
  ExpectLook(second, style_rows::kHotFace, 0xFF0000);
  Send(WM_MOUSELEAVE);
  EXPECT_EQ(first->State(), styles::bssNormal);
  EXPECT_EQ(second->State(), styles::bssNormal);
}

TEST_F(ButtonStyleTest, AButtonOutlivingItsStyleKeepsWorking) {
  // The style is freed while its button lives on, so the messages that follow must run through the
  // button's own handler without touching the freed object.
  delete styles::ApplyButtonStyle(button, kWalkColors);
  for (int i = 0; i < form->ComponentCount(); ++i)
    EXPECT_EQ(dynamic_cast<TButtonStyle*>(form->Components(i)), nullptr);
  int clicks = 0;
  button->OnClick = [&](ui::TObject*) { ++clicks; };
  Send(WM_MOUSEMOVE);
  Send(WM_LBUTTONDOWN, MK_LBUTTON);
  Send(WM_LBUTTONUP);
  button->SetCaption("x");
  button->Repaint();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(button->Caption(), "x");
}

// The button style follows the tab styles' lifetime rule: freed first, it
// gives the button its own handler back; freed after the button, it has
// forgotten the button.
TEST_F(ButtonStyleTest, AFreedStyleGivesTheHandlerBackAndForgetsAFreedButton) {
  int erases = 0;
  ui::TWndMethod stock = button->WindowProc;
  // The counter goes in before the style is attached, so it is the handler the style finds and
  // later has to give back. It keeps its own copy of the stock handler, and its reference to the
  // count stays valid because the button is deleted within this test.
  button->WindowProc = [&erases, stock](ui::TMessage& m) {
    if (m.Msg == WM_ERASEBKGND) ++erases;
    stock(m);
  };
  auto erase = [this] {
    // The erase reaches the stock handler once the style is gone, so it gets a real device context
    // of the button to paint into.
    win32::WindowDC dc(button->Handle(), win32::WindowDC::Client);
    SendMessageW(button->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get()), 0);
  };
  delete styles::ApplyButtonStyle(button, kWalkColors);
  erase();
  EXPECT_EQ(erases, 1);

  TButtonStyle* style = styles::ApplyButtonStyle(button, kWalkColors);
  erase();
  EXPECT_EQ(erases, 1) << "the style answers the erase itself";
  delete button;
  button = nullptr;
  // The style must have dropped its pointer when the button was destroyed; otherwise deleting it
  // next would write the saved handler into freed memory.
  EXPECT_EQ(style->Control(), nullptr);
  delete style;
}

}  // namespace
