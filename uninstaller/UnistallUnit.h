// The uninstaller's one window: a single-page wizard that confirms the
// removal, starts the program's sequence (RunSequence.h) on its own thread,
// shows the run's progress and asks its questions with its face
// (WizardFace.h), and does what follows when the run returns. Its thread
// never runs the run: it answers at once while the run works or pauses.
// Closing after a run starts the self-removal batch when the description
// file was named on the command line.
#pragma once

#include <future>
#include <string>

#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Ports.h"
#include "forms/StandFrm.h"
#include "platform/ui/ComCtrls.h"
#include "uninstaller/CommandLine.h"
#include "uninstaller/RunSequence.h"
#include "uninstaller/WizardFace.h"
#include "uninstaller/WizardProgress.h"

namespace uninstaller {

class TUnistalltForm : public forms::TStandForm {
 public:
  // `descriptionFile`: the description file as the program resolved it from
  // the command line; `system`: the machine the engine works on, and `face`,
  // the mode's way of telling and asking, both of which must outlive the
  // window. The description file's lock is taken here, before the file is
  // read on a thread of its own while the window is built.
  TUnistalltForm(ui::TComponent* owner, TCommandLine commandLine, const std::string& descriptionFile,
                 win32::SystemPorts& system, TWizardFace& face);
  ~TUnistalltForm() override;

  void FormCreate(ui::TObject* sender);
  void FormShow(ui::TObject* sender);
  void BtnNextClick(ui::TObject* sender);
  void BtnCancelClick(ui::TObject* sender);
  void FormClose(ui::TObject* sender, ui::TCloseAction& action);
  void FormCloseQuery(ui::TObject* sender, bool& canClose);

  ui::TPanel* Panel5 = nullptr;
  ui::TPanel* PanelSet5 = nullptr;
  ui::TImage* ImageClient4 = nullptr;
  ui::TLabel* Label10 = nullptr;
  ui::TLabel* Label12 = nullptr;
  ui::TLabel* LabelState2 = nullptr;
  ui::TPanel* Panel4 = nullptr;
  ui::TImage* ImageTop5 = nullptr;
  ui::TLabel* Label8 = nullptr;
  ui::TLabel* Label9 = nullptr;
  ui::TShape* Shape6 = nullptr;
  ui::TPanel* PanelPros = nullptr;
  ui::TProgressBar* ProgressBar = nullptr;
  ui::TPanel* panButton = nullptr;
  ui::TShape* Shape3 = nullptr;
  ui::TImage* ImageDlg = nullptr;
  ui::TBitBtn* BtnNext = nullptr;
  ui::TBitBtn* BtnCancel = nullptr;

  // The engine, which holds the install description once creation loaded it.
  // Its run's state is the run thread's until the run has returned.
  const engine::TUninstallEngine& Engine() const { return sequence_.Engine(); }
  // True while a run is under way, from the click to its return.
  bool Running() const { return sequence_.Running(); }
  // How the program ends, as Windows Installer's exit codes say it.
  int ExitCode() const { return sequence_.ExitCode(); }
  // The description file was found and its lock taken; false (no such file,
  // or another run holds it): the program ends, and the window never shows.
  bool Prepared() const { return prepared_; }

 protected:
  void LoadDesigns() override;
  void PublishMethods(ui::TMethodTable& t) override;
  void WndProc(ui::TMessage& m) override;

 private:
  // The run's question, from the run's thread: the face asks it on the
  // window's.
  bool AskFromTheRun(const std::string& message);
  // The run has returned: the window does what follows.
  void RunReturned();
  void EnterRunningState();
  void LeaveRunningState();
  // Ends the program at the message loop's first turn.
  void RequestEnd();

  TWizardFace& face_;
  const std::string descriptionPath_;
  // The window the run's thread sends its question and its progress to.
  HWND runWindow_ = nullptr;
  TWizardProgress progress_;
  TRunSequence sequence_;
  // The description file found and held before it is read.
  bool prepared_;
  // The description file is read on a thread of its own while the window is
  // built; the creation handler takes what it found.
  std::future<engine::DescriptionRead> pendingRead_;
};

}  // namespace uninstaller
