// The uninstall run's steps around the file step, each on the pieces it
// works with: the ports, the description, the layout, the run's account and
// its progress. TUninstallEngine runs them in their order; each can be run,
// and tested, on its own.
#pragma once

#include <cstdint>
#include <string>

#include "engine/InstallDescription.h"
#include "engine/Layout.h"
#include "engine/OutcomeLedger.h"
#include "engine/Ports.h"
#include "engine/ProgressPacer.h"

namespace engine {

// Registry places the run reads, all below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
inline constexpr char kInstalledProductsKey[] = "Software\\Vorix\\Install\\";          // HKLM
inline constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";  // HKLM
inline constexpr char kExplorerKey[] = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer";  // HKCU
inline constexpr char kShellFoldersKey[] = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Pauses of the run, in milliseconds.
inline constexpr uint32_t kPauseAfterCommand = 800;
inline constexpr uint32_t kPauseAfterShortcuts = 1000;
inline constexpr uint32_t kPauseBeforeClose = 500;

// A string value of the registry, empty when it is missing. Throws RunError
// when the value holds something other than text.
std::string ReadRegistryText(IRegistry& registry, RegRoot root, const std::string& path, const char* name);
// The user's Programs folder from the shell folders, the Explorer key created
// first, as the installer expects it there.
std::string ReadProgramsFolder(IRegistry& registry);

// The bar's maximum: a unit for every file and folder row, two for every
// uninstall command, and three for the steps in between.
int ProgressMaximum(const TInstallDescription& description, const TLayout& layout);

class TRunSteps {
 public:
  TRunSteps(Ports ports, const TInstallDescription& description, const TLayout& layout, TOutcomeLedger& ledger,
            TProgressPacer& pacer);

  // The uninstall commands, run only by the last product of the suite
  // (`installedCount` 1), each paused after; the others only move the bar.
  void RunUninstallCommands(int installedCount);
  // The shortcuts to files this run removes: those of the start menu, those
  // of the desktop (none without a recorded `desktop`).
  void DeleteStartMenuShortcuts();
  void DeleteDesktopShortcuts(const std::string& desktop);
  // The shortcut named by the uninstall entry's FastName, then the entry.
  void DeleteUninstallEntry(const std::string& productCode, const std::string& fastName);
  // The folder rows, last to first, so that every folder goes before the one
  // that holds it.
  void RemoveFolders();
  // The product's registration, the last thing a run removes.
  void Unregister(const std::string& productCode);
  // The status of the end, the full bar, the log's end and the pause before
  // the window closes.
  void Finish();

 private:
  // A key that is there and cannot be deleted stays like a file that cannot.
  void RemoveKey(const std::string& path);

  Ports ports_;
  const TInstallDescription& description_;
  const TLayout& layout_;
  TOutcomeLedger& ledger_;
  TProgressPacer& pacer_;
};

}  // namespace engine
