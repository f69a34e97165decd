// How the wizard's window tells and asks: the face of the page that waits for
// the person, and the face of "-F", which starts the run at once and asks
// nobody. The entry picks one, once, from the command line; the window
// calls it on its own thread.
#pragma once

#include <exception>
#include <functional>
#include <string>

#include "forms/StandFrm.h"
#include "uninstaller/RunSequence.h"

namespace uninstaller {

class TWizardFace : public IRunFace {
 public:
  // The window that owns the face's boxes.
  void ShowOn(forms::TStandForm& form) { form_ = &form; }
  // The run's question, before it changes anything, when programs of the
  // product are running: true goes on and closes them.
  virtual bool AllowClosing(const std::string& message) = 0;
  // The page is up; `startRun` starts the run.
  virtual void PageShown(const std::function<void()>& startRun) = 0;
  // What ended a step, in the system's error box: a person may be there to
  // read it whichever way the run was started. It says in Chinese what
  // happened and what to do, then the component's own text; its title is
  // the wizard's caption once the description has given it one, "提示" before.
  void Report(const std::exception& e, TErrorStage stage, const std::string& logPath) override;

 protected:
  forms::TStandForm* form_ = nullptr;
};

// The page waits for the person's click, and every message waits to be read.
class TAskingFace final : public TWizardFace {
 public:
  void Tell(const std::string& message) override;
  void AnotherRunOpen() override;
  bool AllowClosing(const std::string& message) override;
  void PageShown(const std::function<void()>&) override {}
};

// "-F": the run starts as soon as the page is up, and nobody may be there to
// answer: the programs are asked to close and, if they must, ended; the
// status line and the log say what stayed.
class TStartAtOnceFace final : public TWizardFace {
 public:
  void Tell(const std::string&) override {}
  void AnotherRunOpen() override {}
  bool AllowClosing(const std::string&) override { return true; }
  void PageShown(const std::function<void()>& startRun) override { startRun(); }
};

}  // namespace uninstaller
