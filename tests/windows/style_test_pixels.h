// Reading back the pixels of a style's off-screen image.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/ui/Graphics.h"

namespace style_pixels {

inline std::uint32_t ToRrggbb(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }

// An image as 0xRRGGBB values.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  std::uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y * width + x)]; }
};

inline Pixels Snapshot(const ui::TBitmap& bitmap) {
  Pixels p;
  p.width = bitmap.Width();
  p.height = bitmap.Height();
  HDC dc = bitmap.SelectedDC();
  GdiFlush();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) p.rgb.push_back(ToRrggbb(GetPixel(dc, x, y)));
  return p;
}

}  // namespace style_pixels
