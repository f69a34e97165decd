// desctool plan: the uninstall run of a description file, carried out by the
// engine itself against this machine, but through ports that only read. The
// registry and the file system are read for real; every deletion, launch and
// termination is noted instead of done. The plan is the installed product as
// the engine read it, the engine's decision on it, and what it asked for.
#include <cstdio>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tools/desctool/DescriptionInput.h"
#include "tools/desctool/FileIO.h"
#include "tools/desctool/Plan.h"
#include "engine/Headless.h"
#include "engine/InstalledProduct.h"
#include "engine/ProductInfo.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Account.h"
#include "engine/win32/Win32Files.h"
#include "engine/win32/Win32Processes.h"
#include "engine/win32/Win32Registry.h"

namespace desctool {
namespace {

using engine::RegRoot;
using engine::RemoveResult;

class ReadOnlyRegistry : public engine::IRegistry {
 public:
  // Opening with creation only finds out whether the key could be opened:
  // a key that is not there would be created.
  engine::Done CreateKey(RegRoot root, const std::string& path) override {
    const engine::RegRead<bool> key = real_.KeyState(root, path);
    if (key.found == engine::RegFound::Unreadable) return {false, key.reason};
    return {true, {}};
  }
  engine::RegRead<bool> KeyState(RegRoot root, const std::string& path) override { return real_.KeyState(root, path); }
  engine::RegRead<std::vector<std::string>> SubkeyNames(RegRoot root, const std::string& path) override {
    return real_.SubkeyNames(root, path);
  }
  engine::RegRead<std::string> ReadString(RegRoot root, const std::string& path, const std::string& name) override {
    return real_.ReadString(root, path, name);
  }
  engine::Done DeleteKeyTree(RegRoot root, const std::string& path) override {
    deletedKeys.push_back((root == RegRoot::LocalMachine ? "HKLM\\" : "HKCU\\") + path);
    return {true, {}};
  }

  std::vector<std::string> deletedKeys;

 private:
  win32::Registry real_;
};

class ReadOnlyFiles : public engine::IFileSystem {
 public:
  bool FileExists(const std::string& path) override { return real_.FileExists(path); }
  // Shared even where the program opens without sharing: a dry run keeps nobody out.
  std::unique_ptr<engine::IFileReader> OpenForReading(const std::string& path, engine::FileSharing) override {
    return real_.OpenForReading(path, engine::FileSharing::ReadShared);
  }
  // The file step's workers plan their removals at once.
  engine::Removal RemoveFile(const std::string&, const std::string& path) override {
    std::lock_guard<std::mutex> lock(mutex_);
    removedFiles.push_back(path);
    return RemoveResult::Removed;
  }
  engine::Removal RemoveEmptyDirectory(const std::string&, const std::string& path) override {
    removedFolders.insert(path);
    return RemoveResult::Removed;
  }
  // Every removal is planned to succeed, so nothing is ever left for a restart.
  engine::Done ScheduleRemovalAtRestart(const std::string&) override { return {true, {}}; }
  void WriteNewTextFile(const std::string&, const std::string&) override {}
  std::string WindowsDirectory() override { return real_.WindowsDirectory(); }
  std::string SystemDirectory() override { return real_.SystemDirectory(); }
  std::string FullPath(const std::string& path) override { return real_.FullPath(path); }
  std::string PathForCommandScript(const std::string& path) override { return real_.PathForCommandScript(path); }

  std::unique_ptr<engine::IRemover> NewRemover() override { return std::make_unique<Planner>(*this); }

  std::vector<std::string> removedFiles;
  std::set<std::string> removedFolders;

 private:
  class Planner : public engine::IRemover {
   public:
    explicit Planner(ReadOnlyFiles& files) : files_(&files) {}
    engine::Removal RemoveFile(const std::string& anchor, const std::string& path) override {
      return files_->RemoveFile(anchor, path);
    }

   private:
    ReadOnlyFiles* files_;
  };

  win32::FileSystem real_;
  std::mutex mutex_;
};

// The processes the run would ask to close or end, none of them touched.
class ReadOnlyProcesses : public engine::IProcesses {
 public:
  std::vector<engine::ProcessEntry> Enumerate() override {
    entries_ = real_.Enumerate();
    return entries_;
  }
  std::vector<std::string> WindowTitles(uint32_t id) override { return real_.WindowTitles(id); }
  void AskToClose(uint32_t id, uint32_t) override { Note(id, "  (asked to close)"); }
  // Nothing is asked, so nothing is waited for.
  std::vector<uint32_t> StillRunning(const std::vector<uint32_t>&, uint32_t) override { return {}; }
  std::vector<engine::NotEnded> Terminate(const std::vector<uint32_t>& ids, uint32_t) override {
    for (uint32_t id : ids) Note(id, "");
    return {};
  }

  std::vector<std::string> terminated;

 private:
  void Note(uint32_t id, const char* how) {
    for (const auto& e : entries_)
      if (e.id == id) terminated.push_back(std::to_string(id) + "  " + e.programFile + how);
  }

  win32::Processes real_;
  std::vector<engine::ProcessEntry> entries_;
};

class NoteLaunches : public engine::ILauncher {
 public:
  engine::Done Launch(const std::string& commandLine, engine::ShowMode) override {
    commands.push_back(commandLine);
    return {true, {}};
  }
  std::vector<std::string> commands;
};

// Writes the plan's text to standard output, GB2312 or UTF-8 as asked.
struct Printer {
  bool utf8;
  void operator()(const std::string& text) const { WriteText(Stream::Out, text, utf8); }
};

void PrintTable(const Printer& Print, const char* title, const engine::TFolderTable& table,
                const std::set<std::string>& removed) {
  Print(std::string(title) + " (" + std::to_string(table.Count()) + "):\n");
  for (const engine::TFolder& row : table.Rows()) {
    Print(std::string(removed.count(row.Path) ? "  remove" : "  keep  ") + "  use " + std::to_string(row.UseCount) +
          "  " + row.Key + "  ->  " + row.Path + "\n");
  }
}

void PrintList(const Printer& Print, const char* title, const std::vector<std::string>& items) {
  Print(std::string(title) + " (" + std::to_string(items.size()) + "):\n");
  for (const std::string& item : items) Print("  " + item + "\n");
}

}  // namespace

int RunPlan(const std::string& descriptionPath, bool utf8) {
  const Printer Print{utf8};
  ReadOnlyRegistry registry;
  ReadOnlyFiles files;
  ReadOnlyProcesses processes;
  NoteLaunches launcher;
  engine::NoPauses clock;
  engine::NoWindow window;
  win32::Account account;
  engine::TUninstallEngine engine({registry, files, processes, launcher, clock, account, window});
  // Read once, and refused as desctool's other commands refuse it, with
  // their messages; the engine takes the read as its own.
  engine.LoadDescriptionFile(descriptionPath, [&] { return ReadDescriptionFile(descriptionPath); });
  const engine::ProductInfo& product = engine.Product();

  Print("product:   " + product.name + "  " + product.code + "\n");
  std::string stopped;
  try {
    engine.Run();
  } catch (const engine::RunError& e) {
    stopped = e.what();
  }

  if (const std::optional<engine::TInstalledProduct>& installed = engine.Installed()) {
    for (const std::string& line : engine::DescribeInstalledProduct(*installed)) Print(line + "\n");
    Print(std::string("decision:  ") + engine::DecisionText(engine::Decide(*installed)) + "\n");
  }

  std::set<std::string> removedFiles(files.removedFiles.begin(), files.removedFiles.end());
  PrintTable(Print, "folders", engine.Layout().Folders(), files.removedFolders);
  Print("  (a folder is removed only when it is empty by then)\n");
  PrintTable(Print, "files", engine.Layout().Files(), removedFiles);

  std::set<std::string> productFiles;
  for (const engine::TFolder& row : engine.Layout().Files().Rows()) productFiles.insert(row.Path);
  std::vector<std::string> shortcuts;
  for (const std::string& path : files.removedFiles) {
    if (!productFiles.count(path))
      shortcuts.push_back(path + (files.FileExists(path) ? "" : "  (not there)"));
  }
  PrintList(Print, "shortcuts", shortcuts);
  PrintList(Print, "commands", launcher.commands);
  PrintList(Print, "processes", processes.terminated);
  PrintList(Print, "registry keys", registry.deletedKeys);
  if (!stopped.empty()) {
    Print("A run would stop with this error: " + stopped + "\n");
    return 1;
  }
  return 0;
}

}  // namespace desctool
