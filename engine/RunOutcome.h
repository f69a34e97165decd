// What a run came to: the outcome of every removal, how the whole ended,
// the exit code that says it to the caller, and the texts that tell it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

enum class Outcome {
  Removed,
  NotThere,
  KeptShared,       // another product of the suite still uses it
  KeptOtherFiles,   // a folder that holds files that are not the product's
  KeptLink,         // a link where the product had a file or folder: what it leads to is not the product's
  Scheduled,        // still there; the system removes it at the next restart
  Failed,           // still there, and not scheduled either
};

// One file, shortcut, folder or registry key of the product and what became of it.
struct ItemOutcome {
  std::string kind;  // "file", "shortcut", "folder", "key"
  std::string path;
  Outcome outcome;
  std::string reason;  // the system's, when it did not go at once
};

// How the program's work ended, from loading the description to closing.
enum class Ending {
  NoDescription,     // no description could be opened: no such file, or no trailer
  LoadFailed,        // the description file did not load
  NotStarted,        // loaded, and left before the run
  NotRegistered,     // the product is not registered on this machine
  Removed,
  RemovedAtRestart,  // removed, with files that go at the next restart
  Incomplete,        // something could neither be removed nor scheduled
  Stopped,           // an error stopped the run
};

// The exit codes of Windows Installer, which deployment tools read.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRestartRequired = 3010;  // ERROR_SUCCESS_REBOOT_REQUIRED
inline constexpr int kExitUserExit = 1602;         // ERROR_INSTALL_USEREXIT
inline constexpr int kExitFailure = 1603;          // ERROR_INSTALL_FAILURE
inline constexpr int kExitUnknownProduct = 1605;   // ERROR_UNKNOWN_PRODUCT
// A deployment tool given a wrong path must not report the product as removed.
inline constexpr int kExitPackageNotOpened = 1619;  // ERROR_INSTALL_PACKAGE_OPEN_FAILED

int ExitCode(Ending ending);

// The ending as the log gives it.
const char* EndingText(Ending ending);

// The log's line for one item: "file C:\x.dll: removed".
std::string LogLine(const ItemOutcome& item);

// How many of the items that stayed the message names; the rest are counted.
inline constexpr size_t kItemsNamed = 5;

// The first kItemsNamed of `names`, a line each, then the count of all when
// there are more; every line starts with CR LF.
std::string NamedList(const std::vector<std::string>& names);

// The message for a run that left something behind, code page 936: what
// stayed (what failed when the run is incomplete, else what was scheduled;
// the first kItemsNamed, then the count of all), and where the log is when
// there is one (`logPath` not empty).
std::string StayedMessage(Ending ending, const std::vector<ItemOutcome>& stayed, const std::string& logPath);

}  // namespace engine
