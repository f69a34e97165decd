#include "uninstaller/QuietRun.h"

#include "engine/Headless.h"
#include "uninstaller/RunSequence.h"

namespace uninstaller {

namespace {

// What the window would have shown in a box goes to the log; the engine has
// logged the why of a failed load or run already.
class LogFace : public IRunFace {
 public:
  explicit LogFace(win32::FileLog& log) : log_(log) {}
  void Tell(const std::string& message) override { log_.Line("message: " + message); }
  void AnotherRunOpen() override {}
  void Report(const std::exception& e, TErrorStage, const std::string&) override {
    log_.Line(std::string("message: ") + e.what());
  }

 private:
  win32::FileLog& log_;
};

}  // namespace

int RunQuietly(const TCommandLine& commandLine, const std::string& descriptionFile, win32::SystemPorts& system) {
  engine::NoWindow window;
  LogFace face(system.log);
  TRunSequence sequence(commandLine, system, window, face);
  if (!sequence.Prepare(descriptionFile)) return sequence.ExitCode();
  sequence.Run();
  sequence.Close();
  return sequence.ExitCode();
}

}  // namespace uninstaller
