/*
 * Turns design lengths into pixels and finds the scale and work area of the monitor a rectangle
 * lies on. ScaleRect builds on ScaleLength for its edges and on ScaleLine for thin controls. The
 * monitor's scale comes from a system call looked up at run time, with the screen's own resolution
 * and then the design scale to fall back on.
 */
#include "platform/ui/Scaling.h"

#include <algorithm>

#include "platform/win32/Handles.h"

namespace ui {

namespace {

// The monitor DPI call of Windows 8.1 and later, from the system directory
// only: the program may run from a folder anyone can write to.
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);

GetDpiForMonitorFn MonitorDpiCall() {
  // Looked up once; the library is not freed, so the pointer stays valid. Null if the library or
  // the function is absent.
  static const GetDpiForMonitorFn call = [] {
    HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return shcore ? reinterpret_cast<GetDpiForMonitorFn>(
                        reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")))
                  : nullptr;
  }();
  return call;
}

int SystemPixelsPerInch() {
  win32::WindowDC screen(nullptr, win32::WindowDC::Client);
  int ppi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return ppi > 0 ? ppi : kDesignPixelsPerInch;
}

}  // namespace

int ScaleLength(int designLength, int pixelsPerInch) {
  return MulDiv(designLength, pixelsPerInch, kDesignPixelsPerInch);
}

int ScaleLine(int designWidth, int pixelsPerInch) {
  if (designWidth != 1) return ScaleLength(designWidth, pixelsPerInch);
  // At 72 ppi the division gives 0, and std::max keeps the line visible.
  return std::max(1, pixelsPerInch / kDesignPixelsPerInch);
}

RECT ScaleRect(const RECT& design, int pixelsPerInch) {
  RECT r{ScaleLength(design.left, pixelsPerInch), ScaleLength(design.top, pixelsPerInch),
         ScaleLength(design.right, pixelsPerInch), ScaleLength(design.bottom, pixelsPerInch)};
  // A control one pixel thick is a line.
  if (design.right - design.left == 1) r.right = r.left + ScaleLine(1, pixelsPerInch);
  // Edges 10 and 11 at 144 ppi become 15 and 17, two pixels; the line rule sets the bottom to 16.
  if (design.bottom - design.top == 1) r.bottom = r.top + ScaleLine(1, pixelsPerInch);
  return r;
}

int MonitorPixelsPerInch(const RECT& screenRect) {
  if (GetDpiForMonitorFn call = MonitorDpiCall()) {
    UINT x = 0, y = 0;
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    if (SUCCEEDED(call(MonitorFromRect(&screenRect, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)) && y > 0)
      return static_cast<int>(y);
  }
  return SystemPixelsPerInch();
}

RECT MonitorWorkArea(const RECT& screenRect) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(MonitorFromRect(&screenRect, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
  // Without monitor information, the whole primary screen stands in, taskbar included.
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

}  // namespace ui
