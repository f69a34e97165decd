// The uninstaller's one window: a single-page wizard that confirms the
// removal, runs it through the engine it owns and shows its progress. Closing
// after a run starts the self-removal batch when the description file was
// named on the command line.
#pragma once

#include <memory>
#include <string>

#include "engine/Ports.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32DescriptionFile.h"
#include "engine/win32/Win32Files.h"
#include "engine/win32/Win32Launcher.h"
#include "engine/win32/Win32Processes.h"
#include "engine/win32/Win32Registry.h"
#include "forms/StandFrm.h"
#include "uninstaller/CommandLine.h"
#include "platform/xml/XmlDocument.h"

namespace uninstaller {

class TUnistalltForm : public forms::TStandForm, private engine::IProgress {
 public:
  TUnistalltForm(ui::TComponent* owner, TCommandLine commandLine);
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

  // The install description; loaded at creation when the description file is good.
  const xml::Document& XMLDocument() const { return document_; }
  const engine::TUninstallEngine& Engine() const { return engine_; }
  bool DescriptionLoaded() const { return loaded_; }
  bool Running() const { return running_; }

 protected:
  void LoadDesigns() override;
  void PublishMethods(ui::TMethodTable& t) override;

 private:
  // The run's view of the window.
  void EnterRunningState() override;
  void SetStatus(const std::string& text) override;
  void SetMaximum(int maximum) override;
  int Maximum() override;
  void SetPosition(int position) override;
  void PumpMessages() override;
  void CloseWindow() override;

  // Ends the program at the message loop's first turn.
  void RequestEnd();

  TCommandLine commandLine_;
  xml::Document document_;
  win32::Registry registry_;
  win32::FileSystem files_;
  win32::Processes processes_;
  win32::Launcher launcher_;
  win32::Clock clock_;
  engine::TUninstallEngine engine_;
  // Open without sharing from creation until the window goes.
  std::unique_ptr<win32::DescriptionFileReader> descriptionStream_;
  bool loaded_ = false;
  bool running_ = false;
};

}  // namespace uninstaller
