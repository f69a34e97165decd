#include "uninstaller/RunSequence.h"

#include "engine/RunOutcome.h"
#include "uninstaller/RunOptions.h"

namespace uninstaller {

TRunSequence::TRunSequence(TCommandLine commandLine, win32::SystemPorts& system, engine::IProgress& progress,
                           IRunFace& face)
    : commandLine_(std::move(commandLine)), system_(system), engine_(system.With(progress)), face_(face) {}

bool TRunSequence::Prepare(const std::string& descriptionFile) {
  return HoldDescriptionFile(descriptionFile) &&
         Load(descriptionFile, [&] { return engine::ReadDescriptionFile(system_.files, descriptionFile); });
}

// The first run keeps its description file open without sharing, and its
// lock is taken before the file is read: a second one finds the lock taken
// before it tries to read the file.
bool TRunSequence::HoldDescriptionFile(const std::string& descriptionFile) {
  if (descriptionFile.empty() || !system_.files.FileExists(descriptionFile)) {
    system_.log.Line("no such file " + descriptionFile + ": " + engine::EndingText(engine::Ending::NoDescription));
    PlaceHeldLog(system_.log, std::string());
    return false;
  }
  if (lock_.HoldDescriptionFile(system_.files.FullPath(descriptionFile))) return true;
  PlaceHeldLog(system_.log, std::string());
  return EndAsAnotherRun();
}

// The engine logs why a load failed; the face says it.
bool TRunSequence::Load(const std::string& descriptionFile, const std::function<engine::DescriptionRead()>& read) {
  bool loaded = false;
  try {
    loaded = engine_.LoadDescriptionFile(descriptionFile, read);
  } catch (const std::exception& e) {
    PlaceHeldLog(system_.log, engine_.ProductCode());
    face_.Report(e, TErrorStage::Description, system_.log.Path());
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

void TRunSequence::Start(std::function<void()> ended) {
  run_.emplace([this] { return engine_.Run(); }, std::move(ended));
}

TRunEnd TRunSequence::Finish() {
  engine::RunResult result;
  try {
    result = run_->Join();
  } catch (const std::exception& e) {
    run_.reset();
    face_.Report(e, TErrorStage::Run, system_.log.Path());
    return TRunEnd::Stopped;
  }
  run_.reset();
  if (result == engine::RunResult::BackToReady) return TRunEnd::BackToReady;
  if (result == engine::RunResult::NotStarted) return TRunEnd::Stopped;
  if (!engine_.Stayed().empty())
    face_.Tell(engine::StayedMessage(engine_.End(), engine_.Stayed(), system_.log.Path()));
  return TRunEnd::Ended;
}

TRunEnd TRunSequence::Run() {
  Start({});
  return Finish();
}

// The window closes all the same when the batch cannot be written; the
// person learns why the program stays.
void TRunSequence::Close() {
  try {
    engine_.FormClose(commandLine_.argument1, commandLine_.programPath);
  } catch (const std::exception& e) {
    face_.Report(e, TErrorStage::Close, system_.log.Path());
  }
}

int TRunSequence::ExitCode() const {
  return anotherRun_ ? kExitAnotherRun : engine::ExitCode(engine_.End());
}

}  // namespace uninstaller
