/*
 * Starts a program from a code page 936 command line and reports at once whether the process could
 * be created, with the system's reason when it could not.
 */
#include "engine/win32/Win32Launcher.h"

#include <windows.h>

#include "platform/text/Wide.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Error.h"

namespace win32 {

engine::Done Launcher::Launch(const std::string& commandLine, engine::ShowMode mode) {
  std::wstring line = text936::Cp936ToWide(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = mode == engine::ShowMode::Show ? SW_SHOW : SW_HIDE;
  PROCESS_INFORMATION process{};
  if (line.empty()) return {false, "the command line is empty"};
  // CreateProcessW may write into the command line, so it gets a local string's own writable
  // buffer.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return {false, ErrorText(GetLastError())};
  // The launched program runs on its own: nothing here waits for it.
  KernelHandle thread(process.hThread), program(process.hProcess);
  return {true, {}};
}

}  // namespace win32
