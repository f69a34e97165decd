/*
 * Draws through GDI on device contexts that callers bind, and keeps the fonts, pens, brushes and
 * bitmaps this needs. The drawing tools make their GDI object when a handle is asked for and make
 * it again after a change, and the canvas selects them only for the length of a call. A bitmap
 * owns its pixels and a memory DC made on demand; its canvas draws through that same DC, so a new
 * picture has to be unselected, swapped and bound again in a fixed order. Text arrives in code
 * page 936 and is widened before it reaches the system.
 */
#include "platform/ui/Graphics.h"

#include <algorithm>
#include <utility>

#include "platform/text/Wide.h"

namespace ui {

using text936::Cp936ToWide;
using win32::MemoryDC;
using win32::Region;
using win32::SelectGuard;
using win32::WindowDC;

HINSTANCE MainInstance() { return GetModuleHandleW(nullptr); }

// With the top bit set, the low byte is an index into the system colours: 0x80000005 gives
// GetSysColor(5). Other values are plain colours whose high byte is cut off.
COLORREF ColorToRGB(TColor color) {
  if (color & 0x80000000u) return GetSysColor(static_cast<int>(color & 0xFF));
  return color & 0x00FFFFFFu;
}

// ---- TFont

TFont::TFont() : name_(kSongTi) {}

// The old handle goes first, so a listener that asks for Handle() inside OnChange already gets the
// new font.
void TFont::Changed() {
  handle_.Reset();
  if (OnChange) OnChange();
}

// Fields are copied directly, not through the setters, since each setter would fire OnChange with
// the font half copied.
void TFont::Assign(const TFont& o) {
  if (&o == this) return;
  name_ = o.name_;
  height_ = o.height_;
  style_ = o.style_;
  color_ = o.color_;
  charset_ = o.charset_;
  pixelsPerInch_ = o.pixelsPerInch_;
  Changed();
}

void TFont::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  Changed();
}

void TFont::SetHeight(int height) {
  if (height == height_) return;
  height_ = height;
  Changed();
}

// Works on the design height, so the monitor's scale does not change the point size: height -12
// gives -MulDiv(-12, 72, 96) = 9.
int TFont::Size() const { return -MulDiv(height_, 72, kDesignPixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, kDesignPixelsPerInch, 72)); }

void TFont::SetPixelsPerInch(int ppi) {
  if (ppi == pixelsPerInch_) return;
  pixelsPerInch_ = ppi;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetCharset(BYTE charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

// Made at the first call after a change and then kept; the handle returned is good only until the
// next Changed().
HFONT TFont::Handle() const {
  if (!handle_) {
    LOGFONTW lf{};
    lf.lfHeight = PixelHeight();
    lf.lfWeight = (style_ & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (style_ & fsItalic) ? 1 : 0;
    lf.lfUnderline = (style_ & fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = (style_ & fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = charset_;
    lf.lfQuality = DEFAULT_QUALITY;
    std::wstring face = Cp936ToWide(name_);
    // One place is left for the terminating zero, which the zeroed LOGFONTW already holds; a
    // longer name is cut.
    face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    handle_.Reset(CreateFontIndirectW(&lf));
  }
  return handle_.get();
}

// ---- TPen, TBrush

HPEN TPen::Handle() const {
  // Color, Width and Style are public fields without setters, so a change is noticed only here, by
  // comparing them with the values the pen was made with.
  if (!handle_ || madeColor_ != Color || madeWidth_ != Width || madeStyle_ != Style) {
    handle_.Reset(CreatePen(Style == TPenStyle::psClear ? PS_NULL : PS_SOLID, Width, ColorToRGB(Color)));
    madeColor_ = Color;
    madeWidth_ = Width;
    madeStyle_ = Style;
  }
  return handle_.get();
}

HBRUSH TBrush::Handle() const {
  // The stock brush is returned without going into handle_, which owns what it holds; a solid
  // brush made earlier stays ready there.
  if (Style == TBrushStyle::bsClear) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (!handle_ || madeColor_ != Color) {
    handle_.Reset(CreateSolidBrush(ColorToRGB(Color)));
    madeColor_ = Color;
  }
  return handle_.get();
}

// ---- TCanvas

TCanvas::TCanvas() = default;

TCanvas::~TCanvas() { SetHandle(nullptr); }

void TCanvas::SetHandle(HDC dc) {
  // The clip must come off while dc_ still names the old DC. The destructor comes through here
  // too, so that DC must still exist whenever a canvas is rebound or destroyed with a clip set.
  if (dc_ && clipped_) SelectClipRgn(dc_, nullptr);
  clipped_ = false;
  dc_ = dc;
  penPos_ = {0, 0};
}

void TCanvas::FillRect(const RECT& r) {
  if (!dc_) return;
  ::FillRect(dc_, &r, Brush.Handle());
}

void TCanvas::FrameRect(const RECT& r) {
  if (!dc_) return;
  ::FrameRect(dc_, &r, Brush.Handle());
}

void TCanvas::Rectangle(const RECT& r) {
  if (!dc_) return;
  SelectGuard pen(dc_, Pen.Handle());
  SelectGuard brush(dc_, Brush.Handle());
  ::Rectangle(dc_, r.left, r.top, r.right, r.bottom);
}

void TCanvas::MoveTo(int x, int y) {
  penPos_ = {x, y};
  if (dc_) MoveToEx(dc_, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
  if (dc_) {
    SelectGuard pen(dc_, Pen.Handle());
    // The start comes from penPos_, not from the DC, whose own position other code may have moved.
    MoveToEx(dc_, penPos_.x, penPos_.y, nullptr);
    ::LineTo(dc_, x, y);
  }
  penPos_ = {x, y};
}

void TCanvas::Draw(int x, int y, const TBitmap& bmp) {
  if (!dc_ || bmp.Empty()) return;
  BitBlt(dc_, x, y, bmp.Width(), bmp.Height(), bmp.SelectedDC(), 0, 0, SRCCOPY);
}

void TCanvas::StretchDraw(const RECT& r, const TBitmap& bmp) {
  if (!dc_ || bmp.Empty()) return;
  int oldMode = SetStretchBltMode(dc_, COLORONCOLOR);
  StretchBlt(dc_, r.left, r.top, RectWidth(r), RectHeight(r), bmp.SelectedDC(), 0, 0, bmp.Width(),
             bmp.Height(), SRCCOPY);
  SetStretchBltMode(dc_, oldMode);
}

namespace {

// A DIB pixel is 0x00RRGGBB and a COLORREF 0x00BBGGRR, so red and blue change places: 0x00FF8000
// becomes 0x000080FF.
COLORREF FromDibPixel(std::uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
std::uint32_t ToDibPixel(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

}  // namespace

// Works on two 32-bit copies of the target's size, the scaled picture and what the DC shows now.
// Ink pixels are written into the second copy, which then goes back in one blit. Without either
// copy nothing is drawn.
void TCanvas::DrawInk(const RECT& r, const TBitmap& bmp, TColor ink, const std::function<bool(COLORREF)>& isInk) {
  const int w = RectWidth(r), h = RectHeight(r);
  if (!dc_ || bmp.Empty() || w <= 0 || h <= 0) return;
  std::uint32_t* picture = nullptr;
  std::uint32_t* beneath = nullptr;
  win32::Bitmap pictureDib(CreateDib32(w, h, &picture));
  win32::Bitmap beneathDib(CreateDib32(w, h, &beneath));
  if (!pictureDib || !beneathDib) return;
  MemoryDC work(nullptr);
  {
    SelectGuard sel(work.get(), pictureDib.get());
    // This mode drops or repeats pixels instead of mixing them, so isInk sees only colours the
    // bitmap really has.
    SetStretchBltMode(work.get(), COLORONCOLOR);
    StretchBlt(work.get(), 0, 0, w, h, bmp.SelectedDC(), 0, 0, bmp.Width(), bmp.Height(), SRCCOPY);
  }
  SelectGuard sel(work.get(), beneathDib.get());
  BitBlt(work.get(), 0, 0, w, h, dc_, r.left, r.top, SRCCOPY);
  // GDI may still hold the blits in its batch; they must be finished before the pixels are touched
  // through the pointers.
  GdiFlush();
  const std::uint32_t inkPixel = ToDibPixel(ColorToRGB(ink));
  for (size_t i = 0, n = static_cast<size_t>(w) * static_cast<size_t>(h); i < n; ++i)
    if (isInk(FromDibPixel(picture[i]))) beneath[i] = inkPixel;
  BitBlt(dc_, r.left, r.top, w, h, work.get(), 0, 0, SRCCOPY);
}

std::string ShownCaption(const std::string& caption) {
  std::string shown;
  for (size_t i = 0; i < caption.size(); ++i) {
    // The character after '&' is copied unexamined, so "&Save && E&xit" gives "Save & Exit"; a
    // lone '&' at the end is dropped.
    if (caption[i] == '&') {
      if (++i == caption.size()) break;
    }
    shown += caption[i];
  }
  return shown;
}

int TCanvas::DrawText(const std::string& text, RECT& r, UINT format) {
  if (!dc_) return 0;
  std::wstring w = Cp936ToWide(text);
  SelectGuard font(dc_, Font.Handle());
  SetTextColor(dc_, ColorToRGB(Font.Color()));
  int oldMode = SetBkMode(dc_, Brush.Style == TBrushStyle::bsClear ? TRANSPARENT : OPAQUE);
  COLORREF oldBk = SetBkColor(dc_, ColorToRGB(Brush.Color));
  // The length counts wide characters, not the bytes of text. With DT_CALCRECT in format, r is
  // resized and nothing is drawn.
  int h = ::DrawTextW(dc_, w.c_str(), static_cast<int>(w.size()), &r, format);
  SetBkColor(dc_, oldBk);
  SetBkMode(dc_, oldMode);
  return h;
}

SIZE TCanvas::TextExtent(const std::string& text) {
  SIZE s{0, 0};
  const std::wstring w = Cp936ToWide(text);
  auto measure = [&](HDC dc) {
    SelectGuard font(dc, Font.Handle());
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &s);
  };
  // Without a bound DC a screen DC is borrowed, so text can be measured outside painting.
  if (dc_) {
    measure(dc_);
  } else {
    WindowDC screen(nullptr, WindowDC::Client);
    measure(screen.get());
  }
  return s;
}

void TCanvas::ClipToPolygon(const std::vector<POINT>& points) {
  if (!dc_ || points.empty()) return;
  Region rgn(CreatePolygonRgn(points.data(), static_cast<int>(points.size()), WINDING));
  // Regions are in device units; the canvas may be drawn through a moved origin.
  POINT origin{0, 0};
  GetViewportOrgEx(dc_, &origin);
  // With the viewport origin at (10, 20), the canvas point (0, 0) is device point (10, 20), and
  // the region moves by as much.
  OffsetRgn(rgn.get(), origin.x, origin.y);
  // The system copies the region, so rgn may be freed on return. The new clip replaces an earlier
  // one; the two are not intersected.
  SelectClipRgn(dc_, rgn.get());
  clipped_ = true;
}

void TCanvas::ClipToRect(const RECT& r) {
  if (!dc_) return;
  std::vector<POINT> pts{{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  ClipToPolygon(pts);
}

void TCanvas::ResetClip() {
  // Clipping that was not set through this canvas is left alone.
  if (dc_ && clipped_) SelectClipRgn(dc_, nullptr);
  clipped_ = false;
}

// ---- TBitmap

HBITMAP CreateDib32(int width, int height, std::uint32_t** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
  bi.bmiHeader.biWidth = width;
  // A negative height puts the top row first in memory, so pixel (x, y) is at index y * width + x.
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* pixels = nullptr;
  HBITMAP bmp = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bits) *bits = static_cast<std::uint32_t*>(pixels);
  return bmp;
}

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() = default;

// Ending the guard puts the DC's former bitmap back. The DC itself stays, so a canvas bound to it
// keeps a valid handle.
void TBitmap::Unselect() const { selected_.reset(); }

HDC TBitmap::SelectedDC() const {
  if (!dc_) dc_ = std::make_unique<MemoryDC>(nullptr);
  if (!selected_ && bmp_) selected_ = std::make_unique<SelectGuard>(dc_->get(), bmp_.get());
  return dc_->get();
}

// Every change of picture ends here. The old bitmap must leave the DC before the move frees it,
// and the canvas is bound last, when the new one can be selected. An empty argument leaves size 0
// and the canvas unbound.
void TBitmap::Adopt(win32::Bitmap bitmap) {
  Unselect();
  bmp_ = std::move(bitmap);
  HBITMAP bmp = bmp_.get();
  width_ = height_ = 0;
  bits_ = 32;
  if (bmp) {
    DIBSECTION ds{};
    // For a bitmap that is no DIB section the system fills only the leading BITMAP part, which is
    // enough for the fields read here.
    if (GetObjectW(bmp, sizeof(ds), &ds) >= static_cast<int>(sizeof(BITMAP))) {
      width_ = ds.dsBm.bmWidth;
      height_ = ds.dsBm.bmHeight;
      bits_ = ds.dsBm.bmBitsPixel;
    }
  }
  if (canvas_) canvas_->SetHandle(bmp_ ? SelectedDC() : nullptr);
}

void TBitmap::SetSize(int width, int height) {
  if (width == width_ && height == height_ && bmp_) return;
  if (width <= 0 || height <= 0) {
    Clear();
    return;
  }
  // Made before the old picture is touched, so a failure throws with the bitmap unchanged.
  win32::Bitmap fresh(CreateDib32(width, height));
  if (!fresh) throw Exception("Out of system resources");
  if (!Empty()) {
    MemoryDC target(nullptr);
    // This selection ends with the block, before Adopt may select the same bitmap into another DC;
    // a bitmap can be in only one at a time.
    SelectGuard sel(target.get(), fresh.get());
    BitBlt(target.get(), 0, 0, std::min(width, width_), std::min(height, height_), SelectedDC(), 0, 0,
           SRCCOPY);
  }
  Adopt(std::move(fresh));
}

// The limits lie midway between the sets: 119 takes 96, 120 takes 144, 167 still 144, and 168
// takes 192.
int ResourceSetFor(int ppi) {
  if (ppi < 120) return 96;
  if (ppi < 168) return 144;
  return 192;
}

std::string ResourceNameAt(const std::string& name, int set) {
  return set == kDesignPixelsPerInch ? name : name + "_" + std::to_string(set);
}

// 144 / 48 - 2 is 1 and 192 / 48 - 2 is 2, so ID 5 becomes 10005 or 20005.
int ResourceIdAt(int id, int set) { return set == kDesignPixelsPerInch ? id : id + (set / 48 - 2) * 10000; }

namespace {

HBITMAP LoadBitmapResource(HINSTANCE module, const wchar_t* name) {
  return static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
}

}  // namespace

void TBitmap::LoadFromResourceName(HINSTANCE module, const std::string& name, int ppi) {
  win32::Bitmap bmp(LoadBitmapResource(module, Cp936ToWide(ResourceNameAt(name, ResourceSetFor(ppi))).c_str()));
  // Falls back to the plain name when the module lacks the scaled set. Adopt runs only after a
  // load succeeded, so the throw leaves the old picture in place.
  if (!bmp) bmp.Reset(LoadBitmapResource(module, Cp936ToWide(name).c_str()));
  if (!bmp) throw EResNotFound("Resource " + name + " not found");
  Adopt(std::move(bmp));
}

void TBitmap::LoadFromResourceID(HINSTANCE module, int id, int ppi) {
  win32::Bitmap bmp(LoadBitmapResource(module, MAKEINTRESOURCEW(ResourceIdAt(id, ResourceSetFor(ppi)))));
  if (!bmp) bmp.Reset(LoadBitmapResource(module, MAKEINTRESOURCEW(id)));
  if (!bmp) throw EResNotFound("Resource " + std::to_string(id) + " not found");
  Adopt(std::move(bmp));
}

void TBitmap::Assign(const TBitmap& other) {
  if (&other == this) return;
  if (other.Empty()) {
    Clear();
    return;
  }
  // The source must be out of its DC while CopyImage reads it.
  other.Unselect();
  win32::Bitmap copy(
      static_cast<HBITMAP>(CopyImage(other.bmp_.get(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  // The source's canvas still draws on that DC, so its bitmap is selected again, before the throw
  // below so that this holds on failure too.
  if (other.canvas_) other.SelectedDC();
  if (!copy) throw Exception("Out of system resources");
  Adopt(std::move(copy));
}

// Blitting into a 32-bit top-down copy lets the system convert 8 and 24 bit pictures, palette
// included. The result is also empty when that copy cannot be made.
std::vector<COLORREF> TBitmap::Pixels() const {
  if (Empty()) return {};
  std::uint32_t* bits = nullptr;
  win32::Bitmap copy(CreateDib32(width_, height_, &bits));
  if (!copy) return {};
  {
    MemoryDC target(nullptr);
    SelectGuard sel(target.get(), copy.get());
    BitBlt(target.get(), 0, 0, width_, height_, SelectedDC(), 0, 0, SRCCOPY);
  }
  GdiFlush();
  std::vector<COLORREF> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = FromDibPixel(bits[i]);
  return pixels;
}

void TBitmap::Clear() { Adopt(win32::Bitmap()); }

// On an empty bitmap the canvas is unbound and its drawing calls do nothing until Adopt binds it.
// The reference stays good across SetSize and loads, though these reset its pen position and clip.
TCanvas& TBitmap::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>();
    if (bmp_) canvas_->SetHandle(SelectedDC());
  }
  return *canvas_;
}

}  // namespace ui
