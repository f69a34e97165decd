#include "styles/VXTabControlStyle.h"

#include <commctrl.h>

#include "platform/win32/Handles.h"
#include "styles/ColorRamp.h"

namespace styles {

using ui::TCanvas;
using ui::TColor;
using ui::TMessage;
using ui::TTabPosition;
using ui::TTabStyle;

namespace {

constexpr UINT kTabCaptionFormat = DT_SINGLELINE | DT_VCENTER;              // 36
constexpr UINT kFlatCaptionFormat = DT_SINGLELINE | DT_CENTER | DT_VCENTER;  // 37
// How much lighter the ramps get at their light end, and the glow below the
// selected tab's middle row.
constexpr int kRampAmplitude = 130;
constexpr int kGlowAmplitude = 50;
// The inactive caption colour: InactiveTabColor darkened by this share.
constexpr int kCaptionDarkening = 340;

void Outline(TCanvas& canvas, const RECT& r, TColor color) {
  canvas.Brush.Style = ui::TBrushStyle::bsClear;
  canvas.Pen.Color = color;
  canvas.Rectangle(r);
  canvas.Brush.Style = ui::TBrushStyle::bsSolid;
}

void Fill(TCanvas& canvas, const RECT& r, TColor color) {
  canvas.Brush.Style = ui::TBrushStyle::bsSolid;
  canvas.Brush.Color = color;
  canvas.FillRect(r);
}

}  // namespace

TTabControlStyle::TTabControlStyle(ui::TComponent* owner, ui::TWinControl* control)
    : TControlStyle(owner),
      TTabStyleColorSet(kDefaultTabControlColors),
      // The picture is loaded before anything is hooked, so that a program
      // without it leaves the control untouched.
      FBackgroundImage("PAGECONTROLBACKGROUND", control->PixelsPerInch()) {
  auto* tabs = dynamic_cast<ui::TTabControl*>(control);
  if (tabs && tabs->MultiLine())
    FOldOnResize.Install(tabs->OnResize, [this](ui::TObject* sender) { FitHeightOnResize(sender); });
  Hook(control, [this](TMessage& m) { ControlWindowProc(m); });
  try {
    // The pages are laid out again through the widened display rectangle.
    FControl->Realign();
    FControl->Repaint();
  } catch (...) {
    // No destructor of this class runs for a style that failed to construct;
    // the base's gives the window procedure back.
    FOldOnResize.Release(tabs ? &tabs->OnResize : nullptr);
    throw;
  }
}

TTabControlStyle::~TTabControlStyle() {
  auto* tabs = dynamic_cast<ui::TTabControl*>(FControl);
  FOldOnResize.Release(tabs ? &tabs->OnResize : nullptr);
  // Laid out again through the stock display rectangle; the base then
  // finds nothing left to give back.
  if (ui::TWinControl* control = Detach()) {
    control->Realign();
    control->Invalidate();
  }
}

// ---- messages

void TTabControlStyle::ControlWindowProc(TMessage& m) {
  switch (m.Msg) {
    case WM_PAINT: return OnPaint(m);
    case WM_ERASEBKGND: return OnEraseBackground(m);
    case TCM_ADJUSTRECT: return OnAdjustRect(m);
    default: return Forward(m);
  }
}

void TTabControlStyle::OnEraseBackground(TMessage& m) {
  // The buffer covers the whole control, unless the stock painting does the work.
  TTabPosition p = GetTabPosition();
  if (p != TTabPosition::tpTop && p != TTabPosition::tpBottom) Forward(m);
  m.Result = 1;
}

void TTabControlStyle::OnAdjustRect(TMessage& m) {
  // Widened before the stock conversion: the pages reach 2 pixels further
  // left, right and down and 3 further up. A rectangle wider than the
  // control is not the control's own and passes unchanged.
  auto* r = reinterpret_cast<RECT*>(m.LParam);
  if (r && r->right - r->left <= FControl->Width()) {
    const int side = FControl->ScaleValue(2);
    r->left -= side;
    r->top -= FControl->ScaleValue(3);
    r->right += side;
    r->bottom += side;
  }
  Forward(m);
}

void TTabControlStyle::OnPaint(TMessage& m) {
  const int width = FControl->Width(), height = FControl->Height();
  FBuffer.SetSize(width, height);
  bool done = GetTabStyle() == TTabStyle::tsFlatButtons ? PaintFlatButtons(FBuffer.Canvas())
                                                         : PaintTabs(FBuffer.Canvas());
  if (!done) {
    Forward(m);
    m.Result = 1;
    return;
  }
  win32::PaintDC surface(FControl->Handle());
  ui::TCanvasBinding binding(FPaintCanvas, surface.get());
  // The stock handling still runs; BeginPaint has validated the window, so it
  // paints nothing visible, and the block copy covers it anyway.
  Forward(m);
  BitBlt(FPaintCanvas.Handle(), 0, 0, width, height, FBuffer.Canvas().Handle(), 0, 0, SRCCOPY);
  m.Result = 1;
}

// ---- the control by its kind

ui::TCustomTabControl* TTabControlStyle::TabControl() const {
  return dynamic_cast<ui::TCustomTabControl*>(FControl);
}

std::string TTabControlStyle::GetTabCaption(int index) {
  if (auto* tabs = dynamic_cast<ui::TTabControl*>(FControl)) {
    if (index >= 0 && index < static_cast<int>(tabs->Tabs().size())) return tabs->Tabs()[static_cast<size_t>(index)];
    return {};
  }
  if (auto* pages = dynamic_cast<ui::TPageControl*>(FControl)) {
    for (int i = 0; i < pages->PageCount(); ++i)
      if (pages->Pages(i)->TabIndex() == index) return pages->Pages(i)->Caption();
  }
  return {};
}

bool TTabControlStyle::GetTabVisible(int index) {
  if (auto* pages = dynamic_cast<ui::TPageControl*>(FControl)) {
    for (int i = 0; i < pages->PageCount(); ++i)
      if (pages->Pages(i)->TabIndex() == index) return pages->Pages(i)->TabVisible();
  }
  return true;
}

int TTabControlStyle::GetActiveTab() {
  if (auto* tabs = TabControl()) return tabs->SelectedIndex();
  return -10;
}

int TTabControlStyle::GetTabCount() {
  if (auto* tabs = dynamic_cast<ui::TTabControl*>(FControl)) return static_cast<int>(tabs->Tabs().size());
  if (auto* pages = dynamic_cast<ui::TPageControl*>(FControl)) {
    int shown = 0;
    for (int i = 0; i < pages->PageCount(); ++i) shown += pages->Pages(i)->TabVisible() ? 1 : 0;
    return shown;
  }
  return 0;
}

ui::TFont& TTabControlStyle::GetTabFont() {
  if (auto* tabs = TabControl()) return tabs->Font();
  return FPaintCanvas.Font;
}

TTabPosition TTabControlStyle::GetTabPosition() {
  if (auto* tabs = TabControl()) return tabs->TabPosition();
  return TTabPosition::tpTop;
}

TTabStyle TTabControlStyle::GetTabStyle() {
  if (auto* tabs = TabControl()) return tabs->Style();
  return TTabStyle::tsTabs;
}

bool TTabControlStyle::ActiveTabExists() {
  int active = GetActiveTab();
  return active >= 0 && active <= GetTabCount() - 1;
}

// ---- tabs look

bool TTabControlStyle::PaintTabs(TCanvas& canvas) {
  const TTabPosition position = GetTabPosition();
  if (position != TTabPosition::tpTop && position != TTabPosition::tpBottom) return false;
  ui::TCustomTabControl* tabs = TabControl();
  auto tabRect = [tabs](int i) { return tabs ? tabs->TabRect(i) : RECT{0, 0, 0, 0}; };
  const int count = GetTabCount();
  const int active = GetActiveTab();
  const RECT c = FControl->ClientRect();

  RECT first = count > 0 ? tabRect(0) : RECT{0, 0, 0, 0};
  // Tabs at the bottom leave rows below them that nothing else paints; the
  // band reaches down to the client bottom there, so they do not show what
  // the buffer held before.
  const int bandBottom = position == TTabPosition::tpBottom ? c.bottom : first.bottom;
  // Under high contrast no picture: the strip is the system's button face.
  if (ui::HighContrast()) Fill(canvas, {c.left, c.top, c.right, bandBottom}, Shown().TabBackgroundColor);
  else canvas.StretchDraw({c.left, c.top, c.right, bandBottom}, FBackgroundImage.At(FControl->PixelsPerInch()));

  const bool activeExists = ActiveTabExists();
  int h = 0;
  if (activeExists) h = ui::RectHeight(tabRect(active));
  const RECT page = position == TTabPosition::tpTop ? RECT{c.left, c.top + h + 1, c.right, c.bottom}
                                                    : RECT{c.left, c.top, c.right, c.bottom - h - 1};

  RECT t{0, 0, 0, 0};
  for (int i = count - 1; i >= 0; --i) {
    // A single tab spans the whole width.
    t = count > 1 ? tabRect(i) : RECT{c.left, c.top, c.right, c.top + h + 2};
    if (i != active && GetTabVisible(i)) DrawTab(canvas, i, t, tkOther);
  }

  Fill(canvas, page, Shown().ActiveTabColor);
  Outline(canvas, page, Shown().TabBorderColor);

  if (count > 1) t = tabRect(active);
  // Last, over its neighbours and the page area's outline.
  if (activeExists) DrawTab(canvas, active, t, tkSelected);

  FControl->Invalidate();
  return true;
}

void TTabControlStyle::DrawTab(TCanvas& canvas, int index, const RECT& rect, TTabKind kind) {
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  // The right edge leans by v to each side of r; a single tab stands upright.
  const int w = GetTabCount() > 1 ? b - t : 0;
  const int v = w / 2;
  const TColor base = kind == tkOther ? Shown().InactiveTabColor : Shown().ActiveTabColor;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = ui::TPenStyle::psSolid;
  const bool top = GetTabPosition() == TTabPosition::tpTop;
  if (top) canvas.ClipToPolygon({{l, t}, {r - v, t}, {r + v, b}, {l, b}});
  else canvas.ClipToPolygon({{l, t}, {r + v, t}, {r - v, b}, {l, b}});
  FillGradient(canvas, {l, t, r + v, b}, base, kind);
  canvas.ResetClip();

  canvas.Pen.Color = kind == tkSelected ? Shown().TabBorderColor : Shown().InactiveTabBorderColor;
  // The bottom edge stays open.
  if (top) {
    canvas.MoveTo(l, t);
    canvas.LineTo(r - v, t);
    canvas.LineTo(r + v, b);
    canvas.MoveTo(l, b - 1);
    canvas.LineTo(l, t);
  } else {
    canvas.MoveTo(l, t);
    canvas.LineTo(r + v, t);
    canvas.LineTo(r - v, b);
    canvas.MoveTo(l, b);
    canvas.LineTo(l, t);
  }
  DrawTabCaption(canvas, index, GetTabCaption(index), rect, kind);
}

void TTabControlStyle::FillGradient(TCanvas& canvas, const RECT& rect, TColor color, TTabKind kind) {
  const int top = rect.top, bottom = rect.bottom;
  const int middle = top + (bottom - top) / 2;
  const bool tabsAtTop = GetTabPosition() == TTabPosition::tpTop;
  // Under high contrast the tab is one system colour, without a ramp.
  const bool solid = ui::HighContrast();
  canvas.Pen.Width = 1;
  canvas.Pen.Style = ui::TPenStyle::psSolid;
  for (int y = top; y <= bottom; ++y) {
    int d;
    if (solid) d = 0;
    else if (!tabsAtTop) d = RampStep(y - top, bottom - top, kRampAmplitude);
    else if (kind != tkSelected) d = RampStep(bottom - y, bottom - top, kRampAmplitude);
    else if (y <= middle) d = RampStep(middle - y, middle - top, kRampAmplitude);
    else d = RampStep(y - middle, bottom - middle, kGlowAmplitude);
    canvas.Pen.Color = Lighten(color, d);
    canvas.MoveTo(rect.left, y);
    canvas.LineTo(rect.right, y);
  }
}

void TTabControlStyle::DrawTabCaption(TCanvas& canvas, int, const std::string& text, const RECT& rect,
                                      TTabKind kind) {
  RECT r = rect;
  const int one = FControl->ScaleValue(1);
  if (kind == tkSelected) OffsetRect(&r, FControl->ScaleValue(3), 0);
  else OffsetRect(&r, FControl->ScaleValue(4), one);
  canvas.Brush.Style = ui::TBrushStyle::bsClear;
  canvas.Font.Assign(GetTabFont());
  const bool contrast = ui::HighContrast();
  if (contrast) canvas.Font.SetColor(ui::TextOn(kind == tkOther ? Shown().InactiveTabColor : Shown().ActiveTabColor));
  if (kind == tkOther) {
    OffsetRect(&r, one, one);
    if (!contrast) canvas.Font.SetColor(DarkenByShare(Shown().InactiveTabColor, kCaptionDarkening));
  }
  canvas.DrawText(text, r, kTabCaptionFormat);
}

// ---- flat-button look

RECT TTabControlStyle::FlatTabRect(int index) {
  ui::TCustomTabControl* tabs = TabControl();
  RECT t = tabs ? tabs->TabRect(index) : RECT{0, 0, 0, 0};
  auto* tabControl = dynamic_cast<ui::TTabControl*>(FControl);
  if (tabControl && !tabControl->MultiLine()) {
    // Single-row buttons fill the client height.
    RECT c = FControl->ClientRect();
    t.top = c.top;
    t.bottom = c.bottom - 1;
  }
  return t;
}

bool TTabControlStyle::PaintFlatButtons(TCanvas& canvas) {
  const TTabPosition position = GetTabPosition();
  if (position != TTabPosition::tpTop && position != TTabPosition::tpBottom) return false;
  ui::TCustomTabControl* tabs = TabControl();
  if (tabs) {
    tabs->SetCursor(ui::crHandPoint);
    tabs->SetHotTrack(true);
  }
  const RECT c = FControl->ClientRect();
  Fill(canvas, c, Shown().TabBackgroundColor);
  Outline(canvas, c, Shown().TabBorderColor);

  const int count = GetTabCount();
  const int active = GetActiveTab();
  const bool activeExists = ActiveTabExists();
  int h = 0;
  if (activeExists && tabs) h = ui::RectHeight(tabs->TabRect(active));
  const RECT page = position == TTabPosition::tpTop ? RECT{c.left, c.top + h + 1, c.right, c.bottom}
                                                    : RECT{c.left, c.top, c.right, c.bottom - h - 1};
  if (dynamic_cast<ui::TPageControl*>(FControl)) {
    Fill(canvas, page, Shown().ActiveTabColor);
    Outline(canvas, page, Shown().TabBorderColor);
  }

  RECT t{0, 0, 0, 0};
  for (int i = count - 1; i >= 0; --i) {
    t = FlatTabRect(i);
    if (i != active && GetTabVisible(i)) DrawFlatTab(canvas, i, t, tkOther);
  }
  if (count > 1) t = FlatTabRect(active);
  if (activeExists) DrawFlatTab(canvas, active, t, tkSelected);

  FControl->Invalidate();
  return true;
}

void TTabControlStyle::DrawFlatTab(TCanvas& canvas, int index, const RECT& rect, TTabKind kind) {
  RECT r = rect;
  r.right += FControl->ScaleValue(10);
  // Under high contrast the selected button is the system's highlight.
  const ui::TColor selected = ui::HighContrast() ? ui::clHighlight : ui::clWhite;
  canvas.ClipToRect(r);
  Fill(canvas, r, kind == tkOther ? Shown().TabBackgroundColor : selected);
  canvas.ResetClip();

  canvas.Pen.Color = Shown().TabBorderColor;
  canvas.Pen.Width = 1;
  canvas.Pen.Style = ui::TPenStyle::psSolid;
  const int q = (r.bottom - r.top) / 4;
  // No bottom edge; the first button has no left separator.
  canvas.MoveTo(r.left, r.top);
  canvas.LineTo(r.right, r.top);
  canvas.MoveTo(r.right, r.top + q);
  canvas.LineTo(r.right, r.bottom - q);
  if (index != 0) {
    canvas.MoveTo(r.left, r.bottom - q);
    canvas.LineTo(r.left, r.top + q);
  }
  DrawFlatTabCaption(canvas, index, GetTabCaption(index), r, kind);
}

void TTabControlStyle::DrawFlatTabCaption(TCanvas& canvas, int index, const std::string& text, const RECT& rect,
                                          TTabKind kind) {
  RECT r = rect;
  OffsetRect(&r, 0, FControl->ScaleValue(2));
  canvas.Brush.Style = ui::TBrushStyle::bsClear;
  canvas.Font.Assign(GetTabFont());
  POINT cursor{0, 0};
  GetCursorPos(&cursor);
  POINT p = FControl->ScreenToClient(cursor);
  ui::TCustomTabControl* tabs = TabControl();
  if (tabs && tabs->IndexOfTabAt(p.x, p.y) == index) canvas.Font.SetStyle(canvas.Font.Style() | ui::fsBold);
  if (ui::HighContrast()) canvas.Font.SetColor(kind == tkOther ? ui::TextOn(Shown().TabBackgroundColor) : ui::clHighlightText);
  else if (kind != tkOther) canvas.Font.SetColor(ui::clBlue);
  canvas.DrawText(text, r, kFlatCaptionFormat);
}

// ---- height fit

void TTabControlStyle::FitHeightOnResize(ui::TObject* sender) {
  auto* tabs = dynamic_cast<ui::TTabControl*>(FControl);
  if (tabs && !tabs->Tabs().empty()) {
    const int h0 = ui::RectHeight(tabs->TabRect(0));
    tabs->SetHeight((h0 + FControl->ScaleValue(3)) * tabs->RowCount());
  }
  FOldOnResize.Forward(sender);
}

TTabControlStyle* ApplyTabControlStyle(ui::TWinControl* control, const TTabControlStyleColors& colors) {
  auto* style = new TTabControlStyle(control->Owner(), control);
  style->SetColors(colors);
  return style;
}

}  // namespace styles
