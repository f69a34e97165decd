/*
 * Ties a window to its control through a window property, and holds one handler slot for
 * exceptions and one for controls that go away. Setting a handler replaces the one before; with an
 * empty slot, an exception is shown in a message box and a destroyed control goes unannounced.
 */
#include "platform/ui/WindowLinks.h"

#include <string>

#include "platform/text/Wide.h"

namespace ui {

using text936::Cp936ToWide;

namespace {

const wchar_t kControlProp[] = L"VxControl";

// The static is built at the first call, so a handler can be set even while other globals are
// still being initialized.
std::function<void(const std::exception&)>& ExceptionHandlerSlot() {
  static std::function<void(const std::exception&)> handler;
  return handler;
}

std::function<void(TControl*)>& ControlDestroyingSlot() {
  static std::function<void(TControl*)> handler;
  return handler;
}

}  // namespace

void SetControlDestroyingHandler(std::function<void(TControl*)> handler) {
  ControlDestroyingSlot() = std::move(handler);
}

void NotifyControlDestroying(TControl* c) {
  if (ControlDestroyingSlot()) ControlDestroyingSlot()(c);
}

void SetExceptionHandler(std::function<void(const std::exception&)> handler) {
  ExceptionHandlerSlot() = std::move(handler);
}

void HandleException(const std::exception& e) {
  if (ExceptionHandlerSlot()) {
    ExceptionHandlerSlot()(e);
    return;
  }
  std::wstring text = Cp936ToWide(e.what());
  MessageBoxW(nullptr, text.c_str(), L"Error", MB_OK | MB_ICONSTOP);
}

void LinkWindow(HWND wnd, TWinControl* control) { SetPropW(wnd, kControlProp, control); }

void UnlinkWindow(HWND wnd) { RemovePropW(wnd, kControlProp); }

TWinControl* LinkedControl(HWND wnd) {
  return wnd ? static_cast<TWinControl*>(GetPropW(wnd, kControlProp)) : nullptr;
}

}  // namespace ui
