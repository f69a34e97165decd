#include "engine/UninstallEngine.h"

#include <initializer_list>

#include "engine/BatchFile.h"
#include "engine/DescriptionNames.h"
#include "engine/PathNames.h"
#include "platform/text/Text936.h"

namespace engine {

namespace {

using namespace names;

constexpr char kShortcutExtension[] = ".LNK";

const xml::Node& RequireChild(const xml::Node& parent, const char* name) {
  return engine::RequireChild<RunError>(parent, name);
}

const xml::Node& Descend(const xml::Node& root, std::initializer_list<const char*> names) {
  const xml::Node* node = &root;
  for (const char* name : names) node = &RequireChild(*node, name);
  return *node;
}

// A child where the run expects an element (a folder or a record); text there
// makes the description unusable like a missing attribute does.
const xml::Node& ElementChild(const xml::Node& parent, size_t index) {
  const xml::Node& child = parent.Child(index);
  if (!child.IsElement()) throw RunError("the " + parent.Name() + " element of the install description holds text");
  return child;
}

std::string RequireAttribute(const xml::Node& record, const char* name) {
  std::optional<std::string> value = record.Attribute(name);
  if (!value) throw RunError("a " + record.Name() + " record of the install description has no " + name + " attribute");
  return *value;
}

std::string OptionalAttribute(const xml::Node& record, const char* name) {
  return record.Attribute(name).value_or(std::string());
}

void RequireSafeName(const std::string& name) {
  if (!IsSafePathComponent(name)) {
    throw RunError("the install description names a folder or file \"" + name + "\" that would lie outside its folder");
  }
}

}  // namespace

TUninstallEngine::TUninstallEngine(const xml::Document& document, Ports ports) : document_(document), ports_(ports) {}

const xml::Node& TUninstallEngine::Root() const {
  const xml::Node* root = document_.DocumentElement();
  if (!root) throw RunError("no install description is loaded");
  return *root;
}

// ---------------------------------------------------------------------------
// Layout resolution

void TUninstallEngine::AddFolderTree(const std::string& parentPath, const xml::Node& folder, int useCount) {
  for (size_t i = 0; i < folder.ChildCount(); ++i) {
    const xml::Node& child = ElementChild(folder, i);
    RequireSafeName(child.Name());
    TFolder row{OptionalAttribute(child, kTag), parentPath + child.Name() + "\\", useCount};
    std::string path = row.Path;
    folderTable_.Add(std::move(row));
    AddFolderTree(path, child, useCount);
  }
}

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
  LayOut(installDir, installedCount, ReadProgramsFolder());
}

void TUninstallEngine::LayOut(const std::string& installDir, int installedCount, const std::string& programs) {
  const xml::Node& root = Root();
  const xml::Node& productFolders = Descend(root, {kPrdFold, kFoldList});

  const xml::Node& installRoot = RequireChild(productFolders, kInstallFolderRoot);
  folderTable_.Add(TFolder{OptionalAttribute(installRoot, kTag), installDir, 1});
  AddFolderTree(installDir, installRoot, 1);

  const xml::Node& systemRoot = RequireChild(productFolders, kSystemFolderRoot);
  const std::string systemFolder = UpToFirstBackslash(ports_.files.WindowsDirectory()) + kSystemFolderSuffix;
  folderTable_.Add(TFolder{OptionalAttribute(systemRoot, kTag), systemFolder, installedCount});
  AddFolderTree(systemFolder, systemRoot, installedCount);

  if (programs.empty()) throw RunError("the user's Programs folder is not recorded in the registry");
  const std::string programsFolder = IncludeTrailingBackslash(programs);
  const xml::Node& startRoot = Descend(root, {kStartFold, kFoldList, kStartMenuRoot});
  AddFolderTree(programsFolder, startRoot, 1);
  anchors_ = {installDir, systemFolder, programsFolder};

  const xml::Node& files = Descend(root, {kPrdFold, kFileList});
  for (size_t i = 0; i < files.ChildCount(); ++i) {
    const xml::Node& record = ElementChild(files, i);
    const std::string type = RequireAttribute(record, kType);
    const TFolder* folder = folderTable_.Find(type);
    if (!folder) throw RunError("a file of the install description is placed in folder \"" + type + "\", which it does not have");
    std::string fileName = RequireAttribute(record, kFileName);
    const std::string newName = RequireAttribute(record, kNewName);
    RequireSafeName(newName);
    std::string path = folder->Path + newName + std::string(text936::ExtractFileExt(fileName));
    fileTable_.Add(TFolder{std::move(fileName), std::move(path), folder->UseCount});
  }
}

// Every path the run removes was built on one of the anchors; the longest that
// starts it is the one it was built on, or lies below that one.
const std::string& TUninstallEngine::AnchorOf(const std::string& path) const {
  const std::string* best = nullptr;
  for (const std::string& anchor : anchors_) {
    if (path.compare(0, anchor.size(), anchor) == 0 && (!best || anchor.size() > best->size())) best = &anchor;
  }
  if (!best) throw RunError("the path " + path + " lies outside the product's folders");
  return *best;
}

// ---------------------------------------------------------------------------
// Progress

void TUninstallEngine::StepProgress(int units, const std::string& text) {
  ports_.progress.SetStatus(text);
  progressTotal_ += units;
  if (progressTotal_ <= ports_.progress.Maximum()) ports_.progress.SetPosition(progressTotal_);
  if (stepStarts_ || ports_.clock.NowMs() - lastPumpMs_ >= kPumpSliceMs) PumpMessages();
}

// Each pump asks the system for the window's messages, a round trip even when
// there are none; within a step a time slice keeps the window as lively as a
// pump per item would, and a step of many files pays a pump per slice, not
// one per file. The slice is counted from the end of a pump, so that the run
// keeps working while the user drags the window.
void TUninstallEngine::PumpMessages() {
  ports_.progress.PumpMessages();
  lastPumpMs_ = ports_.clock.NowMs();
  stepStarts_ = false;
}

// The window shows where a step ended before the next one starts.
void TUninstallEngine::EndStep() {
  PumpMessages();
  stepStarts_ = true;
}

// A pause blocks the window; it first gets everything it is waiting for.
void TUninstallEngine::Pause(uint32_t ms) {
  EndStep();
  ports_.clock.Sleep(ms);
}

int TUninstallEngine::ProgressMaximum() const {
  const xml::Node& commands = RequireChild(Root(), kUnInstallOper);
  return static_cast<int>(fileTable_.Count() + folderTable_.Count() + 2 * commands.ChildCount() + 3);
}

bool TUninstallEngine::IsRemovedTarget(const std::string& path) const { return fileTable_.HasRemovedPath(path); }

// ---------------------------------------------------------------------------
// Processes

void TUninstallEngine::TakeProcessList() {
  processesByProgram_.emplace();
  for (ProcessEntry& process : ports_.processes.Enumerate()) {
    (*processesByProgram_)[text936::AsciiUpper(process.programFile)].push_back(process.id);
  }
}

void TUninstallEngine::TerminateProcessesOf(const std::string& path) {
  if (!processesByProgram_) TakeProcessList();
  auto it = processesByProgram_->find(text936::AsciiUpper(path));
  if (it == processesByProgram_->end()) return;
  std::vector<uint32_t> ids = std::move(it->second);
  processesByProgram_->erase(it);
  ports_.processes.Terminate(ids, kTerminateWaitMs);
}

// A file still in use may belong to a process that started after the list was
// taken; only then is the list taken again, so that a product of many files
// pays one enumeration, not one per file.
void TUninstallEngine::RemoveProductFile(const std::string& path) {
  const std::string& anchor = AnchorOf(path);
  TerminateProcessesOf(path);
  if (ports_.files.RemoveFile(anchor, path) != RemoveResult::InUse) return;
  TakeProcessList();
  TerminateProcessesOf(path);
  ports_.files.RemoveFile(anchor, path);
}

// ---------------------------------------------------------------------------
// The run

void TUninstallEngine::Run() {
  if (runStarted_) return;
  runStarted_ = true;
  ports_.progress.EnterRunningState();
  EndStep();
  RunSteps();
}

// Every name that the run turns into a path component is checked before the
// first deletion, so that a description naming "..\.." cannot make the run
// remove anything at all. Sections that are missing are left to the step that
// needs them, so that such a run stops at the same point as before.
void CheckNamesBecomingPaths(const xml::Node& root) {
  auto checkTree = [](const xml::Node& folder, auto& self) -> void {
    for (size_t i = 0; i < folder.ChildCount(); ++i) {
      const xml::Node& child = folder.Child(i);
      if (!child.IsElement()) continue;
      RequireSafeName(child.Name());
      self(child, self);
    }
  };
  auto checkRecords = [](const xml::Node* list) {
    if (!list) return;
    for (size_t i = 0; i < list->ChildCount(); ++i) {
      const xml::Node& record = list->Child(i);
      if (!record.IsElement()) continue;
      if (std::optional<std::string> name = record.Attribute(kNewName)) RequireSafeName(*name);
    }
  };
  auto child = [](const xml::Node* parent, const char* name) { return parent ? parent->FindChild(name) : nullptr; };

  const xml::Node* productFolders = child(child(&root, kPrdFold), kFoldList);
  for (const char* treeRoot : {kInstallFolderRoot, kSystemFolderRoot}) {
    if (const xml::Node* tree = child(productFolders, treeRoot)) checkTree(*tree, checkTree);
  }
  if (const xml::Node* tree = child(child(child(&root, kStartFold), kFoldList), kStartMenuRoot)) {
    checkTree(*tree, checkTree);
  }
  checkRecords(child(child(&root, kPrdFold), kFileList));
  checkRecords(child(child(&root, kStartFold), kFileList));
  checkRecords(child(&root, kDesktop));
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
    if (!IsRegistered(*products, productCode_)) {
      ports_.progress.CloseWindow();
      return;
    }
    installDir = ReadValue(RegRoot::LocalMachine, kInstalledProductsKey + productCode_, "Dir");
  }
  const std::string programs = ReadProgramsFolder();
  const std::string desktop = ReadValue(RegRoot::CurrentUser, kShellFoldersKey, "Desktop");
  const std::string fastName = ReadValue(RegRoot::LocalMachine, kUninstallKey + productCode_, "FastName");

  if (installDir.empty()) {
    // Nothing is recorded to remove: only the broken registration goes.
    Unregister();
    ports_.progress.CloseWindow();
    return;
  }
  // A relative folder would be taken from the uninstaller's current directory.
  if (!IsAbsolutePath(installDir)) {
    throw RunError("the recorded install folder \"" + installDir + "\" is not a full path");
  }
  CheckNamesBecomingPaths(Root());

  // The installer records the folder with its "\"; without it the product's
  // folders would be looked for beside the install folder (D:\AppsLedger).
  LayOut(IncludeTrailingBackslash(installDir), installedCount, programs);
  ports_.progress.SetMaximum(ProgressMaximum());
  EndStep();

  RunUninstallCommands(installedCount);
  EndStep();
  StepProgress(2, kStatusShortcuts);
  DeleteStartMenuShortcuts();
  DeleteDesktopShortcuts(desktop);
  Pause(kPauseAfterShortcuts);

  DeleteFiles();
  DeleteUninstallEntry(fastName);
  RemoveFolders();
  Unregister();

  ports_.progress.SetStatus(kStatusDone);
  ports_.progress.SetPosition(ports_.progress.Maximum());
  Pause(kPauseBeforeClose);
  ports_.progress.CloseWindow();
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
    const TFolder* file = fileTable_.Find(RequireAttribute(record, kFileName));
    if (!file) continue;
    // Quoted, so that a path with a blank cannot start another program that
    // happens to match its first word (C:\Program.exe for C:\Program Files\...).
    const std::string commandLine = "\"" + file->Path + "\" " + OptionalAttribute(record, kNumber);
    ports_.launcher.Launch(commandLine, ShowMode::Show);
    Pause(kPauseAfterCommand);
  }
}

void TUninstallEngine::DeleteStartMenuShortcuts() {
  const xml::Node& shortcuts = Descend(Root(), {kStartFold, kFileList});
  for (size_t i = 0; i < shortcuts.ChildCount(); ++i) {
    const xml::Node& record = ElementChild(shortcuts, i);
    const TFolder* folder = folderTable_.Find(RequireAttribute(record, kType));
    if (!folder) continue;
    const std::string shortcut = folder->Path + OptionalAttribute(record, kNewName);
    const TFolder* target = fileTable_.Find(RequireAttribute(record, kFileName));
    if (!target) continue;
    if (IsRemovedTarget(target->Path)) {
      const std::string path = shortcut + kShortcutExtension;
      ports_.files.RemoveFile(AnchorOf(path), path);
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
    const TFolder* target = fileTable_.Find(RequireAttribute(record, kFileName));
    if (!target) continue;
    if (IsRemovedTarget(target->Path)) ports_.files.RemoveFile(desktopPath, shortcut + kShortcutExtension);
  }
}

void TUninstallEngine::DeleteFiles() {
  TakeProcessList();
  for (const TFolder& row : fileTable_.Rows()) {
    StepProgress(1, kStatusFiles);
    if (row.UseCount == 1) RemoveProductFile(row.Path);
  }
  EndStep();
  processesByProgram_.reset();
}

void TUninstallEngine::DeleteUninstallEntry(const std::string& fastName) {
  // Without a FastName the shortcut's name would be ".LNK" alone, a file of
  // the current directory, like the desktop shortcuts without a desktop.
  if (!fastName.empty()) {
    const std::string shortcut = fastName + kShortcutExtension;
    if (ports_.files.FileExists(shortcut)) ports_.files.RemoveFile(ExtractFilePath(shortcut), shortcut);
  }
  const std::string productKey = std::string(kUninstallKey) + productCode_;
  if (ports_.registry.KeyExists(RegRoot::LocalMachine, productKey)) {
    ports_.registry.DeleteKeyTree(RegRoot::LocalMachine, productKey);
  }
}

void TUninstallEngine::RemoveFolders() {
  const std::vector<TFolder>& rows = folderTable_.Rows();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    StepProgress(1, kStatusFiles);
    if (it->UseCount == 1) ports_.files.RemoveEmptyDirectory(AnchorOf(it->Path), it->Path);
  }
  EndStep();
}

void TUninstallEngine::Unregister() {
  const std::string productKey = std::string(kInstalledProductsKey) + productCode_;
  if (ports_.registry.KeyExists(RegRoot::LocalMachine, productKey)) {
    ports_.registry.DeleteKeyTree(RegRoot::LocalMachine, productKey);
  }
}

// ---------------------------------------------------------------------------
// Self-removal

bool TUninstallEngine::FormClose(const std::string& argument1, const std::string& programPath) {
  if (!runStarted_ || descriptionFile_.empty() || descriptionFile_ != argument1) return false;
  const std::string batchPath = ports_.files.FullPath(kBatchFileName);
  const std::string systemDirectory = ports_.files.SystemDirectory();
  try {
    ports_.files.WriteNewTextFile(batchPath, SelfRemovalBatch(ports_.files.PathForCommandScript(programPath),
                                                              ports_.files.PathForCommandScript(descriptionFile_),
                                                              ports_.files.PathForCommandScript(systemDirectory)));
  } catch (const std::runtime_error& e) {
    throw RunError(std::string("the self-removal batch cannot be written: ") + e.what());
  }
  // Started by its bare name in this same current directory, which the
  // command interpreter inherits: the directory's path never stands on its
  // command line, where "%" and "!" in it would be expanded.
  return ports_.launcher.Launch(BatchCommandLine(systemDirectory), ShowMode::Hide);
}

}  // namespace engine
