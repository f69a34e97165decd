// Lists the running processes through the process adapter, in a process of
// its own that has not restricted where DLLs come from, and writes the full
// path of every PSAPI module loaded by then (code page 936): none is wanted.
// Exit code 0 after the list; 2 when PSAPI was loaded before the adapter ran,
// so that the output would say nothing about the adapter; 3 when the list
// came back empty, though this process's parent runs.
#include <windows.h>

#include <cstdio>

#include "engine/win32/Win32Processes.h"
#include "platform/text/Wide.h"

int wmain() {
  if (GetModuleHandleW(L"psapi.dll")) return 2;
  if (win32::Processes().Enumerate().empty()) return 3;
  HMODULE psapi = GetModuleHandleW(L"psapi.dll");
  if (!psapi) return 0;
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(psapi, path, MAX_PATH);
  const std::string text = text936::WideToCp936(std::wstring(path, n));
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}
