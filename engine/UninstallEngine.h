// The uninstall engine: the loaded description and the uninstall run's steps
// in their order, on the units that do each job: the layout (TLayout), the
// progress on the window (TProgressPacer), the running programs
// (TRunningPrograms), the account of what became of each item and how the
// run ended (TOutcomeLedger), the self-removal rule. The wizard window owns
// one engine object and forwards its creation (LoadDescriptionFile), its
// uninstall button (Run) and its close handler (FormClose) to it; the engine
// reaches the world only through the ports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/DescriptionAccess.h"
#include "engine/DescriptionReader.h"
#include "engine/Layout.h"
#include "engine/OutcomeLedger.h"
#include "engine/Ports.h"
#include "engine/ProductInfo.h"
#include "engine/ProgressPacer.h"
#include "engine/RunOutcome.h"
#include "engine/RunningPrograms.h"
#include "engine/StatusTexts.h"
#include "engine/Tables.h"
#include "platform/xml/XmlDocument.h"

namespace engine {

// Registry places the engine reads, all below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
inline constexpr char kInstalledProductsKey[] = "Software\\Vorix\\Install\\";          // HKLM
inline constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";  // HKLM
inline constexpr char kExplorerKey[] = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer";  // HKCU
inline constexpr char kShellFoldersKey[] = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr char kSystemFolderSuffix[] = "Program Files\\R8\\";

// Pauses of the run, in milliseconds.
inline constexpr uint32_t kPauseAfterCommand = 800;
inline constexpr uint32_t kPauseAfterShortcuts = 1000;
inline constexpr uint32_t kPauseBeforeClose = 500;
// How many workers remove the product's files at once: one for each processor,
// within these bounds. Under Wine a removal spends most of its time waiting
// for the wineserver, so two workers gain even on one processor; beyond eight
// they only queue for the same server and volume.
inline constexpr unsigned kMinRemovalWorkers = 2;
inline constexpr unsigned kMaxRemovalWorkers = 8;
unsigned RemovalWorkers();

// True when `productCode` is among the installed-products subkeys, letter case
// ignored: the run's test of whether there is anything to remove, and the one
// the dry run reports.
bool IsRegistered(const std::vector<std::string>& installedProducts, const std::string& productCode);

class TUninstallEngine {
 public:
  explicit TUninstallEngine(Ports ports);

  // Loads the install description of the description file at `path` and keeps
  // the file open, without sharing, as long as the engine lives. False, with
  // nothing loaded, when `path` is empty or names no file, or a file that does
  // not end with the description trailer: not a description file. Throws
  // DescriptionError naming what is wrong when the description cannot be
  // loaded, a file that cannot be opened (another program holds it open)
  // included; nothing is loaded then either.
  bool LoadDescriptionFile(const std::string& path);
  // The same, with the file read by `read`: ReadDescriptionFile for `path`,
  // perhaps started earlier on a thread of its own.
  bool LoadDescriptionFile(const std::string& path, const std::function<DescriptionRead()>& read);

  bool Loaded() const { return stream_ != nullptr; }
  const ProductInfo& Product() const { return product_; }
  const std::string& ProductCode() const { return product_.code; }
  const std::string& DescriptionFile() const { return descriptionFile_; }
  bool RunStarted() const { return runStarted_; }
  // The progress units the run's steps have added (StepProgress).
  int ProgressTotal() const { return pacer_.Total(); }
  // The layout's tables (BuildLayout); empty before the run builds them.
  const TFolderTable& FolderTable() const { return layout_.Folders(); }
  const TFolderTable& FileTable() const { return layout_.Files(); }
  // How the work has ended so far, and what of the product is still there
  // (scheduled or failed), in the order the run met it.
  Ending End() const { return ledger_.End(); }
  const std::vector<ItemOutcome>& Stayed() const { return ledger_.Stayed(); }

  // The uninstall run (the uninstall button's click). Returns how it ended
  // (RunResult: Ended, the window closes), or throws RunError and leaves the
  // window open with RunStarted set. Runs at most once, and only once a
  // description is loaded; but when programs of the product are running and
  // the window is told to keep them (IProgress::AllowClosing), the run goes
  // back to the ready page before it has changed anything (BackToReady), and
  // may start again. Every removal is logged with its outcome; what is still there
  // after the run's own tries is scheduled for removal at the next restart.
  // What can be neither removed nor scheduled keeps the product registered,
  // and its uninstall entry with it when that is known before the entry's
  // turn, so that another run can finish the job.
  RunResult Run();

  // The window's close rule (CloseRuleArms) and, when it arms and the run
  // allows it (KeepsTheUninstaller), the self-removal batch
  // (StartSelfRemoval). `programPath` is the running program's full path.
  // Throws RunError when the batch cannot be written. True when a batch was
  // started.
  bool FormClose(const std::string& argument1, const std::string& programPath);

  // Layout resolution against this machine: the Programs folder from the
  // registry, the system folder on the Windows directory's drive. Fills both
  // tables; throws RunError as TLayout::Build does.
  void BuildLayout(const std::string& installDir, int installedCount);

  // Shows the text and the new total, then lets the window process its
  // messages: at the start of a step always, within a step once kPumpSliceMs
  // have passed since the last time (TProgressPacer::Step).
  void StepProgress(int units, const std::string& text);

  // How many workers the file step runs (RemovalWorkers unless set); one
  // removes the files in table order.
  void SetRemovalWorkers(unsigned count) { removalWorkers_ = count; }

  // Terminates every process whose program file is `path` (ASCII letters
  // compared without case, nothing else folded) and waits for them to end, at
  // most kTerminateWaitMs. Uses the process list the run took, taking one
  // first when there is none yet. What cannot be ended is logged.
  void TerminateProcessesOf(const std::string& path);

 private:
  const xml::Node& Root() const;
  std::string ReadValue(RegRoot root, const std::string& path, const char* name);
  std::string ReadProgramsFolder();
  // The layout on the given install and Programs folders, the window kept
  // alive while a large one is built.
  void BuildLayout(const std::string& installDir, const std::string& programs, int installedCount);
  int ProgressMaximum() const;
  void RunSteps();
  void RunUninstallCommands(int installedCount);
  void DeleteStartMenuShortcuts();
  void DeleteDesktopShortcuts(const std::string& desktop);
  void DeleteFiles();
  void DeleteUninstallEntry(const std::string& fastName);
  void RemoveFolders();
  void Unregister();
  void RemoveKey(const std::string& path);
  // The product's running programs, which the user may keep by saying no:
  // true when the run goes on.
  bool CloseRunningPrograms();
  void BackToReady();
  // Removes the rows that have an anchor on the pool of workers, settling
  // each row here in table order; the rows whose removal met a link are left
  // in `linked`.
  void RemoveInParallel(const std::vector<const std::string*>& anchors,
                        std::vector<std::pair<size_t, Removal>>& linked);
  void SettleFileRow(size_t row, const std::string* anchor, const std::optional<Removal>& removal,
                     std::vector<std::pair<size_t, Removal>>& linked);
  Removal RetryInUse(const std::string& anchor, const std::string& path);
  void Finish();

  Ports ports_;
  xml::Document document_;
  ProductInfo product_;
  std::string descriptionFile_;
  // The description file, open without sharing from loading until the engine goes.
  std::unique_ptr<IFileReader> stream_;
  bool runStarted_ = false;
  TOutcomeLedger ledger_;
  TProgressPacer pacer_;
  TLayout layout_;
  TRunningPrograms programs_;
  unsigned removalWorkers_ = RemovalWorkers();
};

}  // namespace engine
