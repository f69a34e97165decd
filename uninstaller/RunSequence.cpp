#include "uninstaller/RunSequence.h"

#include "engine/RunOutcome.h"
#include "uninstaller/RunOptions.h"

namespace uninstaller {

namespace {

// Clears a flag however the scope ends.
struct Raised {
  explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
  ~Raised() { flag_ = false; }
  Raised(const Raised&) = delete;
  Raised& operator=(const Raised&) = delete;
  bool& flag_;
};

}  // namespace

TRunSequence::TRunSequence(TCommandLine commandLine, win32::SystemPorts& system, engine::IProgress& progress,
                           IRunFace& face)
    : commandLine_(std::move(commandLine)), system_(system), engine_(system.With(progress)), face_(face) {}

bool TRunSequence::Prepare(const std::string& descriptionFile) {
  return Prepare(descriptionFile, [&] { return engine::ReadDescriptionFile(system_.files, descriptionFile); });
}

// The first run keeps its description file open without sharing: a second
// one finds the file's lock taken before it tries to read the file. The
// engine logs why a load failed; the face says it.
bool TRunSequence::Prepare(const std::string& descriptionFile,
                           const std::function<engine::DescriptionRead()>& read) {
  if (!lock_.HoldDescriptionFile(system_.files.FullPath(descriptionFile))) {
    PlaceHeldLog(system_.log, std::string());
    return EndAsAnotherRun();
  }
  bool loaded = false;
  try {
    loaded = engine_.LoadDescriptionFile(descriptionFile, read);
  } catch (const std::exception& e) {
    PlaceHeldLog(system_.log, engine_.ProductCode());
    face_.Report(e);
    return false;
  }
  PlaceHeldLog(system_.log, engine_.ProductCode());
  if (!loaded) return false;
  if (!lock_.HoldProduct(engine_.ProductCode())) return EndAsAnotherRun();
  return true;
}

bool TRunSequence::EndAsAnotherRun() {
  anotherRun_ = true;
  system_.log.Line("another run of this product's uninstaller is in progress: nothing done");
  face_.AnotherRunOpen();
  return false;
}

TRunEnd TRunSequence::Run() {
  if (running_ || ended_ || !engine_.Loaded()) return TRunEnd::Stopped;
  const Raised running(running_);
  engine::RunResult result;
  try {
    result = engine_.Run();
  } catch (const std::exception& e) {
    face_.Report(e);
    return TRunEnd::Stopped;
  }
  if (result == engine::RunResult::BackToReady) return TRunEnd::BackToReady;
  if (result == engine::RunResult::NotStarted) return TRunEnd::Stopped;
  ended_ = true;
  if (!engine_.Stayed().empty())
    face_.Tell(engine::StayedMessage(engine_.End(), engine_.Stayed(), system_.log.Path()));
  return TRunEnd::Ended;
}

// The window closes all the same when the batch cannot be written; the
// person learns why the program stays.
void TRunSequence::Close() {
  try {
    engine_.FormClose(commandLine_.argument1, commandLine_.programPath);
  } catch (const std::exception& e) {
    face_.Report(e);
  }
}

int TRunSequence::ExitCode() const {
  return anotherRun_ ? kExitAnotherRun : engine::ExitCode(engine_.End());
}

}  // namespace uninstaller
