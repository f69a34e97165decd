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

#include "engine/DescriptionFile.h"
#include "engine/Headless.h"
#include "engine/ProductInfo.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Files.h"
#include "engine/win32/Win32Launcher.h"
#include "engine/win32/Win32Processes.h"
#include "engine/win32/Win32Registry.h"

namespace {

std::string ReadWholeFile(const wchar_t* path) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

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
  xml::Document document;
  std::string code;
  try {
    engine::MemoryFileReader reader(ReadWholeFile(argv[1]));
    engine::LoadDescription(reader, document);
    code = engine::ReadProductInfo(document).code;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
  win32::Registry registry;
  win32::FileSystem files;
  win32::Processes processes;
  win32::Launcher launcher;
  engine::NoPauses clock;
  SlowWindow window(argc > 2 ? std::wcstoul(argv[2], nullptr, 10) : 0);
  engine::TUninstallEngine engine(document, {registry, files, processes, launcher, clock, window});
  engine.SetProductCode(code);
  try {
    engine.Run();
  } catch (const engine::RunError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  return 0;
}
