#include "engine/RunSteps.h"

#include <optional>

#include "engine/PathNames.h"
#include "engine/RunError.h"
#include "engine/StatusTexts.h"
#include "engine/UninstallCommand.h"

namespace engine {

namespace {

constexpr char kShortcutExtension[] = ".LNK";

}  // namespace

int ProgressMaximum(const TInstallDescription& description, const TLayout& layout) {
  return static_cast<int>(layout.Files().Count() + layout.Folders().Count() + 2 * description.Commands().size() + 3);
}

TRunSteps::TRunSteps(Ports ports, const TInstallDescription& description, const TLayout& layout,
                     TOutcomeLedger& ledger, TProgressPacer& pacer)
    : ports_(ports), description_(description), layout_(layout), ledger_(ledger), pacer_(pacer) {}

void TRunSteps::RunUninstallCommands(int installedCount) {
  const std::vector<CommandRecord>& commands = description_.Commands();
  if (installedCount != 1) {
    pacer_.Step(static_cast<int>(2 * commands.size()), kStatusCommands);
    return;
  }
  for (const CommandRecord& command : commands) {
    pacer_.Step(2, kStatusCommands);
    const TFolder* file = layout_.Files().Find(command.fileName);
    if (!file) continue;
    const std::optional<std::string> commandLine = UninstallCommandLine(file->Path, command.number);
    if (!commandLine) {
      ledger_.Note("command " + file->Path + " " + command.number +
                   ": FAILED, not run: the command interpreter would read its text as commands of its own");
      continue;
    }
    const Done started = ports_.launcher.Launch(*commandLine, ShowMode::Show);
    ledger_.Note("command " + *commandLine +
                 (started ? ": started" : ": FAILED, could not be started (" + started.reason + ")"));
    pacer_.Pause(kPauseAfterCommand);
  }
}

// Each profile's shortcuts by the rule the current user's follow: by the
// names the description gives, below the profile's own folders, never
// through a link.
void TRunSteps::DeleteStartMenuShortcuts(const std::vector<TProfileFolders>& profiles) {
  for (size_t profile = 0; profile < profiles.size(); ++profile) {
    const std::string kind = ShortcutKind(profiles[profile]);
    for (const ShortcutRecord& record : description_.StartMenuShortcuts()) {
      const TFolder* folder = layout_.FolderOf(profile, record.type);
      if (!folder) continue;
      const TFolder* target = layout_.Files().Find(record.fileName);
      if (!target) continue;
      const std::string path = folder->Path + record.newName + kShortcutExtension;
      if (layout_.IsRemovedTarget(target->Path)) {
        ledger_.Settle(kind, path, ports_.files.RemoveFile(layout_.AnchorOf(path), path));
      } else {
        ledger_.Record({kind, path, Outcome::KeptShared, {}});
      }
    }
  }
}

void TRunSteps::DeleteDesktopShortcuts(const std::vector<TProfileFolders>& profiles) {
  for (const TProfileFolders& profile : profiles) {
    // Without a recorded desktop the shortcuts would be looked for in the
    // root of the current drive; nothing there is the product's.
    if (profile.desktop.empty()) continue;
    const std::string kind = ShortcutKind(profile);
    const std::string desktopPath = profile.desktop + "\\";
    for (const ShortcutRecord& record : description_.DesktopShortcuts()) {
      const TFolder* target = layout_.Files().Find(record.fileName);
      if (!target) continue;
      const std::string path = desktopPath + record.newName + kShortcutExtension;
      if (layout_.IsRemovedTarget(target->Path)) {
        ledger_.Settle(kind, path, ports_.files.RemoveFile(desktopPath, path));
      } else {
        ledger_.Record({kind, path, Outcome::KeptShared, {}});
      }
    }
  }
}

void TRunSteps::DeleteUninstallEntry(const std::string& productCode, const std::string& fastName) {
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
  RemoveKey(std::string(kUninstallKey) + productCode);
}

void TRunSteps::RemoveFolders() {
  const std::vector<TFolder>& rows = layout_.Folders().Rows();
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    pacer_.Step(1, kStatusFiles);
    if (it->UseCount == 1) {
      ledger_.Settle("folder", it->Path, ports_.files.RemoveEmptyDirectory(layout_.AnchorOf(it->Path), it->Path));
    } else {
      ledger_.Record({"folder", it->Path, Outcome::KeptShared, {}});
    }
  }
}

void TRunSteps::Unregister(const std::string& productCode) {
  RemoveKey(std::string(kInstalledProductsKey) + productCode);
}

void TRunSteps::RemoveKey(const std::string& path) {
  const std::string name = "HKLM\\" + path;
  if (ports_.registry.KeyState(RegRoot::LocalMachine, path).found == RegFound::Absent) {
    return ledger_.Record({"key", name, Outcome::NotThere, {}});
  }
  const Done removed = ports_.registry.DeleteKeyTree(RegRoot::LocalMachine, path);
  ledger_.Record({"key", name, removed ? Outcome::Removed : Outcome::Failed, removed.reason});
}

void TRunSteps::Finish() {
  const Ending ending = ledger_.ConcludeRun();
  pacer_.ShowStatus(ending == Ending::Removed ? kStatusDone
                    : ending == Ending::RemovedAtRestart ? kStatusRemovedAtRestart
                                                         : kStatusIncomplete);
  pacer_.FillBar();
  ledger_.NoteEnd();
  pacer_.Pause(kPauseBeforeClose);
}

}  // namespace engine
