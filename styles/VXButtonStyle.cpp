#include "styles/VXButtonStyle.h"

#include "platform/ui/HighContrast.h"
#include "platform/win32/Handles.h"

namespace styles {

using ui::TCanvas;
using ui::TColor;
using ui::TMessage;

namespace {

constexpr UINT kCaptionFormat = DT_SINGLELINE | DT_CENTER | DT_VCENTER;

// The caption as shown, its '&' doubled so that no letter is underlined.
// Wine draws the underline in spite of DT_HIDEPREFIX, so the text goes
// without its access key instead.
std::string WithoutAccessKey(const std::string& caption) {
  std::string text;
  for (char c : ui::ShownCaption(caption)) {
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}

}  // namespace

TColor DisabledCaptionColor(TColor normalColor) {
  COLORREF rgb = ui::ColorToRGB(normalColor);
  int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  int sum = r + g + b;
  // Black has no components to scale; the caption is then drawn black.
  if (sum == 0) return 0;
  auto scale = [sum](int x) { return static_cast<BYTE>((x - x * 200 / sum) & 0xFF); };
  return RGB(scale(r), scale(g), scale(b));
}

TButtonStyle::TButtonStyle(ui::TComponent* owner, ui::TWinControl* control)
    : TControlStyle(owner),
      FFaceImage("BUTTON_BACKGROUND", control->PixelsPerInch()),
      FHotFaceImage("BUTTON_BACKGROUND_B", control->PixelsPerInch()) {
  Hook(control, [this](TMessage& m) { ControlWindowProc(m); });
  // Setting the same caption again runs through the new handler and repaints.
  // Should that fail, the base gives the control its handler back.
  std::string caption = FControl->Caption();
  FControl->Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(caption.c_str()));
  FControl->Repaint();
}

void TButtonStyle::ControlWindowProc(TMessage& m) {
  switch (m.Msg) {
    case WM_SETTEXT:
    case WM_SETFONT:
    case BM_SETSTATE: return ForwardAndRepaint(m);
    case WM_PAINT: return OnPaint(m);
    case WM_ERASEBKGND: m.Result = 1; return;  // the face covers everything
    case WM_DRAWITEM:
    case ui::CN_DRAWITEM: return;  // a self-drawing button would paint over the face
    case WM_MOUSEMOVE: return OnMouseMove(m);
    case ui::CM_MOUSEENTER: return OnMouseEnter(m);
    case ui::CM_MOUSELEAVE: return OnMouseLeave(m);
    case WM_LBUTTONDOWN: return OnLButtonDown(m);
    case WM_LBUTTONUP: return OnLButtonUp(m);
    default: return Forward(m);
  }
}

void TButtonStyle::ForwardAndRepaint(TMessage& m) {
  Forward(m);
  FControl->Repaint();
  m.Result = 1;
}

void TButtonStyle::BecomeHot() {
  if (FState == bssHot) return;
  FState = bssHot;
  FControl->Perform(BM_SETSTATE, 0, 0);
}

void TButtonStyle::OnMouseMove(TMessage& m) {
  Forward(m);
  // While a mouse button or a modifier key is held the look stays as it is.
  if (m.WParam == 0) BecomeHot();
  m.Result = 1;
}

void TButtonStyle::OnMouseEnter(TMessage& m) {
  Forward(m);
  BecomeHot();
  m.Result = 1;
}

void TButtonStyle::OnMouseLeave(TMessage& m) {
  Forward(m);
  FState = bssNormal;
  FControl->Perform(BM_SETSTATE, 0, 0);
  m.Result = 1;
}

void TButtonStyle::OnLButtonDown(TMessage& m) {
  Forward(m);
  FState = bssDown;
  FControl->Perform(BM_SETSTATE, 1, 0);
  m.Result = 1;
}

void TButtonStyle::OnLButtonUp(TMessage& m) {
  // The click runs inside the forward; the button shows released around it.
  FState = bssReleased;
  FControl->Repaint();
  Forward(m);
  FState = bssReleased;
  FControl->Repaint();
  m.Result = 1;
}

void TButtonStyle::OnPaint(TMessage& m) {
  const int width = FControl->Width(), height = FControl->Height();
  FBuffer.SetSize(width, height);
  DrawButton(FBuffer.Canvas());

  win32::PaintDC surface(FControl->Handle());
  ui::TCanvasBinding binding(FPaintCanvas, surface.get());
  // The stock handling still runs; BeginPaint has validated the window, so it
  // paints nothing visible, and the block copy covers it anyway.
  Forward(m);
  BitBlt(FPaintCanvas.Handle(), 0, 0, width, height, FBuffer.Canvas().Handle(), 0, 0, SRCCOPY);
  m.Result = 1;
}

void TButtonStyle::DrawButton(TCanvas& canvas) {
  const int ppi = FControl->PixelsPerInch();
  RECT client = FControl->ClientRect();
  const bool lit = FState == bssDown || FState == bssHot;
  // Under high contrast the face is the system's button face, or its
  // highlight under the mouse, with the text colour of that pair for the
  // frame and the caption: no picture behind the caption.
  const bool contrast = ui::HighContrast();
  const TColor face = lit ? ui::clHighlight : ui::clBtnFace;
  if (contrast) {
    canvas.Brush.Style = ui::TBrushStyle::bsSolid;
    canvas.Brush.Color = face;
    canvas.FillRect(client);
  } else {
    DrawFace(canvas, client, !lit);
  }

  // The one-pixel frame, as a line of the button's scale, inside the button.
  canvas.Brush.Style = ui::TBrushStyle::bsClear;
  canvas.Pen.Color = contrast ? ui::TextOn(face) : FColors.BorderColor;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = ui::TPenStyle::psSolid;
  RECT frame = client;
  for (int line = ui::ScaleLine(1, ppi); line > 0; --line, InflateRect(&frame, -1, -1)) canvas.Rectangle(frame);

  // The keyboard cues of the button's window: the bold caption that marks
  // the focus and the access key's underline show only once the keyboard is
  // in use, as the window's cue state says.
  const LRESULT cues = FControl->Perform(WM_QUERYUISTATE);
  canvas.Font.Assign(FControl->Font());
  if (contrast) canvas.Font.SetColor(ui::TextOn(face));
  if (FControl->Focused() && !(cues & UISF_HIDEFOCUS)) canvas.Font.SetStyle(canvas.Font.Style() | ui::fsBold);

  TCaptionKind kind = !FControl->Enabled() ? ckDisabled : FState == bssDown ? ckPressed : ckNormal;
  DrawCaption(canvas, cues & UISF_HIDEACCEL ? WithoutAccessKey(FControl->Caption()) : FControl->Caption(), client,
              kind);
}

// The described face drawing holds a canvas lock around the stretch; the
// program draws on one thread only, so there is nothing to lock against.
void TButtonStyle::DrawFace(TCanvas& canvas, const RECT& rect, bool normal) {
  const int ppi = FControl->PixelsPerInch();
  const ui::TBitmap& image = normal ? FFaceImage.At(ppi) : FHotFaceImage.At(ppi);
  if (!image.Empty()) canvas.StretchDraw(rect, image);
}

void TButtonStyle::DrawCaption(TCanvas& canvas, const std::string& text, const RECT& rect, TCaptionKind kind) {
  // The shifts are one design pixel, drawn as lines of the button's scale.
  const int shift = ui::ScaleLine(1, FControl->PixelsPerInch());
  RECT r = rect;
  if (kind == ckPressed) OffsetRect(&r, shift, shift);
  canvas.Brush.Style = ui::TBrushStyle::bsClear;
  if (kind == ckDisabled && ui::HighContrast()) {
    // The system's disabled text, flat: an embossed copy would be a colour
    // of the program's own.
    canvas.Font.SetColor(ui::clGrayText);
  } else if (kind == ckDisabled) {
    // Embossed: a highlight copy one pixel down and right, the darker copy on top.
    OffsetRect(&r, shift, shift);
    canvas.Font.SetColor(ui::clBtnHighlight);
    canvas.DrawText(text, r, kCaptionFormat);
    OffsetRect(&r, -shift, -shift);
    canvas.Font.SetColor(DisabledCaptionColor(FColors.NormalColor));
  }
  canvas.DrawText(text, r, kCaptionFormat);
}

TButtonStyle* ApplyButtonStyle(ui::TWinControl* control, const TButtonStyleColors& colors) {
  auto* style = new TButtonStyle(control->Owner(), control);
  style->SetBorderColor(colors.BorderColor);
  style->SetNormalColor(colors.NormalColor);
  style->SetHotColor(colors.HotColor);
  style->SetDownColor(colors.DownColor);
  return style;
}

}  // namespace styles
