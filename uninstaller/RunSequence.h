// The program's sequence, the same with a window and without: find the
// description file and take its lock, load the description, place the log,
// take the product's lock, run on a thread of its own, say what stayed, and,
// as the program closes, the close rule. The wizard, "-F" and the quiet run
// ("-Q") drive it; what differs between them is the face (IRunFace): a box
// or a log line, and the engine's view of a window (engine::IProgress) or of
// none.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "engine/DescriptionFile.h"
#include "engine/Ports.h"
#include "engine/RunThread.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Ports.h"
#include "uninstaller/CommandLine.h"
#include "uninstaller/ErrorTexts.h"
#include "uninstaller/RunLock.h"

namespace uninstaller {

// How the person at the machine, or the deployment tool, is told things.
class IRunFace {
 public:
  virtual ~IRunFace() = default;
  // A message for the person: what the run left behind.
  virtual void Tell(const std::string& message) = 0;
  // Another run of the product is open: this one ends at once, before any
  // window shows.
  virtual void AnotherRunOpen() = 0;
  // What ended a step of the sequence (`stage`): the description that did
  // not load, the run that stopped, the batch that could not be written;
  // `logPath`: the run's log, if it has one.
  virtual void Report(const std::exception& e, TErrorStage stage, const std::string& logPath) = 0;
};

// How a run ended: it came to its end (the window closes), it went back to
// the ready page before it changed anything (the user kept the running
// programs), or it stopped on an error (the product keeps what is left).
enum class TRunEnd { Ended, BackToReady, Stopped };

class TRunSequence {
 public:
  // `progress` and `face` must outlive the sequence; `system` as well.
  TRunSequence(TCommandLine commandLine, win32::SystemPorts& system, engine::IProgress& progress, IRunFace& face);

  // The description file found and its lock taken, before anything reads
  // it: a second run finds the lock taken and ends (another run), and no
  // such file ends the program (no description, 1619), in every mode.
  // False: nothing to run, and ExitCode() says why.
  bool HoldDescriptionFile(const std::string& descriptionFile);
  // Load, log and lock, once the description file is held: its description
  // (the content from `read`), the log that waits for the product's code
  // placed, then the product's lock. False: nothing to run.
  bool Load(const std::string& descriptionFile, const std::function<engine::DescriptionRead()>& read);
  // Both, the file read on the calling thread.
  bool Prepare(const std::string& descriptionFile);

  // Starts the run, once loaded, on a thread of its own; `ended` is called
  // on that thread as its last act. Finish then says how it went.
  void Start(std::function<void()> ended);
  // Waits for the run that Start began, on the thread the face belongs to:
  // whatever the run threw is reported and ends it as Stopped; a run that
  // came to its end says what stayed.
  TRunEnd Finish();
  // Start and Finish, on the calling thread's time.
  TRunEnd Run();
  // A run started and not yet finished.
  bool Running() const { return run_.has_value(); }

  // The close rule, as the program closes: after a run, the self-removal
  // batch when the description file was named on the command line.
  void Close();

  // How the program ends, as Windows Installer's exit codes say it.
  int ExitCode() const;
  // Prepare found another run of the product open.
  bool AnotherRun() const { return anotherRun_; }
  const TCommandLine& CommandLine() const { return commandLine_; }
  const engine::TUninstallEngine& Engine() const { return engine_; }

 private:
  bool EndAsAnotherRun();

  TCommandLine commandLine_;
  win32::SystemPorts& system_;
  engine::TUninstallEngine engine_;
  IRunFace& face_;
  TRunLock lock_;
  bool anotherRun_ = false;
  // Declared last: the run's thread goes before what it works on.
  std::optional<engine::TRunThread> run_;
};

}  // namespace uninstaller
