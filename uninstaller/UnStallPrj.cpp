// The uninstaller's entry: reads the command line once and drives the mode
// it asks for: the wizard window until it closes, with the face that waits
// for the person or the face of "-F", or the run without a window with
// "-Q"; the exit code says how it ended (Windows Installer's codes).
//   uninst.exe [DESCRIPTION [-F|-Q] [/LOG[=PATH]]]
//   uninst.exe /? [-Q] [/LOG[=PATH]]
#include <windows.h>

#include "engine/DescriptionFile.h"
#include "engine/RunOutcome.h"
#include "engine/win32/Win32Ports.h"
#include "platform/text/Wide.h"
#include "uninstaller/CommandLine.h"
#include "uninstaller/Help.h"
#include "uninstaller/QuietRun.h"
#include "uninstaller/RunOptions.h"
#include "uninstaller/UnistallUnit.h"
#include "uninstaller/WizardFace.h"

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

// The wizard with `face`, until its window closes. A window whose
// description file was not found, or is another run's, never shows.
int RunWizard(const uninstaller::TCommandLine& commandLine, const std::string& descriptionFile,
              win32::SystemPorts& system, uninstaller::TWizardFace& face) {
  try {
    auto* form = ui::Application().CreateForm<uninstaller::TUnistalltForm>(commandLine, descriptionFile, system, face);
    if (form->Prepared()) ui::Application().Run();
    return form->ExitCode();
  } catch (const std::exception& e) {
    system.log.Line(std::string("error: ") + e.what());
    ui::Application().ShowException(e);
    return engine::kExitFailure;
  }
}

// Everything but the log's own failure; the log is open, or not asked for.
// The face lives as long as the program: the application keeps its window
// until the end.
int Work(const uninstaller::TCommandLine& commandLine, win32::SystemPorts& system) {
  if (commandLine.help) return uninstaller::ShowHelp(commandLine, system.log);
  const std::string path = engine::ResolveDescriptionFile(commandLine.argument1, commandLine.programPath);
  switch (commandLine.mode) {
    case uninstaller::TRunMode::Quiet:
      return uninstaller::RunQuietly(commandLine, path, system);
    case uninstaller::TRunMode::Start: {
      static uninstaller::TStartAtOnceFace startAtOnce;
      return RunWizard(commandLine, path, system, startAtOnce);
    }
    case uninstaller::TRunMode::Wizard:
      break;
  }
  static uninstaller::TAskingFace asking;
  return RunWizard(commandLine, path, system, asking);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  RestrictDllSearch();
  const uninstaller::TCommandLine commandLine = uninstaller::ReadCommandLine();
  win32::SystemPorts system;
  try {
    uninstaller::StartLog(system.log, uninstaller::LogRequest(commandLine.afterDescription));
  } catch (const std::exception& e) {
    // A deployment tool that asked for a log must not get a run without one.
    if (commandLine.mode != uninstaller::TRunMode::Quiet)
      MessageBoxW(nullptr, text936::Cp936ToWide(e.what()).c_str(), nullptr, MB_OK | MB_ICONSTOP);
    return uninstaller::kExitLogFailure;
  }
  system.log.Line("uninst.exe " UNINST_VERSION " (" UNINST_ARCHITECTURE ")");
  system.log.Line("command line: " + text936::WideToCp936(GetCommandLineW()));
  const int code = Work(commandLine, system);
  system.log.Line("exit code: " + std::to_string(code));
  return code;
}
