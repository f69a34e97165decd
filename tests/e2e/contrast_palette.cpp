// Sets a black and white palette as the system's colours (SetSysColors), as a
// high-contrast theme changes them: backgrounds black, texts white, the
// highlight white with black text. Every system colour is one of the two, so
// a window drawn in the system's colours shows no third colour. It writes the
// colours it replaced, which given back as arguments set them again.
//   contrast_palette.exe            black and white; the former colours to stdout
//   contrast_palette.exe RRGGBB...  these colours, one per system colour index
// Under Wine 8 the colours reach the programs started afterwards; a program
// already running keeps its own copy of them.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
  constexpr int kCount = COLOR_MENUBAR + 1;
  INT elements[kCount];
  COLORREF colors[kCount];
  const int whites[] = {COLOR_WINDOWTEXT,    COLOR_BTNTEXT,       COLOR_HIGHLIGHT,  COLOR_GRAYTEXT,
                        COLOR_INFOTEXT,      COLOR_MENUTEXT,      COLOR_3DHILIGHT,  COLOR_3DLIGHT,
                        COLOR_WINDOWFRAME,   COLOR_ACTIVEBORDER,  COLOR_ACTIVECAPTION, COLOR_GRADIENTACTIVECAPTION,
                        COLOR_HOTLIGHT,      COLOR_INACTIVECAPTIONTEXT, COLOR_MENUHILIGHT};
  if (argc > 1 && argc != kCount + 1) {
    std::fprintf(stderr, "give %d colours or none\n", kCount);
    return 2;
  }
  for (int i = 0; i < kCount; ++i) {
    elements[i] = i;
    if (argc > 1) {
      unsigned long rgb = std::wcstoul(argv[i + 1], nullptr, 16);
      colors[i] = RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF);
    } else {
      COLORREF old = GetSysColor(i);
      std::printf("%02X%02X%02X ", GetRValue(old), GetGValue(old), GetBValue(old));
      colors[i] = RGB(0, 0, 0);
    }
  }
  if (argc == 1) {
    std::printf("\n");
    for (int i : whites) colors[i] = RGB(255, 255, 255);
  }
  if (!SetSysColors(kCount, elements, colors)) {
    std::fprintf(stderr, "SetSysColors: error %lu\n", GetLastError());
    return 1;
  }
  return 0;
}
