// What a screen reader reads of the windows that paint controls themselves
// (MSAA). Such a window answers WM_GETOBJECT for OBJID_CLIENT with an object
// of its own: the window itself as the system's standard object describes it,
// and as its children, in reading order (top to bottom, then left to right),
// every visible control it paints that has a role (a label as read-only
// static text, a speed button as a push button) and every visible windowed
// child as that window's own object. The objects hold the window, not its
// controls: once the window has gone they answer RPC_E_DISCONNECTED.
#pragma once

#include <windows.h>

namespace ui {

class TControl;
class TWinControl;

// The answer to WM_GETOBJECT of `control`'s window: the object for
// OBJID_CLIENT (the id compared as a 32-bit LONG: it arrives zero-extended in
// a 64-bit lParam), 0 for every other id or when the object cannot be handed
// over, so that the system answers.
LRESULT AnswerGetObject(TWinControl* control, WPARAM wParam, LPARAM lParam);

// Tells a reader that the name of a painted control changed while it shows
// (EVENT_OBJECT_NAMECHANGE on its parent's client object, with its child id).
void NotifyNameChange(TControl* control);

}  // namespace ui
