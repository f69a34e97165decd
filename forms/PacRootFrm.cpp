#include "forms/PacRootFrm.h"

#include <algorithm>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/HighContrast.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabSet.h"
#include "styles/VXButtonStyle.h"
#include "styles/VXTabControlStyle.h"
#include "styles/VXTabSetStyle.h"

namespace forms {

using namespace ui;

namespace {

std::function<int()>& ColorDepthReader() {
  static std::function<int()> reader;
  return reader;
}

const TFormDesign kRootDesign = {
    {
        {"Left", "190"},
        {"Top", "205"},
        {"Width", "696"},
        {"Height", "465"},
        {"Caption", "PacRootForm"},
        {"Color", "clBtnFace"},
        {"Font.Charset", "ANSI_CHARSET"},
        {"Font.Color", "clWindowText"},
        {"Font.Height", "-12"},
        {"Font.Name", kSongTi},
        {"Font.Style", "[]"},
        {"OldCreateOrder", "False"},
        {"OnShow", "FormShow"},
        {"PixelsPerInch", "96"},
        {"TextHeight", "12"},
    },
    {},
};

}  // namespace

int GetColorDepth() {
  if (ColorDepthReader()) return ColorDepthReader()();
  DEVMODEW mode{};
  mode.dmSize = sizeof(mode);
  if (EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode)) return static_cast<int>(mode.dmBitsPerPel);
  // No display mode to be had (a session without a display driver): ask the
  // screen itself, and count a screen that cannot say as a normal one, so the
  // frame keeps the program's usual colour.
  win32::WindowDC screen(nullptr, win32::WindowDC::Client);
  int bits = screen.get() ? GetDeviceCaps(screen.get(), BITSPIXEL) * GetDeviceCaps(screen.get(), PLANES) : 0;
  return bits > 0 ? bits : 32;
}

void SetColorDepthReader(std::function<int()> reader) { ColorDepthReader() = std::move(reader); }

TLicenseRootForm::TLicenseRootForm(TComponent* owner) : TForm(owner) {}

TLicenseRootForm::~TLicenseRootForm() { FSkinnedComponents.reset(); }

void TLicenseRootForm::Create() {
  FSkinnedComponents = std::make_unique<std::vector<TComponent*>>();
  // The inherited construction loads the designs; a creation handler of the
  // old creation order runs in it, before the title panel exists.
  TForm::Create();
  FTitlePanel = new TTitlePanel(this);
  FTitlePanel->SetTitle(" " + Caption());
  if (BorderStyle() != TBorderStyle::bsNone) FTitlePanel->SetParent(this);
  else FTitlePanel->SetVisible(false);
  FFrameWidth = 1;
}

void TLicenseRootForm::LoadDesigns() {
  TForm::LoadDesigns();
  LoadDesign(kRootDesign);
}

void TLicenseRootForm::PublishMethods(TMethodTable& t) {
  TForm::PublishMethods(t);
  t.Notify["FormShow"] = [this](TObject* sender) { FormShow(sender); };
}

void TLicenseRootForm::FormShow(TObject*) {
  FLowColor = GetColorDepth() < 16;
  SetColor(clWindow);
  SkinComponents(this);
  FTitlePanel->UpdateButtons();
}

// Each component the form owns is handled once in the form's life: rich edits
// and labels take their parent's font (labels also size to their text), push
// buttons get the button style, tab sets the tab set style, tab and page
// controls the tab control style. A tab control holds no pages and serves as
// a strip of buttons, so it also takes the flat-button look; a page control
// keeps the tabs look over its pages. Components owned by a control (the
// title panel's parts) are not visited; Tag -1 exempts a component.
void TLicenseRootForm::SkinComponents(TComponent* component) {
  const int count = component->ComponentCount();
  for (int i = 0; i < count; ++i) {
    TComponent* c = component->Components(i);
    if (c->Tag() == -1) continue;
    if (std::find(FSkinnedComponents->begin(), FSkinnedComponents->end(), c) != FSkinnedComponents->end()) continue;
    FSkinnedComponents->push_back(c);
    if (auto* edit = dynamic_cast<TRichEdit*>(c)) {
      edit->SetParentFont(true);
      edit->ImeName.clear();
    } else if (dynamic_cast<TPanel*>(c)) {
      // Panels keep their look; the title panel is one.
    } else if (auto* label = dynamic_cast<TLabel*>(c)) {
      label->SetAutoSize(true);
      label->SetParentFont(true);
    } else if (auto* button = dynamic_cast<TButton*>(c)) {
      styles::ApplyButtonStyle(button, styles::kDefaultButtonColors);
    } else if (auto* tabSet = dynamic_cast<TTabSet*>(c)) {
      styles::ApplyTabSetStyle(tabSet, styles::kDefaultTabSetColors);
    } else if (auto* tabs = dynamic_cast<TTabControl*>(c)) {
      styles::ApplyTabControlStyle(tabs, styles::kDefaultTabControlColors);
      tabs->SetStyle(TTabStyle::tsFlatButtons);
    } else if (auto* pages = dynamic_cast<TPageControl*>(c)) {
      styles::ApplyTabControlStyle(pages, styles::kDefaultTabControlColors);
    }
  }
}

void TLicenseRootForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_SETTEXT: return OnSetText(m);
    case WM_SETCURSOR: return OnSetCursor(m);
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(m);
    case WM_NCCALCSIZE: return OnNcCalcSize(m);
    case WM_NCHITTEST: return OnNcHitTest(m);
    case WM_NCPAINT: return OnNcPaint(m);
    case WM_NCACTIVATE: return OnNcActivate(m);
    case WM_NCLBUTTONDOWN: return OnNcLButtonDown(m);
    case WM_SYSCOMMAND: return OnSysCommand(m);
    default: return TForm::WndProc(m);
  }
}

void TLicenseRootForm::RepaintFrameAndPanel() {
  Perform(WM_NCPAINT, 0, 0);
  if (FTitlePanel) FTitlePanel->Repaint();
}

void TLicenseRootForm::OnSetText(TMessage& m) {
  TForm::WndProc(m);
  if (!FTitlePanel) return;
  // A null text is taken as an empty one: the bar then shows the single space.
  const char* text = m.LParam ? reinterpret_cast<const char*>(m.LParam) : "";
  std::string title(text, std::min<size_t>(std::char_traits<char>::length(text), 255));
  FTitlePanel->SetTitle(" " + title);
}

void TLicenseRootForm::OnSetCursor(TMessage& m) {
  TForm::WndProc(m);
  int hit = static_cast<short>(LOWORD(m.LParam));
  if (hit != HTCLIENT && hit != HTCAPTION) RepaintFrameAndPanel();
}

void TLicenseRootForm::OnWindowPosChanged(TMessage& m) {
  TForm::WndProc(m);
  if (FTitlePanel) FTitlePanel->SetVisible(BorderStyle() != TBorderStyle::bsNone && Parent() == nullptr);
}

void TLicenseRootForm::OnNcCalcSize(TMessage& m) {
  switch (BorderStyle()) {
    case TBorderStyle::bsNone: FFrameWidth = 0; break;
    case TBorderStyle::bsSizeable:
    case TBorderStyle::bsSizeToolWin: FFrameWidth = ScaleLine(4, PixelsPerInch()); break;
    default: FFrameWidth = ScaleLine(2, PixelsPerInch()); break;
  }
  // Both forms of the message start with the rectangle that becomes the client area.
  auto* r = reinterpret_cast<RECT*>(m.LParam);
  r->left += FFrameWidth;
  r->top += FFrameWidth;
  r->right -= FFrameWidth;
  r->bottom -= FFrameWidth;
  m.Result = 0;
}

void TLicenseRootForm::OnNcHitTest(TMessage& m) {
  if (BorderStyle() == TBorderStyle::bsNone) return TForm::WndProc(m);
  POINT p = ScreenToClient({LParamX(m.LParam), LParamY(m.LParam)});
  // The panel's size counts whether it is shown or not; both edges inclusive.
  if (0 <= p.x && p.x <= FTitlePanel->ClientWidth() && 0 <= p.y && p.y <= FTitlePanel->ClientHeight()) {
    m.Result = HTCAPTION;
    return;
  }
  TForm::WndProc(m);
}

void TLicenseRootForm::OnNcPaint(TMessage& m) {
  // The update region that comes with the message is not used: the whole ring is painted.
  m.Result = 0;
  if (!HandleAllocated()) return;
  win32::WindowDC dc(Handle());
  if (dc.get()) PaintFrame(dc.get());
}

void TLicenseRootForm::PaintFrame(HDC dc) {
  RECT window{};
  GetWindowRect(Handle(), &window);
  OffsetRect(&window, -window.left, -window.top);
  RECT client = ClientRect();
  OffsetRect(&client, FFrameWidth, FFrameWidth);
  win32::SavedDC saved(dc);
  IntersectClipRect(dc, window.left, window.top, window.right, window.bottom);
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  // Under high contrast the frame is of one piece with the caption bar, in
  // the system's highlight.
  const COLORREF color = HighContrast() ? ColorToRGB(clHighlight) : FLowColor ? kLowColorFrame : kFrameColor;
  win32::Brush brush(CreateSolidBrush(color));
  FillRect(dc, &window, brush.get());
}

void TLicenseRootForm::OnNcActivate(TMessage& m) {
  DefaultHandler(m);
  RepaintFrameAndPanel();
}

void TLicenseRootForm::OnNcLButtonDown(TMessage& m) {
  TForm::WndProc(m);
  RepaintFrameAndPanel();
}

void TLicenseRootForm::OnSysCommand(TMessage& m) {
  RepaintFrameAndPanel();
  TForm::WndProc(m);
  FTitlePanel->UpdateButtons();
}

}  // namespace forms
