// The uninstaller's entry: finds the description file and, when there is
// one, runs the wizard window until it closes.
//   uninst.exe [DESCRIPTION [-F]]
#include <windows.h>

#include "engine/DescriptionFile.h"
#include "engine/win32/Win32Files.h"
#include "uninstaller/CommandLine.h"
#include "uninstaller/UnistallUnit.h"

namespace {

// DLLs come from the system directory only, never from the program's own
// folder or the current directory, where a product may have left one.
void RestrictDllSearch() {
  using SetDirectories = BOOL(WINAPI*)(DWORD);
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto set = kernel ? reinterpret_cast<SetDirectories>(
                          reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                    : nullptr;
  // Windows without the call (7 before its update) at least drop the current directory.
  if (!set || !set(LOAD_LIBRARY_SEARCH_SYSTEM32)) SetDllDirectoryW(L"");
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  RestrictDllSearch();
  const uninstaller::TCommandLine commandLine = uninstaller::ReadCommandLine();
  const std::string path = engine::ResolveDescriptionFile(commandLine.argument1, commandLine.programPath);
  if (path.empty() || !win32::FileSystem().FileExists(path)) return 0;
  try {
    ui::Application().CreateForm<uninstaller::TUnistalltForm>(commandLine);
    ui::Application().Run();
  } catch (const std::exception& e) {
    ui::Application().ShowException(e);
  }
  return 0;
}
