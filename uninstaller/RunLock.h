// One run of a product's uninstaller at a time. A second uninstaller started
// for the same product while the first is open ends at once with Windows
// Installer's "another installation is in progress", which deployment tools
// retry later. The lock is a named kernel object, visible in every session;
// it goes with the last process that holds it, so a run that was killed
// never blocks a later one.
#pragma once

#include <string>

#include "platform/win32/Handles.h"

namespace uninstaller {

inline constexpr int kExitAnotherRun = 1618;  // ERROR_INSTALL_ALREADY_RUNNING

class TRunLock {
 public:
  // Holds the lock for the product with this code: false when another
  // process holds it.
  bool HoldProduct(const std::string& productCode);
  // The same for a description file (its full path): the first run keeps the
  // file open without sharing, so a second one cannot read the product's
  // code out of it.
  bool HoldDescriptionFile(const std::string& fullPath);

 private:
  bool Hold(win32::KernelHandle& lock, const std::string& kind, const std::string& key);

  win32::KernelHandle product_;
  win32::KernelHandle file_;
};

}  // namespace uninstaller
