// The program's sequence, the same with a window and without: load the
// description, place the log, take the product's lock, run, say what stayed,
// and, as the program closes, the close rule. The wizard and the quiet run
// ("-Q") drive it; what differs between them is the face (IRunFace): a box
// or a log line, and the engine's view of a window (engine::IProgress) or of
// none.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "engine/DescriptionFile.h"
#include "engine/Ports.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Ports.h"
#include "uninstaller/CommandLine.h"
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
  // What ended a step of the sequence: the description that did not load,
  // the run that stopped, the batch that could not be written.
  virtual void Report(const std::exception& e) = 0;
};

// How a run ended: it came to its end (the window closes), it went back to
// the ready page before it changed anything (the user kept the running
// programs), or it stopped on an error (the product keeps what is left).
enum class TRunEnd { Ended, BackToReady, Stopped };

class TRunSequence {
 public:
  // `progress` and `face` must outlive the sequence; `system` as well.
  TRunSequence(TCommandLine commandLine, win32::SystemPorts& system, engine::IProgress& progress, IRunFace& face);

  // Load, log and lock: the description file (its content from `read`), the
  // log that waits for the product's code placed, then the locks of the
  // description file and of the product. False: nothing to run, and
  // ExitCode() says why.
  bool Prepare(const std::string& descriptionFile, const std::function<engine::DescriptionRead()>& read);
  bool Prepare(const std::string& descriptionFile);

  // The run, once prepared. Whatever it throws is reported and ends it as
  // Stopped; a run that came to its end says what stayed. A call while a run
  // is on the stack, or after one came to its end, does nothing (Stopped).
  TRunEnd Run();
  // True while Run is on the stack.
  bool Running() const { return running_; }

  // The close rule, as the program closes: after a run, the self-removal
  // batch when the description file was named on the command line.
  void Close();

  // How the program ends, as Windows Installer's exit codes say it.
  int ExitCode() const;
  // Prepare found another run of the product open.
  bool AnotherRun() const { return anotherRun_; }
  const TCommandLine& CommandLine() const { return commandLine_; }
  const engine::TUninstallEngine& Engine() const { return engine_; }
  // The log's file; empty while there is none.
  const std::string& LogPath() const { return system_.log.Path(); }

 private:
  bool EndAsAnotherRun();

  TCommandLine commandLine_;
  win32::SystemPorts& system_;
  engine::TUninstallEngine engine_;
  IRunFace& face_;
  TRunLock lock_;
  bool anotherRun_ = false;
  bool running_ = false;
  bool ended_ = false;
};

}  // namespace uninstaller
