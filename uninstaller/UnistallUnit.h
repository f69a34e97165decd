// The uninstaller's one window: a single-page wizard that confirms the
// removal, drives the program's sequence (RunSequence.h) with boxes for its
// face, and shows the run's progress. Closing after a run starts the
// self-removal batch when the description file was named on the command line.
#pragma once

#include <future>
#include <optional>
#include <string>
#include <vector>

#include "engine/Ports.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Ports.h"
#include "forms/StandFrm.h"
#include "platform/ui/ComCtrls.h"
#include "uninstaller/CommandLine.h"
#include "uninstaller/RunSequence.h"

namespace uninstaller {

class TUnistalltForm : public forms::TStandForm, private engine::IProgress, private IRunFace {
 public:
  // `descriptionFile`: the description file as the program resolved it from
  // the command line; `system`: the machine the engine works on, which must
  // outlive the window.
  TUnistalltForm(ui::TComponent* owner, TCommandLine commandLine, const std::string& descriptionFile,
                 win32::SystemPorts& system);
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
  const engine::TUninstallEngine& Engine() const { return sequence_.Engine(); }
  // True while the run is on the stack.
  bool Running() const { return sequence_.Running(); }
  // How the program ends, as Windows Installer's exit codes say it.
  int ExitCode() const { return sequence_.ExitCode(); }
  // Creation found another run of the product open: the window never shows.
  bool AnotherRun() const { return sequence_.AnotherRun(); }

 protected:
  void LoadDesigns() override;
  void PublishMethods(ui::TMethodTable& t) override;
  void WndProc(ui::TMessage& m) override;

 private:
  // The run's view of the window.
  void EnterRunningState() override;
  void LeaveRunningState() override;
  bool AllowClosing(const std::string& message) override;
  void SetStatus(const std::string& text) override;
  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;
  void PumpMessages() override;

  // The sequence's face: boxes, none of which waits with "-F" but an error's.
  void Tell(const std::string& message) override;
  void AnotherRunOpen() override;
  void Report(const std::exception& e) override;

  // Gives the bar the position the run last set, if it has not had it.
  void ShowPosition();
  // Ends the program at the message loop's first turn.
  void RequestEnd();

  const bool startAtOnce_;
  // The description file is read on a thread of its own while the window is
  // built; the creation handler takes what it found.
  const std::string descriptionPath_;
  std::future<engine::DescriptionRead> pendingRead_;
  TRunSequence sequence_;
  // The position the run set last, until the bar has it.
  std::optional<int> position_;
};

}  // namespace uninstaller
