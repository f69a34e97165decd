// The top-level windows of this thread, and a scope in which all but one of
// them are disabled (a modal form or a message box).
#pragma once

#include <windows.h>

#include <vector>

namespace ui {

// The top-level windows of this thread.
std::vector<HWND> ThreadWindows();

// Disables the thread's enabled, visible top-level windows but one, and
// enables them again at the end of the scope: a modal form or message box
// is the only window the user can reach meanwhile.
class TaskWindowsDisabled {
 public:
  explicit TaskWindowsDisabled(HWND except);
  ~TaskWindowsDisabled();
  TaskWindowsDisabled(const TaskWindowsDisabled&) = delete;
  TaskWindowsDisabled& operator=(const TaskWindowsDisabled&) = delete;

 private:
  std::vector<HWND> disabled_;
};

}  // namespace ui
