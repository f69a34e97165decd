// A stand-in for the uninstaller's process in the end-to-end tests: loads the
// description file named as argument 1 and runs the engine with the real
// adapters, without a window and without the run's pauses. Argument 2, when
// given, is a pause in milliseconds after every progress step, so that a test
// can kill the run halfway. Exit code 0 after a run, 2 when it stopped on an
// error, 3 when the description could not be loaded.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "engine/Headless.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Ports.h"
#include "platform/text/Wide.h"

namespace {

class SlowWindow : public engine::NoWindow {
 public:
  explicit SlowWindow(DWORD stepMs) : stepMs_(stepMs) {}
  void SetPosition(int) override { Sleep(stepMs_); }

 private:
  DWORD stepMs_;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 3;
  win32::SystemPorts system;
  engine::NoPauses clock;
  SlowWindow window(argc > 2 ? std::wcstoul(argv[2], nullptr, 10) : 0);
  engine::TUninstallEngine engine(
      {system.registry, system.files, system.processes, system.launcher, clock, system.account, window});
  try {
    if (!engine.LoadDescriptionFile(text936::WideToCp936(argv[1]))) return 3;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
  try {
    engine.Run();
  } catch (const engine::RunError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  return 0;
}
