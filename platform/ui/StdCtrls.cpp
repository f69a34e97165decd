/*
 * Implements the layer's standard controls: panels, labels, images, shapes and speed buttons paint
 * themselves, while buttons and rich edits wrap window classes of the system. The setters store a
 * value and then lay out or repaint as it requires. The property functions translate a name and a
 * value given as text into those setters and fields, and return false for a name they do not know.
 * Window styles are put together in CreateParams from the fields as they stand when the window is
 * made. Labels, images and shapes ask for high contrast while painting, so they follow a change of
 * theme at the next paint.
 */
#include "platform/ui/StdCtrls.h"

#include <commctrl.h>
#include <oleacc.h>
#include <richedit.h>

#include <algorithm>

#include "platform/text/Wide.h"
#include "platform/ui/Accessible.h"
#include "platform/ui/Design.h"
#include "platform/ui/Forms.h"
#include "platform/ui/HighContrast.h"

namespace ui {

using text936::Cp936ToWide;
using text936::WideToCp936;

// ---- TPanel

TPanel::TPanel(TComponent* owner) : TCustomControl(owner) { StoreBounds(0, 0, 185, 41); }

void TPanel::SetBevelOuter(TBevelCut b) {
  if (b == bevelOuter_) return;
  bevelOuter_ = b;
  // The bevel decides the size of AlignRect, so aligned children are placed again before the
  // repaint.
  Realign();
  Invalidate();
}

void TPanel::WndProc(TMessage& m) {
  // Only a nonzero answer ends the message here; otherwise the base class handles it like any
  // other.
  if (m.Msg == WM_GETOBJECT && (m.Result = AnswerGetObject(this, m.WParam, m.LParam)) != 0) return;
  TCustomControl::WndProc(m);
}

void TPanel::CreateParams(TCreateParams& p) {
  TCustomControl::CreateParams(p);
  // Lets the system's dialog navigation, such as the Tab key, go into the panel's children.
  p.ExStyle |= WS_EX_CONTROLPARENT;
}

// Keeps aligned children off the one-pixel edge that Paint draws: a bevelled panel of 185 x 41
// gives them (1, 1) to (184, 40).
RECT TPanel::AlignRect() {
  RECT r = ClientRect();
  if (bevelOuter_ != TBevelCut::bvNone) InflateRect(&r, -1, -1);
  return r;
}

void TPanel::Paint() {
  TCanvas& c = Canvas();
  RECT r = ClientRect();
  c.Brush.Style = TBrushStyle::bsSolid;
  c.Brush.Color = ShownColor();
  c.FillRect(r);
  if (bevelOuter_ != TBevelCut::bvNone)
    DrawEdge(c.Handle(), &r, bevelOuter_ == TBevelCut::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  if (!Caption().empty()) {
    RECT t = r;
    InflateRect(&t, -2, -2);
    UINT align = Alignment == TAlignment::taLeftJustify ? DT_LEFT
                 : Alignment == TAlignment::taRightJustify ? DT_RIGHT
                                                           : DT_CENTER;
    c.Font.Assign(Font());
    // The text colour is chosen to match the background just filled, so the two form a system
    // pair.
    if (HighContrast()) c.Font.SetColor(TextOn(ShownColor()));
    c.Brush.Style = TBrushStyle::bsClear;
    c.DrawText(Caption(), t, DT_SINGLELINE | DT_VCENTER | align);
  }
}

bool SetPanelProperty(TPanel* p, const std::string& n, const std::string& v) {
  using namespace design;
  if (n == "BevelOuter")
    p->SetBevelOuter(ToEnum<TBevelCut>(v, {{"bvNone", TBevelCut::bvNone}, {"bvLowered", TBevelCut::bvLowered},
                                           {"bvRaised", TBevelCut::bvRaised}}));
  else if (n == "Alignment") p->Alignment = ToAlignment(v);
  else return false;
  return true;
}

// ---- TLabel

TLabel::TLabel(TComponent* owner) : TGraphicControl(owner) { StoreBounds(0, 0, 65, 17); }

// Measuring and drawing both take their format from here, so a text wraps the same way when it is
// sized and when it is painted.
UINT TLabel::TextFormat() const {
  UINT f = DT_EXPANDTABS;
  f |= wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE;
  if (alignment_ == TAlignment::taCenter) f |= DT_CENTER;
  if (alignment_ == TAlignment::taRightJustify) f |= DT_RIGHT;
  return f;
}

// Fits the label to its text, with the top-left corner fixed. A wrapped label keeps its width and
// changes only its height; an unwrapped one starts from width 0 and takes the width DT_CALCRECT
// finds.
void TLabel::AdjustBounds() {
  if (!autoSize_ || Destroying()) return;
  RECT r{0, 0, wordWrap_ ? Width() : 0, 0};
  // An empty text would measure no height; a space keeps the label one line high.
  std::string text = Caption().empty() ? std::string(" ") : Caption();
  {
    TCanvas measure;
    win32::WindowDC screen(nullptr, win32::WindowDC::Client);
    TCanvasBinding binding(measure, screen.get());
    measure.Font.Assign(Font());
    measure.DrawText(text, r, TextFormat() | DT_CALCRECT);
  }
  SetBounds(Left(), Top(), wordWrap_ ? Width() : RectWidth(r), RectHeight(r));
}

void TLabel::SetAutoSize(bool v) {
  autoSize_ = v;
  AdjustBounds();
}

void TLabel::ChangeScale(int ppi) {
  TGraphicControl::ChangeScale(ppi);
  // Text does not grow exactly in step with the scale, so the scaled bounds are replaced by
  // measured ones.
  AdjustBounds();
}

void TLabel::SetTransparent(bool v) {
  transparent_ = v;
  Invalidate();
}

void TLabel::SetWordWrap(bool v) {
  wordWrap_ = v;
  AdjustBounds();
  // Needed by itself: with AutoSize off, AdjustBounds does nothing, yet the text must be drawn
  // anew.
  Invalidate();
}

void TLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout l) {
  layout_ = l;
  Invalidate();
}

void TLabel::FontChanged() {
  TGraphicControl::FontChanged();
  AdjustBounds();
}

// A reader hears a new text where it shows, as the run's status line changes.
void TLabel::TextChanged() {
  AdjustBounds();
  Invalidate();
  NotifyNameChange(this);
}

LONG TLabel::AccessibleRole() const { return ROLE_SYSTEM_STATICTEXT; }

void TLabel::Paint() {
  TCanvas& c = Canvas();
  RECT r = ClientRect();
  if (!transparent_) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = ShownColor();
    c.FillRect(r);
  }
  c.Brush.Style = TBrushStyle::bsClear;
  c.Font.Assign(Font());
  // Under high contrast the designed colour gives way to the text colour of
  // what the label stands on, the status line's red included.
  if (HighContrast()) c.Font.SetColor(transparent_ ? ContrastText() : TextOn(ShownColor()));
  // Comes after the high-contrast choice, so a disabled label is grey in either case.
  if (!Enabled()) c.Font.SetColor(clGrayText);
  // DrawText aligns vertically only for single lines, so the text is measured and moved down here.
  // In a label 41 high, a text 17 high leaves 24: the centre layout starts at 12, the bottom one
  // at 24. A text higher than the label gives a negative offset and starts above it.
  if (layout_ != TTextLayout::tlTop) {
    RECT calc = r;
    c.DrawText(Caption(), calc, TextFormat() | DT_CALCRECT);
    int offset = RectHeight(r) - RectHeight(calc);
    if (layout_ == TTextLayout::tlCenter) offset /= 2;
    r.top += offset;
  }
  c.DrawText(Caption(), r, TextFormat());
}

bool SetLabelProperty(TLabel* l, const std::string& n, const std::string& v) {
  using namespace design;
  if (n == "AutoSize") l->SetAutoSize(ToBool(v));
  else if (n == "Transparent") l->SetTransparent(ToBool(v));
  else if (n == "WordWrap") l->SetWordWrap(ToBool(v));
  else if (n == "Alignment") l->SetAlignment(ToAlignment(v));
  else if (n == "Layout")
    l->SetLayout(ToEnum<TTextLayout>(v, {{"tlTop", TTextLayout::tlTop}, {"tlCenter", TTextLayout::tlCenter},
                                         {"tlBottom", TTextLayout::tlBottom}}));
  else return false;
  return true;
}

// ---- TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner) { StoreBounds(0, 0, 105, 105); }

void TImage::LoadPicture(const std::string& resource) {
  design::LoadBitmap(picture_, resource, PixelsPerInch());
  // Kept so that ChangeScale can load the same picture again from another resource set.
  pictureResource_ = resource;
  Invalidate();
}

void TImage::ChangeScale(int ppi) {
  // Compared before the base class takes over the new scale, while PixelsPerInch still gives the
  // old one; the reload below comes after it, so that LoadPicture uses the new one.
  const bool otherSet = ResourceSetFor(ppi) != ResourceSetFor(PixelsPerInch());
  TGraphicControl::ChangeScale(ppi);
  if (otherSet && !pictureResource_.empty()) LoadPicture(pictureResource_);
}

// Without Stretch the picture keeps its own size. One larger than the control is centred with a
// negative origin: 125 wide in 105 starts at -10, so both sides are cut alike.
RECT TImage::PictureRect() {
  if (Stretch) return ClientRect();
  int x = Center ? (Width() - picture_.Width()) / 2 : 0;
  int y = Center ? (Height() - picture_.Height()) / 2 : 0;
  return {x, y, x + picture_.Width(), y + picture_.Height()};
}

void TImage::Paint() {
  if (picture_.Empty()) return;
  if (HighContrast()) return PaintInk();
  Canvas().StretchDraw(PictureRect(), picture_);
}

namespace {

// Weighted brightness in whole numbers: the weights add up to 1000, hence the limit of 128 * 1000.
// Pure red gives 76245 and is dark; pure green gives 149685 and is not.
bool Dark(COLORREF c) { return GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 < 128 * 1000; }

}  // namespace

// Under high contrast an image that fills its parent is a background, and
// what stands on it goes on the parent's system colour alone. Any other
// picture (a kind picture, a word drawn as a picture, a line) shows as ink of
// the system's text colour on its parent's: its pixels of the other
// brightness than its paper (the top-left pixel), or, in a faint picture
// that has none, every pixel unlike its paper.
void TImage::PaintInk() {
  if (Align() == TAlign::alClient) return;
  const std::vector<COLORREF> pixels = picture_.Pixels();
  if (pixels.empty()) return;
  const COLORREF paper = pixels.front();
  const bool darkPaper = Dark(paper);
  auto contrasting = [darkPaper](COLORREF p) { return Dark(p) != darkPaper; };
  // On white paper with light grey letters no pixel is dark, so the picture is faint and the grey
  // becomes ink. A single black pixel would end that, and the grey would then be left out.
  const bool faint = std::none_of(pixels.begin(), pixels.end(), contrasting);
  Canvas().DrawInk(PictureRect(), picture_, ContrastText(),
                   [&](COLORREF p) { return p != paper && (faint || contrasting(p)); });
}

bool SetImageProperty(TImage* i, const std::string& n, const std::string& v) {
  using namespace design;
  if (n == "Stretch") i->Stretch = ToBool(v);
  else if (n == "Center") i->Center = ToBool(v);
  else if (n == "Picture") i->LoadPicture(v);
  else return false;
  return true;
}

// ---- TShape

TShape::TShape(TComponent* owner) : TGraphicControl(owner) { StoreBounds(0, 0, 65, 65); }

void TShape::Paint() {
  TCanvas& c = Canvas();
  // Pen.Width stays in design units; only the canvas gets the scaled width, so repeated painting
  // or a new scale adds no rounding.
  const int pen = ScaleLine(Pen.Width, PixelsPerInch());
  // A shape is a drawing on its parent: under high contrast its colours of
  // the program's own become the text colour there.
  const bool contrast = HighContrast();
  // ContrastBackground returns a system colour unchanged, so a difference marks a colour of the
  // program's own.
  auto shown = [&](TColor color) { return contrast && ContrastBackground(color) != color ? ContrastText() : color; };
  c.Pen.Color = shown(Pen.Color);
  c.Pen.Width = pen;
  c.Pen.Style = Pen.Style;
  c.Brush.Color = shown(Brush.Color);
  c.Brush.Style = Brush.Style;
  // A wide pen is drawn centred on its path, so the path moves inwards to keep the line inside the
  // control. With width 65 and pen 3, half is 1 and w is 63: the rectangle runs from 1 to 64, its
  // right end excluded, and the pen covers pixels 0 to 2 and 62 to 64.
  int half = pen / 2;
  int w = Width() - pen + 1, h = Height() - pen + 1;
  // A control thinner than its pen has no room for the outline and draws nothing.
  if (w <= 0 || h <= 0) return;
  c.Rectangle({half, half, half + w, half + h});
}

bool SetShapeProperty(TShape* s, const std::string& n, const std::string& v) {
  using namespace design;
  if (n == "Pen.Color") s->Pen.Color = ToColor(v);
  else if (n == "Pen.Width") s->Pen.Width = ToInt(v);
  else if (n == "Brush.Color") s->Brush.Color = ToColor(v);
  else if (n == "Brush.Style")
    s->Brush.Style = ToEnum<TBrushStyle>(v, {{"bsSolid", TBrushStyle::bsSolid}, {"bsClear", TBrushStyle::bsClear}});
  else return false;
  return true;
}

// ---- TSpeedButton

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) { StoreBounds(0, 0, 23, 22); }

LONG TSpeedButton::AccessibleRole() const { return ROLE_SYSTEM_PUSHBUTTON; }

// Tracks the pressed and hot states for Paint, then hands each message on. The state changes
// first, so whatever the base class sets off already finds the new one.
void TSpeedButton::WndProc(TMessage& m) {
  switch (m.Msg) {
    case WM_LBUTTONDOWN:
    // The second press of two quick clicks arrives as a double click; without this case the button
    // would not look pressed for it.
    case WM_LBUTTONDBLCLK:
      if (Enabled()) {
        pressed_ = true;
        Repaint();
      }
      break;
    case WM_LBUTTONUP:
      if (pressed_) {
        pressed_ = false;
        Repaint();
      }
      break;
    case CM_MOUSEENTER:
      hot_ = true;
      // Only a flat button looks different under the mouse; a raised one needs no repaint.
      if (Flat) Invalidate();
      break;
    case CM_MOUSELEAVE:
      hot_ = false;
      if (Flat) Invalidate();
      break;
    default:
      break;
  }
  TGraphicControl::WndProc(m);
}

void TSpeedButton::Paint() {
  TCanvas& c = Canvas();
  RECT r = ClientRect();
  if (!Flat) {
    c.Brush.Style = TBrushStyle::bsSolid;
    c.Brush.Color = clBtnFace;
    c.FillRect(r);
  }
  if (pressed_) DrawEdge(c.Handle(), &r, BDR_SUNKENOUTER, BF_RECT);
  else if (!Flat || (hot_ && Enabled())) DrawEdge(c.Handle(), &r, BDR_RAISEDINNER, BF_RECT);
  if (!glyph_.Empty()) {
    // Centred, and one pixel down and right while pressed: a 16 x 16 glyph in a 23 x 22 button is
    // drawn at (3, 3), pressed at (4, 4).
    int x = (Width() - glyph_.Width()) / 2 + (pressed_ ? 1 : 0);
    int y = (Height() - glyph_.Height()) / 2 + (pressed_ ? 1 : 0);
    c.Draw(x, y, glyph_);
  }
}

bool SetSpeedButtonProperty(TSpeedButton* b, const std::string& n, const std::string& v) {
  using namespace design;
  if (n == "Flat") b->Flat = ToBool(v);
  else if (n == "Glyph") LoadBitmap(b->Glyph(), v);
  else return false;
  return true;
}

// ---- TButton

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  StoreBounds(0, 0, 75, 25);
  TabStop = true;
}

void TButton::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.SystemClass = L"BUTTON";
  p.Style &= ~static_cast<DWORD>(WS_CLIPCHILDREN);
  p.Style |= Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

void TButton::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CN_COMMAND:
      // A disabled button never clicks, also for a click that waited in the
      // queue while the button was disabled.
      if (HIWORD(m.WParam) == BN_CLICKED && Enabled()) Click();
      // Other notifications of the button end here too and do not reach the base class.
      return;
    case CM_DIALOGKEY:
      // Escape clicks the cancel button; Enter the focused or default one.
      if ((m.WParam == VK_ESCAPE && Cancel) || (m.WParam == VK_RETURN && (Default || m.LParam))) {
        Click();
        // Marks the key as used; a button the key is not meant for leaves the result alone.
        m.Result = 1;
      }
      return;
    default:
      break;
  }
  TWinControl::WndProc(m);
}

void TButton::Click() {
  // The form gets its result before the base class handles the click, so code run from there finds
  // it set and can still change it.
  if (ModalResult != mrNone)
    if (TCustomForm* f = ParentForm()) f->SetModalResult(ModalResult);
  TWinControl::Click();
}

bool SetButtonProperty(TButton* b, const std::string& n, const std::string& v) {
  using namespace design;
  if (n == "Default") b->Default = ToBool(v);
  else if (n == "Cancel") b->Cancel = ToBool(v);
  else if (n == "ModalResult") b->ModalResult = ToInt(v);
  else return false;
  return true;
}

// ---- TBitBtn

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

void TBitBtn::CreateParams(TCreateParams& p) {
  TButton::CreateParams(p);
  // The button kinds are values that share the style's low bits, so the kind chosen by TButton is
  // taken out before owner drawing is put in. Default thus no longer shows in the style, but Enter
  // still works through CM_DIALOGKEY.
  p.Style &= ~static_cast<DWORD>(BS_DEFPUSHBUTTON | BS_PUSHBUTTON);
  p.Style |= BS_OWNERDRAW;
}

void TBitBtn::WndProc(TMessage& m) {
  if (m.Msg == CN_DRAWITEM) {
    DrawItem(*reinterpret_cast<DRAWITEMSTRUCT*>(m.LParam));
    m.Result = 1;
    return;
  }
  TButton::WndProc(m);
}

// Draws the frame, then glyph and caption as one group centred in the button. With a width of 75,
// a glyph of 16 and a text of 30, the gap is 4, the glyph starts at (75 - 16 - 4 - 30) / 2 = 12
// and the text at 32. A pressed button moves both by one pixel.
void TBitBtn::DrawItem(const DRAWITEMSTRUCT& di) {
  RECT r = di.rcItem;
  bool down = di.itemState & ODS_SELECTED;
  bool disabled = di.itemState & ODS_DISABLED;
  DrawFrameControl(di.hDC, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0));
  TCanvas c;
  TCanvasBinding binding(c, di.hDC);
  c.Font.Assign(Font());
  if (disabled) c.Font.SetColor(clGrayText);
  c.Brush.Style = TBrushStyle::bsClear;
  int shift = down ? 1 : 0;
  // The width of what DrawText shows: the access key's '&' takes no room.
  int textW = c.TextWidth(ShownCaption(Caption()));
  // The glyph bitmap holds its frames side by side: 32 pixels with NumGlyphs 2 make two frames of
  // 16, the second for the disabled state. A count below 1 is taken as 1, which also keeps the
  // division below from zero.
  int frames = NumGlyphs > 1 ? NumGlyphs : 1;
  int gw = glyph_.Empty() ? 0 : glyph_.Width() / frames;
  int gh = glyph_.Height();
  // The gap is there only between two things; a glyph or a text alone is centred by itself.
  int gap = gw && textW ? 4 : 0;
  int x = (RectWidth(r) - gw - gap - textW) / 2 + shift;
  if (gw) {
    int frame = disabled && frames > 1 ? 1 : 0;
    BitBlt(di.hDC, x, (RectHeight(r) - gh) / 2 + shift, gw, gh, glyph_.SelectedDC(), frame * gw, 0, SRCCOPY);
  }
  RECT t{x + gw + gap, r.top + shift, r.right, r.bottom + shift};
  // The keyboard cues: the access key's underline and the focus rectangle
  // show only once the keyboard is in use, as the window's cue state says.
  // Wine draws the underline in spite of DT_HIDEPREFIX: the caption goes
  // without its '&' instead.
  const UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
  if (di.itemState & ODS_NOACCEL) c.DrawText(ShownCaption(Caption()), t, format | DT_NOPREFIX);
  else c.DrawText(Caption(), t, format);
  if ((di.itemState & ODS_FOCUS) && !(di.itemState & ODS_NOFOCUSRECT)) {
    RECT f = r;
    InflateRect(&f, -4, -4);
    DrawFocusRect(di.hDC, &f);
  }
}

bool SetBitBtnProperty(TBitBtn* b, const std::string& n, const std::string& v) {
  using namespace design;
  if (n == "Glyph") LoadBitmap(b->Glyph(), v);
  else if (n == "NumGlyphs") b->NumGlyphs = ToInt(v);
  else return false;
  return true;
}

// ---- TRichEdit

TRichEdit::TRichEdit(TComponent* owner) : TWinControl(owner) {
  StoreBounds(0, 0, 185, 89);
  TabStop = true;
  // Loading this library registers the rich edit window class, so it must happen before the window
  // is made. The static loads it once, and it stays loaded for as long as the process runs.
  static HMODULE lib = LoadLibraryW(L"riched20.dll");
  (void)lib;
}

void TRichEdit::CreateParams(TCreateParams& p) {
  TWinControl::CreateParams(p);
  p.SystemClass = RICHEDIT_CLASSW;
  // ES_NOHIDESEL keeps the selection visible while another control has the focus.
  p.Style |= ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;
  if (ReadOnly) p.Style |= ES_READONLY;
  // Without this style a multiline edit wraps at its width, so wrapping is switched by leaving the
  // style out.
  if (!WordWrap) p.Style |= ES_AUTOHSCROLL;
  if (scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth) p.Style |= WS_VSCROLL;
  if (scrollBars_ == TScrollStyle::ssHorizontal || scrollBars_ == TScrollStyle::ssBoth) p.Style |= WS_HSCROLL;
  if (BorderStyle == TBorderStyle::bsSingle) p.ExStyle |= WS_EX_CLIENTEDGE;
}

void TRichEdit::SetScrollBars(TScrollStyle s) {
  if (s == scrollBars_) return;
  scrollBars_ = s;
  // Before the window exists, storing the value is enough: CreateParams turns it into styles. An
  // existing window has its bars shown or hidden directly.
  if (HandleAllocated()) {
    bool v = s == TScrollStyle::ssVertical || s == TScrollStyle::ssBoth;
    bool h = s == TScrollStyle::ssHorizontal || s == TScrollStyle::ssBoth;
    ShowScrollBar(Handle(), SB_VERT, v);
    ShowScrollBar(Handle(), SB_HORZ, h);
  }
}

// The caption stands in until the window exists. After that the text is read from the window, so
// it includes what the user typed.
std::string TRichEdit::Text() {
  if (!HandleAllocated()) return Caption();
  int len = GetWindowTextLengthW(Handle());
  // One more than the length, for the terminator that GetWindowTextW writes; it is cut off again
  // below.
  std::wstring w(static_cast<size_t>(len) + 1, L'\0');
  GetWindowTextW(Handle(), w.data(), len + 1);
  w.resize(static_cast<size_t>(len));
  return WideToCp936(w);
}

// Returns the lines as the window breaks them, so a wrapped paragraph gives several entries.
std::vector<std::string> TRichEdit::DisplayLines() {
  std::vector<std::string> lines;
  HWND h = Handle();
  int count = static_cast<int>(SendMessageW(h, EM_GETLINECOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    LRESULT start = SendMessageW(h, EM_LINEINDEX, static_cast<WPARAM>(i), 0);
    if (start < 0) break;
    // EM_LINELENGTH takes a character index, not a line number, which is why the start of the line
    // is asked for first.
    int len = static_cast<int>(SendMessageW(h, EM_LINELENGTH, static_cast<WPARAM>(start), 0));
    // EM_GETLINE reads the buffer's size from its first word, which the text then overwrites. The
    // two extra characters leave room for that word even when the line is empty.
    std::wstring w(static_cast<size_t>(len) + 2, L'\0');
    *reinterpret_cast<WORD*>(w.data()) = static_cast<WORD>(w.size());
    int got = static_cast<int>(SendMessageW(h, EM_GETLINE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(w.data())));
    // The buffer is longer than the line, so the string is cut to the smaller of the copied and
    // the measured length.
    w.resize(static_cast<size_t>(got < len ? got : len));
    while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n')) w.pop_back();
    lines.push_back(WideToCp936(w));
  }
  // A text that ends in a line break has an empty last line, which is dropped. Only one goes: "a"
  // followed by two empty lines gives "a" and one empty line.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

bool SetRichEditProperty(TRichEdit* r, const std::string& n, const std::string& v) {
  using namespace design;
  // ReadOnly, WordWrap and BorderStyle are only stored here and take effect when CreateParams
  // runs; ScrollBars has a setter that also reaches an existing window.
  if (n == "ReadOnly") r->ReadOnly = ToBool(v);
  else if (n == "WordWrap") r->WordWrap = ToBool(v);
  else if (n == "ImeName") r->ImeName = v;
  else if (n == "BorderStyle")
    r->BorderStyle = ToEnum<TBorderStyle>(v, {{"bsNone", TBorderStyle::bsNone}, {"bsSingle", TBorderStyle::bsSingle}});
  else if (n == "ScrollBars")
    r->SetScrollBars(ToEnum<TScrollStyle>(v, {{"ssNone", TScrollStyle::ssNone},
                                              {"ssHorizontal", TScrollStyle::ssHorizontal},
                                              {"ssVertical", TScrollStyle::ssVertical},
                                              {"ssBoth", TScrollStyle::ssBoth}}));
  else return false;
  return true;
}

}  // namespace ui
