// The uninstall engine, the one surface its drivers use: the wizard window,
// "-Q" (uninstaller/QuietRun), desctool's plan and the removal benchmark. It
// loads the description file (LoadDescriptionFile), runs the uninstall (Run,
// the uninstall button's click), applies the close rule (FormClose) and says
// how the work ended (End, Stayed). The run's steps are done by the units
// below it: the description's records (TInstallDescription), the installed
// product (TInstalledProduct), the layout (TLayout), the steps around the
// file step (TRunSteps), the progress (TProgressPacer), the running
// programs (TRunningPrograms), the account of what became of each item
// (TOutcomeLedger) and the self-removal rule; the engine reaches the world
// only through the ports.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/DescriptionReader.h"
#include "engine/InstallDescription.h"
#include "engine/InstalledProduct.h"
#include "engine/Layout.h"
#include "engine/OutcomeLedger.h"
#include "engine/Ports.h"
#include "engine/ProductInfo.h"
#include "engine/ProgressPacer.h"
#include "engine/RunSteps.h"
#include "engine/RunError.h"
#include "engine/RunOutcome.h"
#include "engine/RunningPrograms.h"
#include "engine/StatusTexts.h"
#include "engine/Tables.h"

namespace engine {

// How many workers remove the product's files at once: one for each processor,
// within these bounds. Under Wine a removal spends most of its time waiting
// for the wineserver, so two workers gain even on one processor; beyond eight
// they only queue for the same server and volume.
inline constexpr unsigned kMinRemovalWorkers = 2;
inline constexpr unsigned kMaxRemovalWorkers = 8;
unsigned RemovalWorkers();

// While the workers remove, the run moves the bar by their count at least
// this often. The window shows the bar at its own pace, so the run need not
// look often: under Wine each look that finds nothing new is a request to
// the server, which the workers wait on.
inline constexpr uint32_t kCountSliceMs = 50;

class TUninstallEngine {
 public:
  explicit TUninstallEngine(Ports ports);

  // Loads the install description of the description file at `path` and keeps
  // the file open, without sharing, as long as the engine lives. False, with
  // nothing loaded, when `path` is empty or names no file, or a file that does
  // not end with the description trailer: not a description file. Throws
  // DescriptionError naming what is wrong when the description cannot be
  // loaded, a file that cannot be opened (another program holds it open) and
  // a description that lacks what a run needs included; nothing is loaded
  // then either. `read`, when given, reads the file instead:
  // ReadDescriptionFile for `path`, perhaps started earlier on a thread of
  // its own.
  bool LoadDescriptionFile(const std::string& path, const std::function<DescriptionRead()>& read = {});

  bool Loaded() const { return loaded_.stream != nullptr; }
  const ProductInfo& Product() const { return loaded_.description.Product(); }
  const std::string& ProductCode() const { return Product().code; }
  bool RunStarted() const { return runStarted_; }
  // The installed product as the run read it at its start; none before, or
  // when it could not be read.
  const std::optional<TInstalledProduct>& Installed() const { return installed_; }
  // The folder and file tables the run resolved; empty before it.
  const TLayout& Layout() const { return layout_; }
  // How the work has ended so far, and what of the product is still there
  // (scheduled or failed), in the order the run met it.
  Ending End() const { return ledger_.End(); }
  const std::vector<ItemOutcome>& Stayed() const { return ledger_.Stayed(); }

  // The uninstall run (the uninstall button's click), on the caller's thread
  // (TRunThread gives it one of its own). Returns how it ended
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

  // How many workers the file step runs (RemovalWorkers unless set); one
  // removes the files in table order.
  void SetRemovalWorkers(unsigned count) { removalWorkers_ = count; }

 private:
  // The steps in their order (TRunSteps), the layout and the file step.
  void RunSteps();
  // The product's files, removed on the pool of workers.
  void DeleteFiles();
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

  Ports ports_;
  // The description, and its file, open without sharing from loading until
  // the engine goes.
  DescriptionRead loaded_;
  std::string descriptionFile_;
  bool runStarted_ = false;
  TOutcomeLedger ledger_;
  TProgressPacer pacer_;
  std::optional<TInstalledProduct> installed_;
  TLayout layout_;
  TRunningPrograms programs_;
  unsigned removalWorkers_ = RemovalWorkers();
};

}  // namespace engine
