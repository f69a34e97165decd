// One non-copyable owner per handle kind. Each releases its handle the way
// that kind must be released; guards restore what they replaced. Nothing
// above this file releases a handle by hand.
#pragma once

#include <windows.h>

#include <utility>

namespace win32 {

// The one owner of a handle that one call releases: pen, brush, font,
// bitmap, region, kernel object, registry key, window. `Traits` says how its
// kind is released (Release, true when it was) and what a failed call
// answers instead of a handle (Adopt takes that for none).
template <class Traits>
class Owner {
 public:
  using Handle = typename Traits::Handle;
  Owner() = default;
  explicit Owner(Handle h) : h_(Traits::Adopt(h)) {}
  Owner(Owner&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  Owner& operator=(Owner&& o) noexcept {
    if (this != &o) Reset(std::exchange(o.h_, nullptr));
    return *this;
  }
  Owner(const Owner&) = delete;
  Owner& operator=(const Owner&) = delete;
  ~Owner() { Close(); }

  Handle get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  // False when the release fails (GetLastError tells why): for a file
  // written to, that can be the write that did not reach the disk. The
  // handle is given up either way.
  bool Close() {
    if (!h_) return true;
    return Traits::Release(std::exchange(h_, nullptr));
  }
  // Releases the handle held and holds `h` instead.
  void Reset(Handle h = nullptr) {
    Close();
    h_ = Traits::Adopt(h);
  }
  // The handle went by another hand (a window's WM_NCDESTROY): forget it.
  void Forget() { h_ = nullptr; }

 private:
  Handle h_ = nullptr;
};

// A GDI object must not be selected into a DC when it dies: pair it with a
// SelectGuard declared after it, so the guard restores the DC first.
template <class H>
struct GdiTraits {
  using Handle = H;
  static H Adopt(H h) { return h; }
  static bool Release(H h) { return DeleteObject(h) != FALSE; }
};

template <class H>
using GdiObject = Owner<GdiTraits<H>>;
using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;
using Font = GdiObject<HFONT>;
using Bitmap = GdiObject<HBITMAP>;
using Region = GdiObject<HRGN>;

// A kernel handle closed with CloseHandle. INVALID_HANDLE_VALUE (what
// CreateFile answers on failure) is held as no handle.
struct KernelTraits {
  using Handle = HANDLE;
  static HANDLE Adopt(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }
  static bool Release(HANDLE h) { return CloseHandle(h) != FALSE; }
};
using KernelHandle = Owner<KernelTraits>;

// An open registry key closed with RegCloseKey.
struct RegistryKeyTraits {
  using Handle = HKEY;
  static HKEY Adopt(HKEY h) { return h; }
  static bool Release(HKEY h) { return RegCloseKey(h) == ERROR_SUCCESS; }
};
using RegistryKey = Owner<RegistryKeyTraits>;

// A window destroyed with DestroyWindow unless it is already gone.
struct WindowTraits {
  using Handle = HWND;
  static HWND Adopt(HWND h) { return h; }
  static bool Release(HWND h) { return !IsWindow(h) || DestroyWindow(h) != FALSE; }
};
using WindowHandle = Owner<WindowTraits>;

// Selects an object into a DC and selects the previous one back on destruction.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ obj) : dc_(dc), old_(obj ? SelectObject(dc, obj) : nullptr) {}
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;
  ~SelectGuard() {
    if (old_) SelectObject(dc_, old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// SaveDC on construction, RestoreDC to that state on destruction: origin,
// clipping and selections made in between are undone, also on an exception.
class SavedDC {
 public:
  explicit SavedDC(HDC dc) : dc_(dc), state_(SaveDC(dc)) {}
  SavedDC(const SavedDC&) = delete;
  SavedDC& operator=(const SavedDC&) = delete;
  ~SavedDC() {
    if (state_) RestoreDC(dc_, state_);
  }

 private:
  HDC dc_;
  int state_;
};

// BeginPaint/EndPaint.
class PaintDC {
 public:
  explicit PaintDC(HWND wnd) : wnd_(wnd), dc_(BeginPaint(wnd, &ps_)) {}
  PaintDC(const PaintDC&) = delete;
  PaintDC& operator=(const PaintDC&) = delete;
  ~PaintDC() { EndPaint(wnd_, &ps_); }
  HDC get() const { return dc_; }

 private:
  HWND wnd_;
  PAINTSTRUCT ps_{};
  HDC dc_;
};

// GetWindowDC (frame included) or GetDC (client area) / ReleaseDC.
class WindowDC {
 public:
  enum Area { Whole, Client };
  explicit WindowDC(HWND wnd, Area area = Whole)
      : wnd_(wnd), dc_(area == Whole ? GetWindowDC(wnd) : GetDC(wnd)) {}
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  ~WindowDC() {
    if (dc_) ReleaseDC(wnd_, dc_);
  }
  HDC get() const { return dc_; }

 private:
  HWND wnd_;
  HDC dc_;
};

// CreateCompatibleDC/DeleteDC.
class MemoryDC {
 public:
  explicit MemoryDC(HDC compatible = nullptr) : dc_(CreateCompatibleDC(compatible)) {}
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  ~MemoryDC() {
    if (dc_) DeleteDC(dc_);
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

}  // namespace win32
