// One non-copyable owner per handle kind. Each releases its handle the way
// that kind must be released; guards restore what they replaced. Nothing
// above this file releases a handle by hand.
#pragma once

#include <windows.h>

#include <utility>

namespace win32 {

// A GDI object (pen, brush, font, bitmap, region) owned until destruction.
// Must not be selected into a DC when it dies: pair it with a SelectGuard
// declared after it, so the guard restores the DC first.
template <class H>
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(H h) : h_(h) {}
  GdiObject(GdiObject&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  GdiObject& operator=(GdiObject&& o) noexcept {
    if (this != &o) Reset(std::exchange(o.h_, nullptr));
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  ~GdiObject() { Reset(); }

  H get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  void Reset(H h = nullptr) {
    if (h_) DeleteObject(h_);
    h_ = h;
  }

 private:
  H h_ = nullptr;
};

using Brush = GdiObject<HBRUSH>;
using Pen = GdiObject<HPEN>;
using Font = GdiObject<HFONT>;
using Bitmap = GdiObject<HBITMAP>;
using Region = GdiObject<HRGN>;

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

// A kernel handle closed with CloseHandle. INVALID_HANDLE_VALUE (what
// CreateFile answers on failure) is held as no handle.
class KernelHandle {
 public:
  KernelHandle() = default;
  explicit KernelHandle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  KernelHandle(KernelHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  KernelHandle& operator=(KernelHandle&& o) noexcept {
    if (this != &o) {
      Close();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  KernelHandle(const KernelHandle&) = delete;
  KernelHandle& operator=(const KernelHandle&) = delete;
  ~KernelHandle() { Close(); }
  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  // False when CloseHandle fails (GetLastError tells why): for a file written
  // to, that can be the write that did not reach the disk. The handle is
  // given up either way.
  bool Close() {
    if (!h_) return true;
    return CloseHandle(std::exchange(h_, nullptr)) != FALSE;
  }

 private:
  HANDLE h_ = nullptr;
};

// An open registry key closed with RegCloseKey.
class RegistryKey {
 public:
  RegistryKey() = default;
  explicit RegistryKey(HKEY h) : h_(h) {}
  RegistryKey(RegistryKey&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  RegistryKey& operator=(RegistryKey&& o) noexcept {
    if (this != &o) {
      Close();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;
  ~RegistryKey() { Close(); }
  HKEY get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  // False when RegCloseKey fails; the key is given up either way.
  bool Close() {
    if (!h_) return true;
    return RegCloseKey(std::exchange(h_, nullptr)) == ERROR_SUCCESS;
  }

 private:
  HKEY h_ = nullptr;
};

// A window destroyed with DestroyWindow unless it is already gone.
class WindowHandle {
 public:
  WindowHandle() = default;
  explicit WindowHandle(HWND h) : h_(h) {}
  WindowHandle(WindowHandle&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
  WindowHandle& operator=(WindowHandle&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
  }
  WindowHandle(const WindowHandle&) = delete;
  WindowHandle& operator=(const WindowHandle&) = delete;
  ~WindowHandle() { Reset(); }
  HWND get() const { return h_; }
  void Reset() {
    if (h_ && IsWindow(h_)) DestroyWindow(h_);
    h_ = nullptr;
  }
  // The window was destroyed by someone else (WM_NCDESTROY): forget it.
  void Forget() { h_ = nullptr; }

 private:
  HWND h_ = nullptr;
};

}  // namespace win32
