/*
 * Lists the calling thread's top-level windows and blocks input to them for a scope.
 */
#include "platform/ui/TaskWindows.h"

namespace ui {

namespace {

BOOL CALLBACK CollectWindow(HWND w, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
  return TRUE;
}

}  // namespace

std::vector<HWND> ThreadWindows() {
  std::vector<HWND> list;
  EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&list));
  return list;
}

TaskWindowsDisabled::TaskWindowsDisabled(HWND except) {
  for (HWND w : ThreadWindows())
    if (w != except && IsWindowVisible(w) && IsWindowEnabled(w)) {
      EnableWindow(w, FALSE);
      // Windows that were already disabled are not recorded, so an inner scope leaves those of an
      // outer one disabled.
      disabled_.push_back(w);
    }
}

TaskWindowsDisabled::~TaskWindowsDisabled() {
  for (HWND w : disabled_)
    if (IsWindow(w)) EnableWindow(w, TRUE);
}

}  // namespace ui
