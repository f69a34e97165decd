/*
 * Measures a form's controls as laid out and reports deviations as test failures. LayoutOf takes a
 * snapshot that ExpectSameLayout compares entry by entry with an earlier one, so both must come
 * from the same control tree. ExpectTextsFit walks the tree itself and measures captions with
 * DrawText in the control's own font. SendDpiChanged triggers the rescaling between such checks,
 * and StandsScaled compares one control with its scaled design rectangle.
 */
#include "tests/windows/scale_checks.h"

#include <cstdlib>

#include "platform/ui/StdCtrls.h"
#include "platform/win32/Handles.h"

using namespace ui;

namespace scalecheck {

namespace {

// A control is added before its children, in Controls order; ExpectSameLayout pairs entries by
// index and relies on this order.
void Collect(TWinControl& parent, std::vector<TPlaced>& out) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* c = parent.Controls(i);
    out.push_back({c->Name(), c->BoundsRect(), c->Font().PixelHeight(), c->PixelsPerInch()});
    if (c->IsWindowed()) Collect(*static_cast<TWinControl*>(c), out);
  }
}

// The text's rectangle as DrawText lays it out in font, at most `width`
// wide when it wraps.
RECT Measure(const TFont& font, const std::string& text, UINT format, int width) {
  TCanvas canvas;
  win32::WindowDC screen(nullptr, win32::WindowDC::Client);
  TCanvasBinding binding(canvas, screen.get());
  canvas.Font.Assign(font);
  RECT r{0, 0, width, 0};
  // DT_CALCRECT draws nothing and only resizes r. The space stands in for an empty text so that it
  // still measures one line high.
  canvas.DrawText(text.empty() ? std::string(" ") : text, r, format | DT_CALCRECT);
  return r;
}

int LineHeight(const TFont& font) { return RectHeight(Measure(font, "\xB8\xDF", DT_SINGLELINE, 0)); }  // 高

void ExpectLabelFits(TLabel& label) {
  const std::string& text = label.Caption();
  // Without DT_WORDBREAK the width passed in is no limit, so the measured rectangle can come out
  // wider than the label and show the overflow.
  const UINT format = label.WordWrap() ? DT_WORDBREAK : 0;
  RECT now = Measure(label.Font(), text, format, label.Width());
  EXPECT_LE(RectHeight(now), label.Height()) << label.Name() << " \"" << text << "\" is cut off at the bottom";
  if (!label.WordWrap()) {
    EXPECT_LE(RectWidth(now), label.Width()) << label.Name() << " \"" << text << "\" is cut off at the right";
    return;
  }
  TFont designed;
  designed.Assign(label.Font());
  designed.SetPixelsPerInch(kDesignPixelsPerInch);
  // Takes the width back to design scale: at 144 ppi a label 300 pixels wide is measured at 200.
  const int designWidth = MulDiv(label.Width(), kDesignPixelsPerInch, label.PixelsPerInch());
  // Heights become whole line counts, which can be compared across scales: 60 pixels at 20 a line
  // gives 3.
  const int linesNow = RectHeight(now) / LineHeight(label.Font());
  const int linesDesigned = RectHeight(Measure(designed, text, format, designWidth)) / LineHeight(designed);
  EXPECT_EQ(linesNow, linesDesigned) << label.Name() << " \"" << text << "\" wraps otherwise than at 96 ppi";
}

void ExpectButtonFits(TButton& button) {
  // Bold is set on a copy, leaving the button's font as it is.
  TFont bold;
  bold.Assign(button.Font());
  bold.SetStyle(bold.Style() | fsBold);
  RECT text = Measure(bold, button.Caption(), DT_SINGLELINE, 0);
  const int frame = ScaleLine(1, button.PixelsPerInch());
  EXPECT_LE(RectWidth(text), button.Width() - 2 * frame) << button.Name() << " \"" << button.Caption() << "\"";
  EXPECT_LE(RectHeight(text), button.Height() - 2 * frame) << button.Name() << " \"" << button.Caption() << "\"";
}

}  // namespace

std::vector<TPlaced> LayoutOf(TCustomForm& form) {
  std::vector<TPlaced> out{{"(window)", WindowRect(form), form.Font().PixelHeight(), form.PixelsPerInch()}};
  Collect(form, out);
  return out;
}

void ExpectSameLayout(const std::vector<TPlaced>& now, const std::vector<TPlaced>& before) {
  // A differing count ends the function here, so the loop can't index past the end of before.
  ASSERT_EQ(now.size(), before.size());
  auto text = [](const TPlaced& p) {
    return p.Name + " " + std::to_string(p.Bounds.left) + "," + std::to_string(p.Bounds.top) + " " +
           std::to_string(p.Bounds.right) + "," + std::to_string(p.Bounds.bottom) + ", font " +
           std::to_string(p.FontPixels) + ", " + std::to_string(p.PixelsPerInch) + " ppi";
  };
  for (size_t i = 0; i < now.size(); ++i) EXPECT_EQ(text(now[i]), text(before[i])) << "control " << i;
}

void ExpectTextsFit(TWinControl& parent) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl* c = parent.Controls(i);
    // Skipping a hidden control also skips everything inside it.
    if (!c->Visible()) continue;
    if (auto* label = dynamic_cast<TLabel*>(c)) ExpectLabelFits(*label);
    else if (auto* button = dynamic_cast<TButton*>(c)) ExpectButtonFits(*button);
    if (c->IsWindowed()) ExpectTextsFit(*static_cast<TWinControl*>(c));
  }
}

void SendDpiChanged(TCustomForm& form, int ppi, const RECT& suggested) {
  // SendMessageW returns after the window has handled the message, so suggested stays valid
  // throughout.
  SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(ppi, ppi), reinterpret_cast<LPARAM>(&suggested));
}

RECT WindowRect(TCustomForm& form) {
  RECT r{};
  GetWindowRect(form.Handle(), &r);
  return r;
}

::testing::AssertionResult StandsScaled(const TControl& control, const RECT& design, int ppi, int slack) {
  // Edges are judged separately: with slack 1, a wanted left of 150 accepts 149 to 151, and the
  // width may be off by 2.
  const RECT want = ScaleRect(design, ppi);
  const RECT is = control.BoundsRect();
  if (std::abs(is.left - want.left) <= slack && std::abs(is.top - want.top) <= slack &&
      std::abs(is.right - want.right) <= slack && std::abs(is.bottom - want.bottom) <= slack)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << control.Name() << " stands at " << is.left << "," << is.top << " "
                                       << is.right << "," << is.bottom << ", not at " << want.left << ","
                                       << want.top << " " << want.right << "," << want.bottom << " (" << ppi
                                       << " ppi)";
}

}  // namespace scalecheck
