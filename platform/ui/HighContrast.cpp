#include "platform/ui/HighContrast.h"

#include <windows.h>

#include <utility>

namespace ui {

namespace {

std::function<bool()>& Reader() {
  static std::function<bool()> reader;
  return reader;
}

// Read once: the environment of a process does not change from outside.
bool ForcedByEnvironment() {
  static const bool forced = [] {
    wchar_t value[2] = {};
    return GetEnvironmentVariableW(L"VORIX_HIGH_CONTRAST", value, 2) == 1 && value[0] == L'1';
  }();
  return forced;
}

}  // namespace

// Asked at every paint: the theme may change while a window is open.
bool HighContrast() {
  if (Reader()) return Reader()();
  if (ForcedByEnvironment()) return true;
  HIGHCONTRASTW hc{};
  hc.cbSize = sizeof(hc);
  return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(hc), &hc, 0) && (hc.dwFlags & HCF_HIGHCONTRASTON);
}

void SetHighContrastReader(std::function<bool()> reader) { Reader() = std::move(reader); }

TColor ContrastBackground(TColor designed) { return (designed & 0xFF000000u) == 0xFF000000u ? designed : clWindow; }

TColor TextOn(TColor background) {
  switch (background) {
    case clBtnFace: return clBtnText;
    case clHighlight: return clHighlightText;
    default: return clWindowText;
  }
}

}  // namespace ui
