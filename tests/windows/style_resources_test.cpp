// The bitmap resources as the program's module holds them: sizes and depths,
// the gradient rows (caption bar, button faces, tab band and tab strip) pixel
// for pixel, and caption glyphs whose backgrounds blend into the caption-bar
// picture stretched behind them.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32/Handles.h"
#include "tests/windows/style_test_rows.h"

namespace {

// A resource identifier given either by name or by number.
struct ResourceId {
  // A non-null name wins, and the number counts only when the name is null, as in {nullptr, 8001}.
  const wchar_t* name;
  int number;
  LPCWSTR get() const { return name ? name : MAKEINTRESOURCEW(number); }
  std::string Describe() const {
    if (!name) return std::to_string(number);
    std::string s;
    // Narrowing each wide character keeps plain ASCII names readable in the trace output, which is
    // all this text is used for.
    for (const wchar_t* p = name; *p; ++p) s += static_cast<char>(*p);
    return s;
  }
};

const ResourceId kTitle{L"FORMTITILEBITMAP", 0};
const ResourceId kFace{L"BUTTON_BACKGROUND", 0};
const ResourceId kHotFace{L"BUTTON_BACKGROUND_B", 0};
const ResourceId kPageBand{L"PAGECONTROLBACKGROUND", 0};
const ResourceId kTabSetStrip{L"TABSETBACK_S", 0};

// The header the resource was stored with.
BITMAPINFOHEADER StoredHeader(const ResourceId& id) {
  // A bitmap resource starts directly with its info header, without the file header of a .bmp
  // file, so the raw bytes show the stored depth and compression before any loader converts them.
  // A resource that isn't found gives an all-zero header, and the caller's size checks then fail
  // instead of crashing.
  HRSRC res = FindResourceW(GetModuleHandleW(nullptr), id.get(), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
  if (!res) return {};
  HGLOBAL data = LoadResource(GetModuleHandleW(nullptr), res);
  BITMAPINFOHEADER header{};
  if (data && SizeofResource(GetModuleHandleW(nullptr), res) >= sizeof header)
    header = *static_cast<const BITMAPINFOHEADER*>(LockResource(data));
  return header;
}

// Pixels top row first, as 0x00RRGGBB.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  // There is no bounds check: x and y must lie inside the image. Rows follow one another without
  // padding, so in an image 17 wide the pixel (3, 2) is element 2 * 17 + 3 = 37.
  std::uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y * width + x)]; }
};

Pixels ReadPixels(HBITMAP bitmap) {
  BITMAP bm{};
  GetObjectW(bitmap, sizeof bm, &bm);
  Pixels p;
  p.width = bm.bmWidth;
  p.height = bm.bmHeight;
  p.rgb.resize(static_cast<size_t>(p.width * p.height));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = p.width;
  // The negative height asks for the top row first. With a positive one row 0 would be the bottom
  // row, and every gradient would compare upside down.
  bi.bmiHeader.biHeight = -p.height;
  bi.bmiHeader.biPlanes = 1;
  // At 32 bits each pixel fills one vector element and no row needs padding, so width * height
  // elements are enough. Palette bitmaps are converted to real colours on the way.
  bi.bmiHeader.biBitCount = 32;
  win32::MemoryDC dc;
  // GetDIBits requires that the bitmap is not selected into a device context at this moment;
  // callers must have released it first.
  GetDIBits(dc.get(), bitmap, 0, static_cast<UINT>(p.height), p.rgb.data(), &bi, DIB_RGB_COLORS);
  // The top byte carries no colour, and its value would upset comparisons with 0x00RRGGBB
  // constants.
  for (auto& v : p.rgb) v &= 0xFFFFFF;
  return p;
}

// The zero sizes keep the resource's own width and height, and LR_CREATEDIBSECTION keeps its
// stored colours instead of matching them to the display. The result tests false when loading
// fails.
win32::Bitmap Load(const ResourceId& id) {
  return win32::Bitmap(static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), id.get(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

struct Shape {
  ResourceId id;
  int width, height, bits;
};

TEST(ResourceBitmaps, HaveTheirSizeAndDepthByNameAndByNumber) {
  const Shape shapes[] = {
      {kTitle, 9, 24, 8},      {kFace, 2, 18, 24},          {kHotFace, 2, 18, 24},
      {kPageBand, 1, 21, 24},  {kTabSetStrip, 1, 23, 24},
      {{nullptr, 8001}, 11, 10, 8}, {{nullptr, 8002}, 12, 10, 24}, {{nullptr, 8003}, 13, 10, 8},
      {{nullptr, 8004}, 12, 10, 8}, {{nullptr, 8005}, 16, 16, 8},  {{nullptr, 8006}, 10, 13, 8},
  };
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.id.Describe());
    BITMAPINFOHEADER h = StoredHeader(s.id);
    // Sizes are compared with their sign: a bitmap stored top row first has a negative biHeight
    // and would fail the height check.
    EXPECT_EQ(h.biWidth, s.width);
    EXPECT_EQ(h.biHeight, s.height);
    EXPECT_EQ(h.biBitCount, s.bits);
    EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_TRUE(Load(s.id)) << "the system loader refuses it";
  }
}

// Red goes in the high byte, the reverse of the RGB macro of GDI: Rgb(30, 85, 149) is 0x1E5595.
constexpr std::uint32_t Rgb(int r, int g, int b) {
  return static_cast<std::uint32_t>(r << 16 | g << 8 | b);
}

struct Gradient {
  ResourceId id;
  std::vector<std::uint32_t> rows;  // 0xRRGGBB, top first
};

TEST(ResourceBitmaps, GradientsHaveTheirRowsInEveryColumn) {
  const Gradient gradients[] = {
      {kTitle,
       {Rgb(30, 85, 149),   Rgb(175, 195, 219), Rgb(140, 169, 201), Rgb(137, 167, 201),
        Rgb(135, 163, 200), Rgb(130, 162, 201), Rgb(124, 157, 198), Rgb(121, 156, 198),
        Rgb(116, 153, 197), Rgb(110, 151, 197), Rgb(105, 147, 197), Rgb(101, 145, 194),
        Rgb(47, 105, 179),  Rgb(48, 108, 180),  Rgb(49, 108, 184),  Rgb(51, 110, 188),
        Rgb(53, 112, 190),  Rgb(53, 114, 194),  Rgb(55, 116, 196),  Rgb(56, 117, 198),
        Rgb(57, 120, 199),  Rgb(58, 120, 203),  Rgb(60, 121, 204),  Rgb(61, 123, 208)}},
      {kFace, style_rows::kFace},
      {kHotFace, style_rows::kHotFace},
      {kPageBand, std::vector<std::uint32_t>(21, Rgb(231, 238, 248))},
      {kTabSetStrip,
       {0xC3D4EE, 0xBBCFEA, 0xB8CDEA, 0xB9CEE9, 0xBACEE9, 0xBACEE9, 0xBBCFEA, 0xBACFEA, 0xBBCFE8, 0xBCD0E9, 0xBFD0EA,
        0xC1D1EB, 0xC2D2EB, 0xC2D4EC, 0xC2D4EC, 0xC3D5ED, 0xC4D6EC, 0xC6D6ED, 0xC6D7EB, 0xC7D8EC, 0xC8D9ED, 0xC9D8ED,
        0xC8D9ED}},
  };
  for (const Gradient& g : gradients) {
    SCOPED_TRACE(g.id.Describe());
    win32::Bitmap bitmap = Load(g.id);
    ASSERT_TRUE(bitmap);
    Pixels p = ReadPixels(bitmap.get());
    // This must stop the test on a mismatch, because the loops below index the expected rows by
    // the bitmap's height.
    ASSERT_EQ(p.height, static_cast<int>(g.rows.size()));
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        ASSERT_EQ(p.at(x, y), g.rows[static_cast<size_t>(y)]) << "x " << x << " y " << y;
  }
}

// A caption button is 17 x 22 pixels: the caption-bar picture stretched over
// it, the glyph centred on top, opaque. The glyphs keep a background column at
// both edges; those columns must be what the stretched picture shows there.
TEST(ResourceBitmaps, GlyphBackgroundsMatchTheCaptionBarBehindThem) {
  const int kButtonWidth = 17, kButtonHeight = 22;
  win32::Bitmap title = Load(kTitle);
  ASSERT_TRUE(title);
  BITMAP tb{};
  GetObjectW(title.get(), sizeof tb, &tb);

  win32::Bitmap button(CreateBitmap(kButtonWidth, kButtonHeight, 1, 32, nullptr));
  {
    // The inner scope puts both bitmaps out of their device contexts before ReadPixels needs the
    // button bitmap unselected.
    win32::MemoryDC src, dst;
    win32::SelectGuard s(src.get(), title.get()), d(dst.get(), button.get());
    // This mode drops or repeats source pixels and never blends them, so 24 rows shrunk to 22
    // still hold only colours of the original picture. An averaging mode would produce shades that
    // the glyphs' edge columns don't have.
    SetStretchBltMode(dst.get(), COLORONCOLOR);
    StretchBlt(dst.get(), 0, 0, kButtonWidth, kButtonHeight, src.get(), 0, 0, tb.bmWidth, tb.bmHeight, SRCCOPY);
  }
  Pixels behind = ReadPixels(button.get());

  for (int number = 8001; number <= 8006; ++number) {
    SCOPED_TRACE(number);
    win32::Bitmap glyph = Load({nullptr, number});
    ASSERT_TRUE(glyph);
    Pixels g = ReadPixels(glyph.get());
    // Integer division leaves an odd spare pixel on the right or at the bottom: a glyph 12 x 10
    // lands at left (17 - 12) / 2 = 2 and top (22 - 10) / 2 = 6.
    const int left = (kButtonWidth - g.width) / 2, top = (kButtonHeight - g.height) / 2;
    bool drawsWhite = false;
    for (int y = 0; y < g.height; ++y) {
      EXPECT_EQ(g.at(0, y), behind.at(left, top + y)) << "left edge, row " << y;
      EXPECT_EQ(g.at(g.width - 1, y), behind.at(left + g.width - 1, top + y)) << "right edge, row " << y;
      // The whole glyph is searched for one pure white pixel, since a picture of nothing but
      // background would pass both edge checks.
      for (int x = 0; x < g.width; ++x) drawsWhite |= g.at(x, y) == 0xFFFFFF;
    }
    EXPECT_TRUE(drawsWhite) << "the glyph's white figure is missing";
  }
}

}  // namespace
