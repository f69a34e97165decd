// A stand-in for the uninstaller's process in the end-to-end tests: loads the
// description file named as argument 1 and runs the engine with the real
// adapters, without a window and without the run's pauses. Arguments 2 and 3,
// when given, hold the run halfway so that a test can kill it there: once
// argument 2 files are removed, every further removal waits for ever, and the
// named event of argument 3 is set to say so. Exit code 0 after a run, 2 when
// it stopped on an error, 3 when the description could not be loaded.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

#include "engine/Headless.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Ports.h"
#include "platform/text/Wide.h"

namespace {

// Lets `limit` file removals through, then tells the test and holds every
// removal after them: the kill lands where the test wants it, however fast
// the workers are.
class HoldingFileSystem : public engine::IFileSystem {
 public:
  HoldingFileSystem(engine::IFileSystem& files, unsigned long limit, HANDLE held)
      : files_(files), limit_(limit), held_(held) {}

  bool FileExists(const std::string& path) override { return files_.FileExists(path); }
  std::unique_ptr<engine::IFileReader> OpenForReading(const std::string& path,
                                                      engine::FileSharing sharing) override {
    return files_.OpenForReading(path, sharing);
  }
  engine::Removal RemoveFile(const std::string& anchor, const std::string& path) override {
    PassOrHold();
    return files_.RemoveFile(anchor, path);
  }
  engine::Removal RemoveEmptyDirectory(const std::string& anchor, const std::string& path) override {
    return files_.RemoveEmptyDirectory(anchor, path);
  }
  std::unique_ptr<engine::IRemover> NewRemover() override {
    return std::make_unique<Remover>(*this, files_.NewRemover());
  }
  engine::Done ScheduleRemovalAtRestart(const std::string& path) override {
    return files_.ScheduleRemovalAtRestart(path);
  }
  void WriteNewTextFile(const std::string& path, const std::string& bytes) override {
    files_.WriteNewTextFile(path, bytes);
  }
  std::string WindowsDirectory() override { return files_.WindowsDirectory(); }
  std::string SystemDirectory() override { return files_.SystemDirectory(); }
  std::string FullPath(const std::string& path) override { return files_.FullPath(path); }
  std::string PathForCommandScript(const std::string& path) override { return files_.PathForCommandScript(path); }

 private:
  class Remover : public engine::IRemover {
   public:
    Remover(HoldingFileSystem& owner, std::unique_ptr<engine::IRemover> remover)
        : owner_(owner), remover_(std::move(remover)) {}
    engine::Removal RemoveFile(const std::string& anchor, const std::string& path) override {
      owner_.PassOrHold();
      return remover_->RemoveFile(anchor, path);
    }

   private:
    HoldingFileSystem& owner_;
    std::unique_ptr<engine::IRemover> remover_;
  };

  void PassOrHold() {
    if (passed_.fetch_add(1) < limit_) return;
    SetEvent(held_);
    Sleep(INFINITE);
  }

  engine::IFileSystem& files_;
  const unsigned long limit_;
  HANDLE held_;
  std::atomic<unsigned long> passed_{0};
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 3;
  win32::SystemPorts system;
  engine::NoPauses clock;
  engine::NoWindow window;
  HANDLE held = argc > 3 ? OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[3]) : nullptr;
  if (argc > 3 && !held) return 3;
  HoldingFileSystem holding(system.files, argc > 3 ? std::wcstoul(argv[2], nullptr, 10) : ~0UL, held);
  engine::TUninstallEngine engine(
      {system.registry, holding, system.processes, system.launcher, clock, system.account, window});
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
