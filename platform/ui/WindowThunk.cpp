/*
 * Receives the messages of the layer's windows and hands them to the control linked to the window.
 * The link is made from the creation parameter at WM_NCCREATE and cut after WM_NCDESTROY. In
 * between, a message travels as a TMessage whose Result goes back to the system, and a standard
 * exception from the control ends in HandleException.
 */
#include "platform/ui/WindowThunk.h"

#include <string>

#include "platform/text/Wide.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"
#include "platform/ui/WinControl.h"

namespace ui {

using text936::Cp936ToWide;
using text936::WideToCp936;

namespace {

const wchar_t kWindowClass[] = L"VxWindow";
const wchar_t kControlProp[] = L"VxControl";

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

LRESULT CALLBACK StdWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* control = LinkedControl(wnd);
  // Messages that arrive before WM_NCCREATE, such as WM_GETMINMAXINFO, find no link yet and get
  // default handling, as does a window created without a control as its parameter.
  if (!control && msg == WM_NCCREATE) {
    control = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (control) {
      LinkWindow(wnd, control);
      control->handle_ = win32::WindowHandle(wnd);
      control->defWndProc_ = DefWindowProcW;
    }
  }
  if (!control) return DefWindowProcW(wnd, msg, wParam, lParam);

  TMessage m{msg, wParam, lParam, 0};
  // Declared at this level because m.LParam points into it until WindowProc has returned.
  std::string text;
  if (msg == WM_SETTEXT && lParam) {
    text = WideToCp936(reinterpret_cast<const wchar_t*>(lParam));
    m.LParam = reinterpret_cast<LPARAM>(text.c_str());
  }
  try {
    control->WindowProc(m);
  } catch (const std::exception& e) {
    HandleException(e);
  }
  // The control sees WM_NCDESTROY before the link is cut. Forget drops the handle without calling
  // DestroyWindow on a window that is already going.
  if (msg == WM_NCDESTROY) {
    UnlinkWindow(wnd);
    control->handle_.Forget();
    control->defWndProc_ = nullptr;
  }
  return m.Result;
}

const wchar_t* LayerWindowClass() {
  // The initializer of a static runs once, so later calls return the name without registering
  // again.
  static const wchar_t* const name = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = StdWndProc;
    wc.hInstance = MainInstance();
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = kWindowClass;
    RegisterClassExW(&wc);
    return kWindowClass;
  }();
  return name;
}

}  // namespace ui
