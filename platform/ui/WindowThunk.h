// The one window procedure of the layer and what it needs: the class of the
// layer's own windows, the link from a window to its control, and the two
// handler slots that the procedure and the controls report to.
#pragma once

#include <windows.h>

#include <exception>
#include <functional>

namespace ui {

class TControl;
class TWinControl;

// Finds the control of the window and lets its WindowProc handle the message,
// with the text of WM_SETTEXT converted to code page 936. The window's own
// class installs it; a system class gets it by subclassing. At WM_NCCREATE it
// takes the control from the creation parameters, at WM_NCDESTROY it lets go.
// Defined with TWinControl, whose window it fills in and empties.
LRESULT CALLBACK StdWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The class of the layer's own windows, registered at the first call.
const wchar_t* LayerWindowClass();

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
