// Fonts, pens, brushes, canvases and bitmaps. A canvas draws on whatever DC it
// is bound to; the pen, brush and font are selected for each call only, so a
// canvas never leaves its objects selected in a DC it does not own.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Scaling.h"
#include "platform/ui/Types.h"
#include "platform/win32/Handles.h"

namespace ui {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned;

// The module whose resources bitmaps and designs are loaded from.
HINSTANCE MainInstance();

// "宋体" (SimSun): the face of every text the program shows, and a new font's.
inline constexpr char kSongTi[] = "\xCB\xCE\xCC\xE5";

// What DrawText shows of a caption with an access key, and what a screen
// reader reads as its name: "&&" as "&", any other '&' dropped. No trail byte
// of code page 936 is '&', so the bytes are read one by one.
std::string ShownCaption(const std::string& caption);

class TFont {
 public:
  TFont();
  TFont(const TFont&) = delete;
  TFont& operator=(const TFont&) = delete;

  // Copies name, height, style, colour, character set and pixels per inch;
  // one change notice.
  void Assign(const TFont& other);

  const std::string& Name() const { return name_; }  // code page 936
  void SetName(const std::string& name);
  // The height as designed, at 96 pixels per inch (negative: character
  // height); the font is made at PixelsPerInch.
  int Height() const { return height_; }
  void SetHeight(int height);
  int Size() const;  // points
  void SetSize(int points);
  int PixelsPerInch() const { return pixelsPerInch_; }
  void SetPixelsPerInch(int ppi);
  // The height in pixels of the font that Handle makes.
  int PixelHeight() const { return ScaleLength(height_, pixelsPerInch_); }
  TFontStyles Style() const { return style_; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  BYTE Charset() const { return charset_; }
  void SetCharset(BYTE charset);

  HFONT Handle() const;

  // Called after every change (the owning control reacts to it).
  std::function<void()> OnChange;

 private:
  void Changed();

  std::string name_;
  int height_ = -12;
  TFontStyles style_ = 0;
  TColor color_ = clWindowText;
  BYTE charset_ = DEFAULT_CHARSET;
  int pixelsPerInch_ = kDesignPixelsPerInch;
  mutable win32::Font handle_;
};

enum class TPenStyle { psSolid, psClear };
enum class TBrushStyle { bsSolid, bsClear };

class TPen {
 public:
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
  HPEN Handle() const;  // valid until the next call

 private:
  mutable win32::Pen handle_;
  mutable TColor madeColor_ = 0;
  mutable int madeWidth_ = 0;
  mutable TPenStyle madeStyle_ = TPenStyle::psSolid;
};

class TBrush {
 public:
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
  HBRUSH Handle() const;  // valid until the next call

 private:
  mutable win32::Brush handle_;
  mutable TColor madeColor_ = 0;
};

class TBitmap;

class TCanvas {
 public:
  TCanvas();
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  HDC Handle() const { return dc_; }
  // Binds the canvas to a DC it does not own (null: unbound); any clip region
  // set through the canvas is removed from the previous DC first.
  void SetHandle(HDC dc);

  TFont Font;
  TPen Pen;
  TBrush Brush;

  // Fills with the brush (no pen).
  void FillRect(const RECT& r);
  // One-pixel outline in the brush colour, like FrameRect of the system.
  void FrameRect(const RECT& r);
  // Outline with the pen, inside filled with the brush unless the brush is clear.
  void Rectangle(const RECT& r);
  void MoveTo(int x, int y);
  // A line from the pen position; the end point itself is not set.
  void LineTo(int x, int y);
  void Draw(int x, int y, const TBitmap& bmp);
  // The whole bitmap scaled into r (source copy).
  void StretchDraw(const RECT& r, const TBitmap& bmp);
  // The bitmap scaled into r as ink of one colour: the pixels for which
  // isInk holds are set to ink, the others keep what lies beneath. A picture
  // so drawn takes the system's colours under high contrast.
  void DrawInk(const RECT& r, const TBitmap& bmp, TColor ink, const std::function<bool(COLORREF)>& isInk);

  // Text in code page 936; "&" marks an accelerator unless format has DT_NOPREFIX.
  int DrawText(const std::string& text, RECT& r, UINT format);
  SIZE TextExtent(const std::string& text);
  int TextWidth(const std::string& text) { return TextExtent(text).cx; }
  int TextHeight(const std::string& text) { return TextExtent(text).cy; }

  // Clip to a polygon (canvas coordinates) or remove the canvas' clipping.
  void ClipToPolygon(const std::vector<POINT>& points);
  void ClipToRect(const RECT& r);
  void ResetClip();

  COLORREF Pixel(int x, int y) const { return GetPixel(dc_, x, y); }

 private:
  HDC dc_ = nullptr;
  POINT penPos_{0, 0};
  bool clipped_ = false;
};

// Binds a canvas to a DC for a scope and unbinds it at the end, also when the
// scope is left by an exception, so the canvas never keeps a DC that is gone.
class TCanvasBinding {
 public:
  TCanvasBinding(TCanvas& canvas, HDC dc) : canvas_(canvas) { canvas_.SetHandle(dc); }
  ~TCanvasBinding() { canvas_.SetHandle(nullptr); }
  TCanvasBinding(const TCanvasBinding&) = delete;
  TCanvasBinding& operator=(const TCanvasBinding&) = delete;

 private:
  TCanvas& canvas_;
};

// A device-independent bitmap with a canvas of its own. New bitmaps have 32
// bits per pixel; loaded ones keep the depth of the resource (8 or 24).
class TBitmap {
 public:
  TBitmap();
  ~TBitmap();
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bits_; }
  bool Empty() const { return !bmp_ || width_ == 0 || height_ == 0; }
  HBITMAP Handle() const { return bmp_.get(); }

  // Resizes, keeping the pixels that still fit; new pixels are black.
  void SetSize(int width, int height);
  // Bitmap resources of a module, by name or by number; EResNotFound when the
  // module has no such bitmap (the bitmap is then unchanged). At a scale
  // above the design's, the set of ResourceSetFor(ppi) when the module has
  // one; a picture made to be stretched has only its one set.
  void LoadFromResourceName(HINSTANCE module, const std::string& name, int ppi = kDesignPixelsPerInch);
  void LoadFromResourceID(HINSTANCE module, int id, int ppi = kDesignPixelsPerInch);
  // A copy of the other bitmap's pixels and depth; empty when it is empty.
  void Assign(const TBitmap& other);
  // Every pixel, row by row from the top; empty for an empty bitmap.
  std::vector<COLORREF> Pixels() const;
  void Clear();

  TCanvas& Canvas();

  // Drawing support: a DC with the bitmap selected (the canvas' own).
  HDC SelectedDC() const;

 private:
  void Adopt(win32::Bitmap bmp);
  void Unselect() const;

  // Torn down in reverse: the canvas lets go of the DC, the bitmap is
  // selected out of the DC, the DC is deleted, then the bitmap.
  win32::Bitmap bmp_;
  int width_ = 0, height_ = 0, bits_ = 32;
  mutable std::unique_ptr<win32::MemoryDC> dc_;
  mutable std::unique_ptr<win32::SelectGuard> selected_;
  std::unique_ptr<TCanvas> canvas_;
};

// Bitmap resources are drawn for 96, 144 and 192 pixels per inch: NAME,
// NAME_144 and NAME_192, or by number ID, ID + 10000 and ID + 20000. A
// window at ppi draws with the set nearest to it (the larger of two as near),
// so a picture is never blown up from a smaller one by more than a quarter.
int ResourceSetFor(int ppi);
std::string ResourceNameAt(const std::string& name, int set);
int ResourceIdAt(int id, int set);

// A new 32-bit top-down DIB section of this size, the kind of bitmap that
// TBitmap::SetSize makes; null when the system cannot make it. bits, when
// given, receives its pixels (0x00RRGGBB each).
HBITMAP CreateDib32(int width, int height, std::uint32_t** bits = nullptr);

}  // namespace ui
