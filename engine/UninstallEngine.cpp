#include "engine/UninstallEngine.h"

#include <algorithm>
#include <thread>

#include "engine/DescriptionFile.h"
#include "engine/DescriptionNames.h"
#include "engine/PathNames.h"
#include "engine/SelfRemoval.h"
#include "engine/UninstallCommand.h"
#include "engine/WorkerPool.h"
#include "platform/text/Text936.h"

namespace engine {

namespace {

using namespace names;

constexpr char kShortcutExtension[] = ".LNK";

}  // namespace

TUninstallEngine::TUninstallEngine(Ports ports)
    : ports_(ports),
      ledger_(ports.files, ports.log),
      pacer_(ports.progress, ports.clock, [this](const std::string& line) { ledger_.Note(line); }),
      programs_(ports.processes, ports.clock, [this](const std::string& line) { ledger_.Note(line); },
                [this] { pacer_.PumpMessages(); }) {}

bool TUninstallEngine::LoadDescriptionFile(const std::string& path) {
  return LoadDescriptionFile(path, [&] { return ReadDescriptionFile(ports_.files, path); });
}

// Not a description file (no such file, no trailer, or unreadable where the
// trailer should be) ends the program silently; a description file that does
// not load is an error the user is told about. So is one that cannot be
// opened at all: another program that holds it open would otherwise end the
// uninstaller without a word.
bool TUninstallEngine::LoadDescriptionFile(const std::string& path, const std::function<DescriptionRead()>& read) {
  ledger_.Note("description file: " + path);
  DescriptionRead found;
  try {
    found = read();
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
  document_ = std::move(found.document);
  product_ = std::move(found.product);
  stream_ = std::move(found.stream);
  ledger_.SetEnd(Ending::NotStarted);
  ledger_.Note("product: " + product_.name + " " + product_.code);
  return true;
}

const xml::Node& TUninstallEngine::Root() const {
  const xml::Node* root = document_.DocumentElement();
  if (!root) throw RunError("no install description is loaded");
  return *root;
}

// ---------------------------------------------------------------------------
// Layout resolution

std::string TUninstallEngine::ReadValue(RegRoot root, const std::string& path, const char* name) {
  try {
    return ports_.registry.ReadString(root, path, name).value_or(std::string());
  } catch (const ValueTypeError&) {
    throw RunError(std::string("the registry value ") + name + " of " + path + " is not a string");
  }
}

std::string TUninstallEngine::ReadProgramsFolder() {
  ports_.registry.CreateKey(RegRoot::CurrentUser, kExplorerKey);
  return ReadValue(RegRoot::CurrentUser, kShellFoldersKey, "Programs");
}

void TUninstallEngine::BuildLayout(const std::string& installDir, int installedCount) {
  BuildLayout(installDir, ReadProgramsFolder(), installedCount);
}

void TUninstallEngine::BuildLayout(const std::string& installDir, const std::string& programs, int installedCount) {
  const LayoutRoots roots{installDir, UpToFirstBackslash(ports_.files.WindowsDirectory()) + kSystemFolderSuffix,
                          programs};
  layout_.Build(Root(), roots, installedCount, [this] { pacer_.PumpOnceASliceHasPassed(); });
}

// ---------------------------------------------------------------------------
// Progress

void TUninstallEngine::StepProgress(int units, const std::string& text) { pacer_.Step(units, text); }

int TUninstallEngine::ProgressMaximum() const {
  const xml::Node& commands = RequireChild(Root(), kUnInstallOper);
  return static_cast<int>(layout_.Files().Count() + layout_.Folders().Count() + 2 * commands.ChildCount() + 3);
}

// ---------------------------------------------------------------------------
// Processes

void TUninstallEngine::TerminateProcessesOf(const std::string& path) { programs_.TerminateProcessesOf(path); }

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
  pacer_.EndStep();
  ports_.progress.LeaveRunningState();
}

// The product's programs were ended before the run changed anything. A file
// still in use may belong to a process that started since (an uninstall
// command's); only then is the list taken again, so that a product of many
// files pays one enumeration, not one per file.
Removal TUninstallEngine::RetryInUse(const std::string& anchor, const std::string& path) {
  programs_.TakeList();
  TerminateProcessesOf(path);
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
  pacer_.EndStep();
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

bool IsRegistered(const std::vector<std::string>& installedProducts, const std::string& productCode) {
  for (const std::string& name : installedProducts) {
    if (text936::SameText(name, productCode)) return true;
  }
  return false;
}

// The product's registration goes last, after its folders: a run that was
// killed or stopped on an error leaves the product registered, so that the
// next run finds it and finishes the job. Everything the run reads from the
// registry is read and checked before the first deletion.
void TUninstallEngine::RunSteps() {
  StepProgress(0, kStatusPreparing);

  int installedCount = 0;
  std::string installDir;
  std::optional<std::vector<std::string>> products;
  if (ports_.registry.CreateKey(RegRoot::LocalMachine, kInstalledProductsKey)) {
    products = ports_.registry.SubkeyNames(RegRoot::LocalMachine, kInstalledProductsKey);
  }
  if (products) {
    installedCount = static_cast<int>(products->size());
    if (!IsRegistered(*products, product_.code)) {
      ledger_.SetEnd(Ending::NotRegistered);
      ledger_.NoteEnd();
      return;
    }
    installDir = ReadValue(RegRoot::LocalMachine, kInstalledProductsKey + product_.code, "Dir");
  }
  const std::string programs = ReadProgramsFolder();
  const std::string desktop = ReadValue(RegRoot::CurrentUser, kShellFoldersKey, "Desktop");
  const std::string fastName = ReadValue(RegRoot::LocalMachine, kUninstallKey + product_.code, "FastName");

  if (installDir.empty()) {
    // Nothing is recorded to remove: only the broken registration goes.
    ledger_.Note("no install folder is recorded: only the registration goes");
    Unregister();
    ledger_.ConcludeRun();
    ledger_.NoteEnd();
    return;
  }
  // A relative folder would be taken from the uninstaller's current directory.
  if (!IsAbsolutePath(installDir)) {
    throw RunError("the recorded install folder \"" + installDir + "\" is not a full path");
  }
  CheckNamesBecomingPaths(Root());

  // The installer records the folder with its "\"; without it the product's
  // folders would be looked for beside the install folder (D:\AppsLedger).
  BuildLayout(IncludeTrailingBackslash(installDir), programs, installedCount);
  pacer_.SetMaximum(ProgressMaximum());
  if (!CloseRunningPrograms()) return;
  pacer_.EndStep();

  RunUninstallCommands(installedCount);
  pacer_.EndStep();
  StepProgress(2, kStatusShortcuts);
  DeleteStartMenuShortcuts();
  DeleteDesktopShortcuts(desktop);
  pacer_.Pause(kPauseAfterShortcuts);

  DeleteFiles();
  // A file that stays keeps the uninstall entry too: the user finds the
  // product, and its uninstaller, where they were.
  if (!ledger_.AnyFailed()) DeleteUninstallEntry(fastName);
  RemoveFolders();
  if (!ledger_.AnyFailed()) Unregister();
  Finish();
}

void TUninstallEngine::Finish() {
  const Ending ending = ledger_.ConcludeRun();
  pacer_.ShowStatus(ending == Ending::Removed ? kStatusDone
                    : ending == Ending::RemovedAtRestart ? kStatusRemovedAtRestart
                                                         : kStatusIncomplete);
  pacer_.FillBar();
  ledger_.NoteEnd();
  pacer_.Pause(kPauseBeforeClose);
}

void TUninstallEngine::RunUninstallCommands(int installedCount) {
  const xml::Node& commands = RequireChild(Root(), kUnInstallOper);
  if (installedCount != 1) {
    StepProgress(static_cast<int>(2 * commands.ChildCount()), kStatusCommands);
    return;
  }
  for (size_t i = 0; i < commands.ChildCount(); ++i) {
    StepProgress(2, kStatusCommands);
    const xml::Node& record = ElementChild(commands, i);
    const TFolder* file = layout_.Files().Find(RequireAttribute(record, kFileName));
    if (!file) continue;
    const std::optional<std::string> commandLine = UninstallCommandLine(file->Path, OptionalAttribute(record, kNumber));
    if (!commandLine) {
      ledger_.Note("command " + file->Path + " " + OptionalAttribute(record, kNumber) +
                   ": FAILED, not run: the command interpreter would read its text as commands of its own");
      continue;
    }
    const bool started = ports_.launcher.Launch(*commandLine, ShowMode::Show);
    ledger_.Note("command " + *commandLine + (started ? ": started" : ": FAILED, could not be started"));
    pacer_.Pause(kPauseAfterCommand);
  }
}

void TUninstallEngine::DeleteStartMenuShortcuts() {
  const xml::Node& shortcuts = Descend(Root(), {kStartFold, kFileList});
  for (size_t i = 0; i < shortcuts.ChildCount(); ++i) {
    const xml::Node& record = ElementChild(shortcuts, i);
    const TFolder* folder = layout_.Folders().Find(RequireAttribute(record, kType));
    if (!folder) continue;
    const std::string shortcut = folder->Path + OptionalAttribute(record, kNewName);
    const TFolder* target = layout_.Files().Find(RequireAttribute(record, kFileName));
    if (!target) continue;
    if (layout_.IsRemovedTarget(target->Path)) {
      const std::string path = shortcut + kShortcutExtension;
      ledger_.Settle("shortcut", path, ports_.files.RemoveFile(layout_.AnchorOf(path), path));
    }
  }
}

void TUninstallEngine::DeleteDesktopShortcuts(const std::string& desktop) {
  const xml::Node& shortcuts = RequireChild(Root(), kDesktop);
  // Without a recorded desktop the shortcuts would be looked for in the root of
  // the current drive; nothing there is the product's.
  if (desktop.empty()) return;
  const std::string desktopPath = desktop + "\\";
  for (size_t i = 0; i < shortcuts.ChildCount(); ++i) {
    const xml::Node& record = ElementChild(shortcuts, i);
    const std::string shortcut = desktopPath + OptionalAttribute(record, kNewName);
    const TFolder* target = layout_.Files().Find(RequireAttribute(record, kFileName));
    if (!target) continue;
    if (layout_.IsRemovedTarget(target->Path)) {
      const std::string path = shortcut + kShortcutExtension;
      ledger_.Settle("shortcut", path, ports_.files.RemoveFile(desktopPath, path));
    }
  }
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
  pacer_.PumpMessages();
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
  pacer_.EndStep();
}

// The workers only remove and publish; this thread moves the bar by their
// count, pumps the window's messages once a slice has passed, and settles the
// rows in table order as they come in, so that neither the log nor the end
// depends on which worker finished first. The pool is gone, and every folder
// its workers held let go, when this returns.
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
  while (settled < rows.size() || shown < rows.size()) {
    pool.WaitForAll(kPumpSliceMs);
    for (const size_t done = pool.Completed(); shown < done; ++shown) StepProgress(1, kStatusFiles);
    for (; settled < rows.size() && pool.Done(settled); ++settled) {
      SettleFileRow(settled, anchors[settled], removals[settled], linked);
    }
    pacer_.PumpOnceASliceHasPassed();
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

void TUninstallEngine::DeleteUninstallEntry(const std::string& fastName) {
  // Without a FastName the shortcut's name would be ".LNK" alone, a file of
  // the current directory, like the desktop shortcuts without a desktop.
  if (!fastName.empty()) {
    const std::string shortcut = fastName + kShortcutExtension;
    // In the product's start-menu folder, every folder on the way below the
    // Programs folder is checked, as for the other shortcuts: a start-menu
    // folder swapped for a link must not lead the removal elsewhere.
    const std::string* anchor = layout_.FindAnchor(shortcut);
    if (ports_.files.FileExists(shortcut)) {
      ledger_.Settle("shortcut", shortcut,
                     ports_.files.RemoveFile(anchor ? *anchor : ExtractFilePath(shortcut), shortcut));
    }
  }
  RemoveKey(std::string(kUninstallKey) + product_.code);
}

void TUninstallEngine::RemoveFolders() {
  const std::vector<TFolder>& rows = layout_.Folders().Rows();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    StepProgress(1, kStatusFiles);
    if (it->UseCount == 1) {
      ledger_.Settle("folder", it->Path, ports_.files.RemoveEmptyDirectory(layout_.AnchorOf(it->Path), it->Path));
    } else {
      ledger_.Record({"folder", it->Path, Outcome::KeptShared, {}});
    }
  }
  pacer_.EndStep();
}

void TUninstallEngine::Unregister() { RemoveKey(std::string(kInstalledProductsKey) + product_.code); }

// A key that is there and cannot be deleted stays like a file that cannot.
void TUninstallEngine::RemoveKey(const std::string& path) {
  const std::string name = "HKLM\\" + path;
  if (!ports_.registry.KeyExists(RegRoot::LocalMachine, path)) {
    return ledger_.Record({"key", name, Outcome::NotThere, {}});
  }
  const bool removed = ports_.registry.DeleteKeyTree(RegRoot::LocalMachine, path);
  ledger_.Record({"key", name, removed ? Outcome::Removed : Outcome::Failed, {}});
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
