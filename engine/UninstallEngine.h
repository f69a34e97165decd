// The uninstall engine: layout resolution, the uninstall run, process
// termination and the self-removal rule. The wizard window owns one engine
// object and forwards its uninstall button (Run) and its close handler
// (FormClose) to it; the engine reaches the world only through the ports.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ports.h"
#include "engine/Tables.h"
#include "platform/xml/XmlDocument.h"

namespace engine {

// An error that stops the run (or the close rule); what() is the text the
// window shows in its message box. What the run did before stays done.
struct RunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Registry places the engine reads, all below HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER.
inline constexpr char kInstalledProductsKey[] = "Software\\Vorix\\Install\\";          // HKLM
inline constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";  // HKLM
inline constexpr char kExplorerKey[] = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer";  // HKCU
inline constexpr char kShellFoldersKey[] = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr char kSystemFolderSuffix[] = "Program Files\\R8\\";

// Status texts of the run, code page 936.
inline constexpr char kStatusPreparing[] = "\xD5\xFD\xD4\xDA\xC9\xBE\xB3\xFD\xD7\xBC\xB1\xB8";  // 正在删除准备
inline constexpr char kStatusCommands[] = "\xD5\xFD\xD4\xDA\xD0\xB6\xD4\xD8\xB7\xFE\xCE\xF1";   // 正在卸载服务
inline constexpr char kStatusShortcuts[] =
    "\xD5\xFD\xD4\xDA\xC9\xBE\xB3\xFD\xBF\xEC\xBD\xDD\xB7\xBD\xCA\xBD";  // 正在删除快捷方式
inline constexpr char kStatusFiles[] = "\xD5\xFD\xD4\xDA\xC9\xBE\xB3\xFD\xCE\xC4\xBC\xFE";  // 正在删除文件
inline constexpr char kStatusDone[] = "\xD0\xB6\xD4\xD8\xCD\xEA\xB3\xC9";                   // 卸载完成

// Pauses of the run, in milliseconds.
inline constexpr uint32_t kPauseAfterCommand = 800;
inline constexpr uint32_t kPauseAfterShortcuts = 1000;
inline constexpr uint32_t kPauseBeforeClose = 500;
// How long the run waits for the processes of one file to end after terminating them.
inline constexpr uint32_t kTerminateWaitMs = 5000;
// Within a step of many items the window gets its messages once this much time
// has passed since it last had them.
inline constexpr uint32_t kPumpSliceMs = 10;

// True when `productCode` is among the installed-products subkeys, letter case
// ignored: the run's test of whether there is anything to remove, and the one
// the dry run reports.
bool IsRegistered(const std::vector<std::string>& installedProducts, const std::string& productCode);

struct Ports {
  IRegistry& registry;
  IFileSystem& files;
  IProcesses& processes;
  ILauncher& launcher;
  IClock& clock;
  IProgress& progress;
};

// Every name of `root` that a run turns into a path component (folder element
// names, NewName of file and shortcut records) passes IsSafePathComponent;
// throws RunError naming the first that does not.
void CheckNamesBecomingPaths(const xml::Node& root);

class TUninstallEngine {
 public:
  // `document` is the window's loaded install description; it must outlive the engine.
  TUninstallEngine(const xml::Document& document, Ports ports);

  // Set by the window once the description file is loaded.
  void SetProductCode(std::string code) { productCode_ = std::move(code); }
  void SetDescriptionFile(std::string path) { descriptionFile_ = std::move(path); }

  const std::string& ProductCode() const { return productCode_; }
  const std::string& DescriptionFile() const { return descriptionFile_; }
  bool RunStarted() const { return runStarted_; }
  int ProgressTotal() const { return progressTotal_; }
  const TFolderTable& FolderTable() const { return folderTable_; }
  const TFolderTable& FileTable() const { return fileTable_; }

  // The uninstall run (the uninstall button's click). Ends by closing the
  // window through IProgress::CloseWindow, or throws RunError and leaves the
  // window open with RunStarted set. Runs at most once.
  void Run();

  // The window's close rule: after a run, and when the description file was
  // named as argument 1, writes the self-removal batch into the current
  // directory and starts it hidden. `programPath` is the running program's
  // full path. Throws RunError when the batch cannot be written; nothing is
  // started then. True when a batch was started.
  bool FormClose(const std::string& argument1, const std::string& programPath);

  // Layout resolution: fills both tables. Throws RunError on a missing element
  // or required attribute, a file record whose Type names no folder, an empty
  // or non-string Programs value, or a folder or file name that would leave
  // its folder; the rows added so far stay.
  void BuildLayout(const std::string& installDir, int installedCount);
  void AddFolderTree(const std::string& parentPath, const xml::Node& folder, int useCount);

  // Shows the text and the new total, then lets the window process its
  // messages: at the start of a step always, within a step once kPumpSliceMs
  // have passed since the last time.
  void StepProgress(int units, const std::string& text);
  int ProgressMaximum() const;
  bool IsRemovedTarget(const std::string& path) const;

  // Terminates every process whose program file is `path` (ASCII letters
  // compared without case, nothing else folded) and waits for them to end, at
  // most kTerminateWaitMs. Uses the process list taken at the start of the file
  // step, taking one first when there is none yet. Failures are silent.
  void TerminateProcessesOf(const std::string& path);

 private:
  const xml::Node& Root() const;
  std::string ReadValue(RegRoot root, const std::string& path, const char* name);
  std::string ReadProgramsFolder();
  void LayOut(const std::string& installDir, int installedCount, const std::string& programs);
  const std::string& AnchorOf(const std::string& path) const;
  void RunSteps();
  void RunUninstallCommands(int installedCount);
  void DeleteStartMenuShortcuts();
  void DeleteDesktopShortcuts(const std::string& desktop);
  void DeleteFiles();
  void DeleteUninstallEntry(const std::string& fastName);
  void RemoveFolders();
  void Unregister();
  void RemoveProductFile(const std::string& path);
  void TakeProcessList();
  void PumpMessages();
  void EndStep();
  void Pause(uint32_t ms);

  const xml::Document& document_;
  Ports ports_;
  bool runStarted_ = false;
  int progressTotal_ = 0;
  // When the window last processed its messages, and whether the next
  // progress step starts a step of the run.
  uint64_t lastPumpMs_ = 0;
  bool stepStarts_ = true;
  std::string productCode_;
  std::string descriptionFile_;
  TFolderTable folderTable_;
  TFolderTable fileTable_;
  // The folders the layout stands on: the install folder, the system folder
  // and the Programs folder, each ending with "\". They may be links; nothing
  // below them is removed through one.
  std::vector<std::string> anchors_;
  // Process ids by AsciiUpper of their program file, from the last enumeration.
  std::optional<std::unordered_map<std::string, std::vector<uint32_t>>> processesByProgram_;
};

}  // namespace engine
