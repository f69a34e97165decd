// The uninstall run's steps around the file step, each on the pieces it
// works with: the ports, the description, the layout, the run's account and
// its progress. TUninstallEngine runs them in their order; each can be run,
// and tested, on its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/InstallDescription.h"
#include "engine/InstalledProduct.h"
#include "engine/Layout.h"
#include "engine/OutcomeLedger.h"
#include "engine/Ports.h"
#include "engine/ProgressPacer.h"

namespace engine {

// Pauses of the run, in milliseconds.
inline constexpr uint32_t kPauseAfterCommand = 800;
inline constexpr uint32_t kPauseAfterShortcuts = 1000;
inline constexpr uint32_t kPauseBeforeClose = 500;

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
  // The shortcuts to files this run removes, in each of the `profiles` (the
  // layout's start-menu trees are laid out in their Programs folders, in
  // their order): those of the start menu, then those of the desktop (none
  // in a profile without a recorded desktop). A shortcut to a file that
  // stays is kept, and logged so.
  void DeleteStartMenuShortcuts(const std::vector<TProfileFolders>& profiles);
  void DeleteDesktopShortcuts(const std::vector<TProfileFolders>& profiles);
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
