// A top-level window of another thread, shown and enabled, as another
// program's window stands on the screen: the window Windows activates when
// the active one goes while its owner is still disabled.
#pragma once

#include <windows.h>

#include <thread>

#include "platform/win32/Handles.h"

namespace testsupport {

class OtherWindow {
 public:
  OtherWindow() {
    thread_ = std::thread([this] {
      window_ = CreateWindowExW(0, L"STATIC", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 500, 200, 100,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
      threadId_ = GetCurrentThreadId();
      SetEvent(ready_.get());
      MSG m;
      while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
      DestroyWindow(window_);
    });
    WaitForSingleObject(ready_.get(), INFINITE);
  }
  ~OtherWindow() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  OtherWindow(const OtherWindow&) = delete;
  OtherWindow& operator=(const OtherWindow&) = delete;
  HWND Handle() const { return window_; }

 private:
  win32::KernelHandle ready_{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
  std::thread thread_;
};

}  // namespace testsupport
