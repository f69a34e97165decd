// What the layer's windows are tied to: the control each window belongs to,
// and the two handler slots that the window procedure (StdWndProc, with
// TWinControl) and the controls report to.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>

namespace ui {

class TControl;
class TWinControl;

// The control a window belongs to, kept as a property of the window.
void LinkWindow(HWND wnd, TWinControl* control);
void UnlinkWindow(HWND wnd);
TWinControl* LinkedControl(HWND wnd);

// Where an exception that reaches a window procedure goes (the application
// shows it in a message box); it never unwinds through the system.
void SetExceptionHandler(std::function<void(const std::exception&)> handler);
void HandleException(const std::exception& e);

// Told of every control that goes away, before it is taken apart (the hints
// refer to controls). One listener; null: none.
void SetControlDestroyingHandler(std::function<void(TControl*)> handler);
void NotifyControlDestroying(TControl* c);

}  // namespace ui
