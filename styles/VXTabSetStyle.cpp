/*
 * Paints a tab set in place of its stock look by intercepting its window messages. A paint message
 * is forwarded to the control so that its layout is current, the whole strip is then composed in
 * an off-screen buffer, and the buffer is copied to the window. Composition goes from the
 * background to the unselected tabs and ends with the selected one, each tab being filled,
 * outlined and captioned in turn. Captions, selection, scroll position and tab rectangles are read
 * from the control at each paint, so the style keeps no copy of them.
 */
#include "styles/VXTabSetStyle.h"

#include "platform/win32/Handles.h"
#include "styles/ColorRamp.h"

namespace styles {

using ui::TCanvas;
using ui::TColor;
using ui::TMessage;

namespace {

// DT_VCENTER takes effect only together with DT_SINGLELINE. With no horizontal flag the text
// starts at the rectangle's left edge.
constexpr UINT kCaptionFormat = DT_SINGLELINE | DT_VCENTER;  // 36
constexpr int kRampAmplitude = 130;
constexpr TColor kInactiveCaptionColor = 0x7F7F7F;

}  // namespace

// tabSet is dereferenced for its resolution before the hook is set, so it must not be null.
TTabSetStyle::TTabSetStyle(ui::TComponent* owner, ui::TTabSet* tabSet)
    : TControlStyle(owner),
      TTabStyleColorSet(kDefaultTabSetColors),
      FBackgroundImage("TABSETBACK_S", tabSet->PixelsPerInch()) {
  Hook(tabSet, [this](TMessage& m) { ControlWindowProc(m); });
}

void TTabSetStyle::ControlWindowProc(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT: return OnPaint(m);
    case WM_ERASEBKGND: m.Result = 1; return;  // the strip covers everything
    default: return Forward(m);
  }
}

void TTabSetStyle::OnPaint(TMessage& m) {
  const int width = FControl->Width(), height = FControl->Height();
  FBuffer.SetSize(width, height);
  win32::PaintDC surface(FControl->Handle());
  // The tab set's own paint handling lays its tabs out before they are read.
  Forward(m);
  PaintTabSet(FBuffer.Canvas());
  ui::TCanvasBinding binding(FPaintCanvas, surface.get());
  Forward(m);
  // Copied last, so that the finished strip lies over anything the forwarded paint handling drew.
  BitBlt(FPaintCanvas.Handle(), 0, 0, width, height, FBuffer.Canvas().Handle(), 0, 0, SRCCOPY);
  m.Result = 1;
}

// An index out of range, -1 included, gives an empty caption.
std::string TTabSetStyle::GetTabCaption(int index) {
  const auto& tabs = FControl->Tabs();
  if (index < 0 || index >= static_cast<int>(tabs.size())) return {};
  return tabs[static_cast<size_t>(index)];
}

bool TTabSetStyle::IsTabSelected(int index) { return index == FControl->TabIndex(); }

int TTabSetStyle::GetActiveTab() { return FControl->TabIndex(); }

int TTabSetStyle::GetTabCount() { return static_cast<int>(FControl->Tabs().size()); }

ui::TFont& TTabSetStyle::GetTabFont() { return FControl ? FControl->Font() : FPaintCanvas.Font; }

bool TTabSetStyle::PaintTabSet(TCanvas& canvas) {
  const RECT c = FControl->ClientRect();
  // Under high contrast no picture: the strip is the system's button face.
  if (ui::HighContrast()) {
    canvas.Brush.Style = ui::TBrushStyle::bsSolid;
    canvas.Brush.Color = Shown().TabBackgroundColor;
    canvas.FillRect(c);
  } else {
    canvas.StretchDraw(c, FBackgroundImage.At(FControl->PixelsPerInch()));
  }
  // ItemRect takes a position within the view, not a tab index. With FirstIndex 2 and three tabs
  // in view, tabs 2 to 4 use positions 0 to 2. With none in view, last is first - 1 and no tab is
  // drawn.
  const int first = FControl->FirstIndex();
  const int last = first + FControl->VisibleTabs() - 1;
  // From the last tab in view to the first: each tab's right slant lies over
  // the tab to its right.
  for (int j = last; j >= first; --j)
    if (j != GetActiveTab() && !IsTabSelected(j)) DrawTab(canvas, j, FControl->ItemRect(j - first), tkOther);
  const int active = GetActiveTab();
  if (active != -1 && first <= active && active <= last)
    DrawTab(canvas, active, FControl->ItemRect(active - first), tkSelected);
  return true;
}

void TTabSetStyle::DrawTab(TCanvas& canvas, int index, const RECT& rect, TTabKind kind) {
  const RECT c = FControl->ClientRect();
  const int slant = FControl->Slant();
  const int drop = FControl->ScaleValue(2);
  const int l = rect.left, b = rect.bottom;
  int r = rect.right;
  TColor color = Shown().InactiveTabColor;
  if (kind == tkSelected) {
    color = Shown().ActiveTabColor;
    // Half the caption's length in 8-bit code units: a double-byte character counts 2.
    r += static_cast<int>(GetTabCaption(index).size()) / 2;
  }
  // FillGradient draws full-width rows, and the clip cuts them to the trapezoid. With l 20, r 80
  // and slant 8, the top runs from 12 to 88 and the bottom from 20 to 80. The clip must go before
  // the outline, whose top line reaches the strip's ends.
  canvas.ClipToPolygon({{l - slant, c.top}, {r + slant, c.top}, {r, b + drop}, {l, b + drop}});
  FillGradient(canvas, {l - slant, c.top, r + slant, b + drop}, color, kind);
  canvas.ResetClip();

  canvas.Pen.Width = 1;
  canvas.Pen.Style = ui::TPenStyle::psSolid;
  if (kind == tkSelected) {
    // The top edge stays open across the selected tab, which thus joins the
    // area above the strip.
    canvas.Pen.Color = Shown().TabBorderColor;
    // The pen draws the line to the right end first, then returns to the same corner to go round
    // the tab and on to the left end.
    canvas.MoveTo(r + slant, c.top);
    canvas.LineTo(c.right, c.top);
    canvas.MoveTo(r + slant, c.top);
    canvas.LineTo(r, b + drop);
    canvas.LineTo(l, b + drop);
    canvas.LineTo(l - slant, c.top);
    canvas.LineTo(c.left, c.top);
  } else {
    canvas.Pen.Color = Shown().InactiveTabBorderColor;
    canvas.MoveTo(r + slant, c.top);
    canvas.LineTo(r, b + drop);
    canvas.LineTo(l, b + drop);
    canvas.LineTo(l - slant, c.top);
  }
  DrawTabCaption(canvas, GetTabCaption(index), {l, rect.top, r, b}, kind);
}

void TTabSetStyle::FillGradient(TCanvas& canvas, const RECT& rect, TColor color, TTabKind kind) {
  canvas.Pen.Width = 1;
  canvas.Pen.Style = ui::TPenStyle::psSolid;
  // The ramp step follows the rows left to the bottom: for rows 0 to 20, the first passes 20 of 20
  // and the last 0 of 20.
  for (int y = rect.top; y <= rect.bottom; ++y) {
    // Under high contrast every tab is one system colour, without a ramp.
    canvas.Pen.Color = kind == tkSelected || ui::HighContrast()
                           ? color
                           : Lighten(color, RampStep(rect.bottom - y, rect.bottom - rect.top, kRampAmplitude));
    canvas.MoveTo(rect.left, y);
    canvas.LineTo(rect.right, y);
  }
}

void TTabSetStyle::DrawTabCaption(TCanvas& canvas, const std::string& text, const RECT& rect, TTabKind kind) {
  RECT r = rect;
  OffsetRect(&r, FControl->ScaleValue(3), FControl->ScaleValue(1));
  canvas.Brush.Style = ui::TBrushStyle::bsClear;
  // Assign comes before the colour and style, which it would otherwise overwrite. It also clears
  // the bold left by a selected tab drawn earlier.
  canvas.Font.Assign(GetTabFont());
  const bool contrast = ui::HighContrast();
  if (kind == tkOther) {
    canvas.Font.SetColor(contrast ? ui::TextOn(Shown().InactiveTabColor) : kInactiveCaptionColor);
  } else {
    canvas.Font.SetColor(contrast ? ui::TextOn(Shown().ActiveTabColor) : ui::clRed);
    canvas.Font.SetStyle(ui::fsBold);
  }
  canvas.DrawText(text, r, kCaptionFormat);
}

TTabSetStyle* ApplyTabSetStyle(ui::TTabSet* tabSet, const TTabSetStyleColors& colors) {
  auto* style = new TTabSetStyle(tabSet->Owner(), tabSet);
  style->SetColors(colors);
  return style;
}

}  // namespace styles
