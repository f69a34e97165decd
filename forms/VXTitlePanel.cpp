#include "forms/VXTitlePanel.h"

#include "platform/ui/HighContrast.h"

namespace forms {

using namespace ui;

namespace {

// 获取操作和字段说明。 / 操作方法：点击“?”，将鼠标移 / 到操作或字段，系统显示相关说明。
const char kHelpHint[] =
    "\xBB\xF1\xC8\xA1\xB2\xD9\xD7\xF7\xBA\xCD\xD7\xD6\xB6\xCE\xCB\xB5\xC3\xF7\xA1\xA3"
    "\r\n"
    "\xB2\xD9\xD7\xF7\xB7\xBD\xB7\xA8\xA3\xBA\xB5\xE3\xBB\xF7\xA1\xB0?\xA1\xB1\xA3\xAC\xBD\xAB\xCA\xF3\xB1\xEA\xD2\xC6"
    "\r\n"
    "\xB5\xBD\xB2\xD9\xD7\xF7\xBB\xF2\xD7\xD6\xB6\xCE\xA3\xAC\xCF\xB5\xCD\xB3\xCF\xD4\xCA\xBE\xCF\xE0\xB9\xD8\xCB\xB5"
    "\xC3\xF7\xA1\xA3";


// Edges count as inside: a point on the right or bottom edge is on the control.
bool OnBounds(const TControl* c, int x, int y) {
  return c->Left() <= x && x <= c->Left() + c->Width() && c->Top() <= y && y <= c->Top() + c->Height();
}

// What a screen reader calls a caption button: what its glyph shows. The
// button paints the bar's picture over its face, so the caption never shows.
const char* ButtonName(int glyph) {
  switch (glyph) {
    case TTitlePanel::kCloseGlyph: return "\xB9\xD8\xB1\xD5";             // 关闭
    case TTitlePanel::kMaxGlyph: return "\xD7\xEE\xB4\xF3\xBB\xAF";      // 最大化
    case TTitlePanel::kMinGlyph: return "\xD7\xEE\xD0\xA1\xBB\xAF";      // 最小化
    case TTitlePanel::kRestoreGlyph: return "\xBB\xB9\xD4\xAD";           // 还原
    case TTitlePanel::kHelpGlyph: return "\xB0\xEF\xD6\xFA";              // 帮助
    default: return "\xB8\xFC\xB6\xE0";                                 // 更多
  }
}

}  // namespace

void LoadGlyph(TBitmap& glyph, int id, int ppi) {
  TBitmap temporary;
  temporary.LoadFromResourceID(MainInstance(), id, ppi);
  glyph.Assign(temporary);
}

// ---- TSpeedButtonEx

void TSpeedButtonEx::SetGlyphResource(int id) {
  LoadGlyph(Glyph(), id, PixelsPerInch());
  if (id != glyphResource_) SetCaption(ButtonName(id));
  glyphResource_ = id;
  Invalidate();
}

void TSpeedButtonEx::ChangeScale(int ppi) {
  const bool otherSet = ResourceSetFor(ppi) != ResourceSetFor(PixelsPerInch());
  TSpeedButton::ChangeScale(ppi);
  if (otherSet && glyphResource_) SetGlyphResource(glyphResource_);
}

void TSpeedButtonEx::Paint() {
  if (HighContrast()) return PaintInContrast();
  TSpeedButton::Paint();
  // Described with the canvas locked around it; on the one GUI thread there is
  // nothing to lock against.
  // The picture covers the stock face: no frame, no hover, no pressed look.
  if (FBackImage && !FBackImage->Picture().Empty()) Canvas().StretchDraw(ClientRect(), FBackImage->Picture());
  if (Enabled() && !Glyph().Empty()) {
    RECT r = ClientRect();
    Canvas().Draw((RectWidth(r) - Glyph().Width()) / 2, (RectHeight(r) - Glyph().Height()) / 2, Glyph());
  }
}

// The bar's colour covers the stock face, as the picture does otherwise; the
// glyph's white shows in the bar's text colour.
void TSpeedButtonEx::PaintInContrast() {
  TCanvas& c = Canvas();
  const RECT r = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = Parent() ? Parent()->ShownColor() : clHighlight;
  c.FillRect(r);
  if (!Enabled() || Glyph().Empty()) return;
  const int x = (RectWidth(r) - Glyph().Width()) / 2, y = (RectHeight(r) - Glyph().Height()) / 2;
  c.DrawInk({x, y, x + Glyph().Width(), y + Glyph().Height()}, Glyph(), ContrastText(), [](COLORREF p) {
    return GetRValue(p) >= 224 && GetGValue(p) >= 224 && GetBValue(p) >= 224;
  });
}

// ---- TTitlePanel

TTitlePanel::TTitlePanel(TComponent* owner) : TPanel(owner) {
  SetAlign(TAlign::alTop);
  DoubleBuffered = true;

  FBackImage = new TImage(this);
  FBackImage->SetParent(this);
  FBackImage->SetAlign(TAlign::alClient);
  FBackImage->Stretch = true;
  FBackImage->SetVisible(true);
  LoadBackground();

  FTitleLabel = new TLabel(this);
  FTitleLabel->SetParent(this);
  FTitleLabel->SetAlign(TAlign::alClient);
  FTitleLabel->SetTransparent(true);
  FTitleLabel->SetAlignment(TAlignment::taCenter);
  FTitleLabel->SetLayout(TTextLayout::tlCenter);

  FAltTitleLabel = new TLabel(this);
  FAltTitleLabel->SetParent(this);
  FAltTitleLabel->SetAlign(TAlign::alClient);
  FAltTitleLabel->SetTransparent(true);
  FAltTitleLabel->SetAlignment(TAlignment::taLeftJustify);
  FAltTitleLabel->SetLayout(TTextLayout::tlCenter);

  SetHeight(22);
  SetBevelOuter(TBevelCut::bvNone);
  Font().SetColor(clWhite);
  Font().SetStyle(Font().Style() | fsBold);
  Font().SetName(kSongTi);
  Font().SetSize(9);
  Alignment = TAlignment::taLeftJustify;

  // Each button is laid out as it is added, at the right end of those before
  // it: from the right they stand close, maximise, minimise, help, extra, and
  // the ones UpdateButtons hides keep their places there.
  FExtraButton = MakeButton(true, kExtraGlyph, &TTitlePanel::ExtraButtonClick);
  FhelpButton = MakeButton(true, kHelpGlyph, &TTitlePanel::HelpButtonClick);
  FhelpButton->Hint = kHelpHint;
  FhelpButton->ShowHint = true;
  FhelpButton->SetName("FhelpButton");
  FMinButton = MakeButton(false, kMinGlyph, &TTitlePanel::MinButtonClick);
  FMaxButton = MakeButton(false, kRestoreGlyph, &TTitlePanel::RestoreButtonClick);
  FCloseButton = MakeButton(true, kCloseGlyph, &TTitlePanel::CloseButtonClick);

  UpdateButtons();

  FAppEvents = new TApplicationEvents(this);
  FAppEvents->OnShowHint = [this](std::string& s, bool& can, THintInfo& info) { AppShowHint(s, can, info); };
}

// The gradient of the bar's set for its scale, with its dark line along the
// bottom edge, two pixels as designed.
void TTitlePanel::LoadBackground() {
  TBitmap& pic = FBackImage->Picture();
  pic.LoadFromResourceName(MainInstance(), "FORMTITILEBITMAP", PixelsPerInch());
  TCanvas& c = pic.Canvas();
  c.Pen.Color = RGB(74, 89, 148);
  c.Pen.Width = ScaleLine(2, PixelsPerInch());
  c.MoveTo(0, pic.Height() - 1);
  c.LineTo(pic.Width(), pic.Height() - 1);
  FBackImage->Repaint();
}

TColor TTitlePanel::ShownColor() const { return HighContrast() ? clHighlight : TPanel::ShownColor(); }

void TTitlePanel::ChangeScale(int ppi) {
  const bool rescaled = ppi != PixelsPerInch();
  TPanel::ChangeScale(ppi);
  if (rescaled) LoadBackground();
  PlaceButtons();
}

TSpeedButtonEx* TTitlePanel::MakeButton(bool enabled, int glyph, void (TTitlePanel::*click)(TObject*)) {
  auto* b = new TSpeedButtonEx(this);
  b->SetEnabled(enabled);
  b->SetGlyphResource(glyph);
  b->OnClick = [this, click](TObject* sender) { (this->*click)(sender); };
  b->SetBounds(0, 0, 17, 16);
  b->SetAlign(TAlign::alRight);
  b->Flat = true;
  b->SetParent(this);
  b->FBackImage = FBackImage;
  return b;
}

void TTitlePanel::SetTitle(const std::string& title) {
  FTitle = title;
  FTitleLabel->Font().SetSize(Font().Size());
  FTitleLabel->Font().SetColor(clWindow);
  FTitleLabel->SetAlignment(TAlignment::taLeftJustify);
  FTitleLabel->SetCaption(FTitle);
}

void TTitlePanel::SetAltTitle(const std::string& title) {
  FAltTitle = title;
  FAltTitleLabel->SetCaption(FAltTitle);
  FAltTitleLabel->SetAutoSize(true);
}

void TTitlePanel::SetMaxGlyph(int glyph) {
  FMaxButton->SetGlyphResource(glyph);
  maxGlyph_ = glyph;
}

void TTitlePanel::UpdateButtons() {
  auto* form = dynamic_cast<TForm*>(Owner());
  if (!form) return;
  TBorderIcons icons = form->BorderIcons();
  auto set = [](TControl* b, bool on) {
    b->SetEnabled(on);
    b->SetVisible(on);
  };
  DisableAlign();
  set(FMinButton, (icons & biMinimize) != 0);
  set(FMaxButton, (icons & biMaximize) != 0);
  set(FhelpButton, (icons & biHelp) != 0);
  set(FExtraButton, FShowExtraButton);
  PlaceButtons();
  EnableAlign();
  if (form->WindowState() == TWindowState::wsMaximized) {
    SetMaxGlyph(kRestoreGlyph);
    FMaxButton->OnClick = [this](TObject* s) { RestoreButtonClick(s); };
  } else if (form->WindowState() == TWindowState::wsNormal) {
    SetMaxGlyph(kMaxGlyph);
    FMaxButton->OnClick = [this](TObject* s) { MaxButtonClick(s); };
  }
}

// The layout keeps right-docked controls in the order of their right edges.
// Each button gets the place it has when all five show, so the ones shown
// stand in the fixed order whichever were shown before, and the hidden ones
// sit at the right end of the bar, where the hit test counts them.
void TTitlePanel::PlaceButtons() {
  int right = AlignRect().right;
  for (TSpeedButtonEx* b : {FCloseButton, FMaxButton, FMinButton, FhelpButton, FExtraButton}) {
    b->SetBounds(right - b->Width(), b->Top(), b->Width(), b->Height());
    right -= b->Width();
  }
}

void TTitlePanel::PostToParent(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (Parent()) PostMessageW(Parent()->Handle(), msg, wParam, lParam);
}

void TTitlePanel::CloseButtonClick(TObject*) {
  if (auto* form = dynamic_cast<TCustomForm*>(Parent())) form->Close();
}

void TTitlePanel::MaxButtonClick(TObject*) { PostToParent(WM_SYSCOMMAND, SC_MAXIMIZE, -1); }
void TTitlePanel::MinButtonClick(TObject*) { PostToParent(WM_SYSCOMMAND, SC_MINIMIZE, -1); }
void TTitlePanel::RestoreButtonClick(TObject*) { PostToParent(WM_SYSCOMMAND, SC_RESTORE, -1); }

void TTitlePanel::ExtraButtonClick(TObject* sender) {
  if (OnExtraButtonClick) OnExtraButtonClick(sender);
}

void TTitlePanel::HelpButtonClick(TObject* sender) {
  if (OnHelpClick) OnHelpClick(sender);
}

void TTitlePanel::AppShowHint(std::string&, bool& canShow, THintInfo& hintInfo) {
  if (!FhelpButton || !FhelpButton->Parent()) return;
  if (hintInfo.HintControl != FhelpButton || !FhelpButton->Parent()->Visible()) return;
  RECT r = FhelpButton->ClientRect();
  hintInfo.HintPos = FhelpButton->ClientToScreen({r.left, r.bottom});
  hintInfo.ReshowTimeout = 1000;
  hintInfo.HideTimeout = 1002;
  canShow = true;
}

void TTitlePanel::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_NCHITTEST: return OnNcHitTest(m);
    case WM_SYSCOMMAND: return OnSysCommand(m);
    case CM_PARENTFONTCHANGED: return OnParentFontChanged(m);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
      // Presses on the bar are the form's: it moves the window.
      return PostToParent(m.Msg, m.WParam, m.LParam);
    default: return TPanel::WndProc(m);
  }
}

void TTitlePanel::OnNcHitTest(TMessage& m) {
  POINT p = ScreenToClient({LParamX(m.LParam), LParamY(m.LParam)});
  // Hidden buttons count too.
  for (TControl* b : {FCloseButton, FMinButton, FMaxButton, FExtraButton, FhelpButton}) {
    if (OnBounds(b, p.x, p.y)) {
      TPanel::WndProc(m);
      return;
    }
  }
  m.Result = HTCAPTION;
}

void TTitlePanel::OnSysCommand(TMessage& m) {
  Perform(WM_NCPAINT, 0, 0);
  TPanel::WndProc(m);
}

void TTitlePanel::OnParentFontChanged(TMessage& m) {
  // Only the size follows the parent: name, colour and style stay the bar's.
  m.Result = 0;
  if (!FTitleLabel) return;
  if (m.WParam != 0) {
    Font().SetSize(reinterpret_cast<TFont*>(m.LParam)->Size());
  } else if (dynamic_cast<TForm*>(Parent()) || dynamic_cast<TPanel*>(Parent())) {
    Font().SetSize(Parent()->Font().Size());
  }
  FTitleLabel->Font().SetSize(Font().Size());
}

}  // namespace forms
