#include "engine/UninstallEngine.h"

#include <algorithm>
#include <thread>

#include "engine/DescriptionFile.h"
#include "engine/PathNames.h"
#include "engine/SelfRemoval.h"
#include "engine/WorkerPool.h"
#include "platform/text/Text936.h"

namespace engine {

TUninstallEngine::TUninstallEngine(Ports ports)
    : ports_(ports),
      ledger_(ports.files, ports.log),
      pacer_(ports.progress, ports.clock, [this](const std::string& line) { ledger_.Note(line); }),
      programs_(ports.processes, ports.clock, [this](const std::string& line) { ledger_.Note(line); }) {}

// Not a description file (no such file, no trailer, or unreadable where the
// trailer should be) ends the program without a window, with 1619 (the log
// says why); a description file that does not load is an error the user is
// told about. So is one that cannot be opened at all: another program that
// holds it open would otherwise end the uninstaller without a word.
bool TUninstallEngine::LoadDescriptionFile(const std::string& path, const std::function<DescriptionRead()>& read) {
  ledger_.Note("description file: " + path);
  DescriptionRead found;
  try {
    found = read ? read() : ReadDescriptionFile(ports_.files, path);
  } catch (const std::exception& e) {
    ledger_.SetEnd(Ending::LoadFailed);
    ledger_.Note(std::string("the description file did not load: ") + e.what());
    throw;
  }
  switch (found.found) {
    case DescriptionRead::Found::NoFile:
      ledger_.Note("no such file: " + std::string(EndingText(ledger_.End())));
      return false;
    case DescriptionRead::Found::NotDescription:
      ledger_.Note("not a description file: " + std::string(EndingText(ledger_.End())));
      return false;
    case DescriptionRead::Found::Description:
      break;
  }
  descriptionFile_ = path;
  loaded_ = std::move(found);
  ledger_.SetEnd(Ending::NotStarted);
  ledger_.Note("product: " + Product().name + " " + ProductCode());
  return true;
}

// ---------------------------------------------------------------------------
// Processes

// One enumeration serves the whole run. The user who is asked, and says no,
// gets the page back with nothing changed.
bool TUninstallEngine::CloseRunningPrograms() {
  programs_.TakeList();
  std::vector<std::string> productFiles;
  for (const TFolder& row : layout_.Files().Rows()) {
    if (row.UseCount == 1) productFiles.push_back(row.Path);
  }
  const std::vector<RunningProgram> running = programs_.Find(productFiles);
  if (running.empty()) return true;
  if (!ports_.progress.AllowClosing(ClosingMessage(running))) {
    BackToReady();
    return false;
  }
  programs_.Close(running);
  return true;
}

// The page is enabled last: a click or key waiting behind the box reaches it
// once the run has returned, never within it.
void TUninstallEngine::BackToReady() {
  ledger_.Note("programs of the product are running and the user keeps them: nothing changed");
  runStarted_ = false;
  pacer_.Restart();
  ledger_.SetEnd(Ending::NotStarted);
  layout_ = TLayout();
  ports_.progress.LeaveRunningState();
}

// The product's programs were ended before the run changed anything. A file
// still in use may belong to a process that started since (an uninstall
// command's); only then is the list taken again, so that a product of many
// files pays one enumeration, not one per file.
Removal TUninstallEngine::RetryInUse(const std::string& anchor, const std::string& path) {
  programs_.TakeList();
  programs_.TerminateProcessesOf(path);
  return ports_.files.RemoveFile(anchor, path);
}

// ---------------------------------------------------------------------------
// The run

RunResult TUninstallEngine::Run() {
  if (runStarted_ || !Loaded()) return RunResult::NotStarted;
  runStarted_ = true;
  // Until the steps come to an end of their own.
  ledger_.SetEnd(Ending::Stopped);
  ports_.progress.EnterRunningState();
  try {
    RunSteps();
  } catch (const std::exception& e) {
    ledger_.Note(std::string("error: ") + e.what());
    ledger_.NoteEnd();
    throw;
  }
  // Only the way back to the ready page leaves the run unstarted.
  return runStarted_ ? RunResult::Ended : RunResult::BackToReady;
}

// The product's registration goes last, after its folders: a run that was
// killed or stopped on an error leaves the product registered, so that the
// next run finds it and finishes the job. Everything the run reads from the
// registry is read and checked before the first deletion.
void TUninstallEngine::RunSteps() {
  TRunSteps steps(ports_, loaded_.description, layout_, ledger_, pacer_);
  pacer_.Step(0, kStatusPreparing);

  installed_ = ReadInstalledProduct(ports_.registry, ports_.account, ProductCode());
  const TInstalledProduct& installed = *installed_;
  for (const std::string& line : DescribeInstalledProduct(installed)) ledger_.Note(line);
  switch (Decide(installed)) {
    case InstalledDecision::NotRegistered:
      ledger_.SetEnd(Ending::NotRegistered);
      ledger_.NoteEnd();
      return;
    case InstalledDecision::RegistrationOnly:
      // Nothing is recorded to remove: only the broken registration goes.
      ledger_.Note(DecisionText(InstalledDecision::RegistrationOnly));
      steps.Unregister(ProductCode());
      ledger_.ConcludeRun();
      ledger_.NoteEnd();
      return;
    case InstalledDecision::Remove:
      break;
  }
  const std::string& installDir = installed.installDir;
  const int installedCount = installed.installedCount;
  // A relative folder would be taken from the uninstaller's current directory.
  if (!IsAbsolutePath(installDir)) {
    throw RunError("the recorded install folder \"" + installDir + "\" is not a full path");
  }

  // The installer records the folder with its "\"; without it the product's
  // folders would be looked for beside the install folder (D:\AppsLedger).
  std::vector<std::string> programs;
  for (const TProfileFolders& profile : installed.profiles) programs.push_back(profile.programs);
  const LayoutRoots roots{IncludeTrailingBackslash(installDir), SystemFolderOn(ports_.files.WindowsDirectory()),
                          std::move(programs)};
  layout_.Build(loaded_.description, roots, installedCount);
  pacer_.SetMaximum(ProgressMaximum(loaded_.description, layout_));
  if (!CloseRunningPrograms()) return;

  steps.RunUninstallCommands(installedCount);
  pacer_.Step(2, kStatusShortcuts);
  steps.DeleteStartMenuShortcuts(installed.profiles);
  steps.DeleteDesktopShortcuts(installed.profiles);
  pacer_.Pause(kPauseAfterShortcuts);

  DeleteFiles();
  // A file that stays keeps the uninstall entry too: the user finds the
  // product, and its uninstaller, where they were.
  if (!ledger_.AnyFailed()) steps.DeleteUninstallEntry(ProductCode(), installed.fastName);
  steps.RemoveFolders();
  if (!ledger_.AnyFailed()) steps.Unregister(ProductCode());
  steps.Finish();
}

unsigned RemovalWorkers() {
  return std::clamp(std::thread::hardware_concurrency(), kMinRemovalWorkers, kMaxRemovalWorkers);
}

// The product's programs were closed or ended before the run changed
// anything (CloseRunningPrograms). A link met in a file's way may stand
// there for a moment only, the product's folder swapped for it while the
// workers ran and put back since: such a file is tried once more when they
// are all done. A file that is reached then is settled like any other. One
// that a link still keeps out of reach stayed, since the product's folder
// with the file in it may stand elsewhere: only a link at the file's own
// place, which replaced the product's file, leaves nothing of it behind.
void TUninstallEngine::DeleteFiles() {
  const std::vector<TFolder>& rows = layout_.Files().Rows();
  std::vector<const std::string*> anchors(rows.size(), nullptr);
  // The step shows before its first file is done: that may take a while.
  pacer_.ShowStatus(kStatusFiles);
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].UseCount == 1) anchors[i] = &layout_.AnchorOf(rows[i].Path);
  }
  std::vector<std::pair<size_t, Removal>> linked;
  RemoveInParallel(anchors, linked);
  for (const auto& [i, first] : linked) {
    Removal again = ports_.files.RemoveFile(*anchors[i], rows[i].Path);
    if (again == RemoveResult::InUse) again = RetryInUse(*anchors[i], rows[i].Path);
    // Its folder, seen moved away or behind a link, is still not back: the
    // file went with it, not away.
    if (again == RemoveResult::NotFound && first.linkOnTheWay) again = first;
    if (again == RemoveResult::Link && again.linkOnTheWay) {
      ledger_.Record(
          {"file", rows[i].Path, Outcome::Failed,
           again.reason + "; not scheduled: at restart the system would remove whatever then stands at its name"});
    } else {
      ledger_.Settle("file", rows[i].Path, again);
    }
  }
}

// The workers only remove and publish; the run's thread moves the bar by
// their count and settles the rows in table order as they come in, so that
// neither the log nor the end depends on which worker finished first. The
// workers let go of what their removers held (the folders, once the last of
// them is done) while the bar still moves; the pool is gone when this
// returns.
void TUninstallEngine::RemoveInParallel(const std::vector<const std::string*>& anchors,
                                        std::vector<std::pair<size_t, Removal>>& linked) {
  const std::vector<TFolder>& rows = layout_.Files().Rows();
  std::vector<std::optional<Removal>> removals(rows.size());
  TWorkerPool pool(rows.size(), removalWorkers_, [&]() -> TWorkerPool::Job {
    std::shared_ptr<IRemover> remover = ports_.files.NewRemover();
    return [&, remover](size_t i) {
      if (anchors[i]) removals[i] = remover->RemoveFile(*anchors[i], rows[i].Path);
    };
  });
  // A row may be done between the count and the look at the row: the bar
  // takes its step on the next turn.
  size_t shown = 0, settled = 0;
  for (bool all = false; !all || settled < rows.size() || shown < rows.size();) {
    all = pool.WaitForAll(kCountSliceMs);
    for (const size_t done = pool.Completed(); shown < done; ++shown) pacer_.Step(1, kStatusFiles);
    for (; settled < rows.size() && pool.Done(settled); ++settled) {
      SettleFileRow(settled, anchors[settled], removals[settled], linked);
    }
  }
}

// A row without a removal is one another product of the suite still uses.
void TUninstallEngine::SettleFileRow(size_t row, const std::string* anchor, const std::optional<Removal>& removal,
                                     std::vector<std::pair<size_t, Removal>>& linked) {
  const std::string& path = layout_.Files().Rows()[row].Path;
  if (!removal) return ledger_.Record({"file", path, Outcome::KeptShared, {}});
  if (*removal == RemoveResult::Link) {
    linked.emplace_back(row, *removal);
    return;
  }
  ledger_.Settle("file", path, *removal == RemoveResult::InUse ? RetryInUse(*anchor, path) : *removal);
}

// ---------------------------------------------------------------------------
// Self-removal

bool TUninstallEngine::FormClose(const std::string& argument1, const std::string& programPath) {
  if (!CloseRuleArms(runStarted_, descriptionFile_, argument1)) return false;
  if (KeepsTheUninstaller(ledger_.End())) {
    ledger_.Note("no self-removal: the uninstaller and its description stay for another run");
    return false;
  }
  return StartSelfRemoval(ports_.files, ports_.launcher, programPath, descriptionFile_,
                          [this](const std::string& line) { ledger_.Note(line); });
}

}  // namespace engine
