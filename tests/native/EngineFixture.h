// An install description to vary per test, a machine on which its product is
// installed, and an engine wired to the fakes.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/DescriptionFile.h"
#include "engine/InstallDescription.h"
#include "engine/UninstallEngine.h"
#include "tests/native/EngineFakes.h"

namespace enginetest {

// Element names of the tree roots, code page 936.
inline const std::string kInstallRoot = "\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0";  // 安装文件夹
inline const std::string kSystemRoot = "\xCF\xB5\xCD\xB3\xCE\xC4\xBC\xFE\xBC\xD0";   // 系统文件夹
inline const std::string kStartRoot = "\xBF\xAA\xCA\xBC\xB2\xCB\xB5\xA5";            // 开始菜单

inline const std::string kCode = "{6E1C9A7B-4D2E-4F3A-9B8C-1D2E3F4A5B6C}";
inline const std::string kInstallDir = "D:\\Apps\\";
inline const std::string kPrograms = "C:\\Users\\u\\Start Menu\\Programs";
inline const std::string kDesktop = "C:\\Users\\u\\Desktop";
inline const std::string kFastName = "C:\\Users\\u\\Start Menu\\Programs\\Uninstall Ledger";

inline const std::string kLedgerExe = "D:\\Apps\\Ledger\\bin\\ledger.exe";
inline const std::string kSampleMdb = "D:\\Apps\\Ledger\\Data\\sample.mdb";
inline const std::string kAgentExe = "C:\\Program Files\\R8\\Shared\\agent.exe";
inline const std::string kStartShortcut = "C:\\Users\\u\\Start Menu\\Programs\\Ledger\\Ledger.LNK";
inline const std::string kDesktopShortcut = "C:\\Users\\u\\Desktop\\Ledger.LNK";

// Where the fixture puts the description file it loads.
inline const std::string kDescriptionFile = "C:\\Apps\\ledger.dat";

inline const std::string kProductKey = std::string(engine::kInstalledProductsKey) + kCode;
inline const std::string kUninstallEntryKey = std::string(engine::kUninstallKey) + kCode;

// A record element with the attributes in the order given.
inline std::string Rec(std::initializer_list<std::pair<const char*, std::string>> attributes) {
  std::string out = "<Rec";
  for (const auto& [name, value] : attributes) out += std::string(" ") + name + "=\"" + value + "\"";
  return out + "/>";
}

// The install description in parts. Sections named in `omit` are left out:
// "PrdFold", "PrdFold/FoldList", "PrdFold/FileList", the three tree roots,
// "StartFold", "StartFold/FoldList", "StartFold/FileList", "Desktop", "UnInstallOper".
struct Description {
  std::string installTree;
  std::string systemTree;
  std::string startTree;
  std::string files;
  std::string startShortcuts;
  std::string desktop;
  std::string commands;
  std::string code = kCode;
  std::set<std::string> omit;

  std::string Xml() const {
    auto part = [&](const std::string& id, const std::string& open, const std::string& inner,
                    const std::string& close) { return omit.count(id) ? std::string() : open + inner + close; };
    const std::string prdFold =
        part("PrdFold/FoldList", "<FoldList>",
             part(kInstallRoot, "<" + kInstallRoot + " Tag=\"101\">", installTree, "</" + kInstallRoot + ">") +
                 part(kSystemRoot, "<" + kSystemRoot + " Tag=\"201\">", systemTree, "</" + kSystemRoot + ">"),
             "</FoldList>") +
        part("PrdFold/FileList", "<FileList>", files, "</FileList>");
    const std::string startFold =
        part("StartFold/FoldList", "<FoldList>",
             part(kStartRoot, "<" + kStartRoot + " Tag=\"301\">", startTree, "</" + kStartRoot + ">"), "</FoldList>") +
        part("StartFold/FileList", "<FileList>", startShortcuts, "</FileList>");
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Install>\n"
           "<PrdInfo><PrdNm>Sample Ledger</PrdNm><PrdCode>" + code + "</PrdCode></PrdInfo>\n" +
           part("PrdFold", "<PrdFold>", prdFold, "</PrdFold>\n") +
           part("StartFold", "<StartFold>", startFold, "</StartFold>\n") +
           part("Desktop", "<Desktop>", desktop, "</Desktop>\n") + "<DataBase/>\n" +
           part("UnInstallOper", "<UnInstallOper>", commands, "</UnInstallOper>\n") + "<UnInstall/>\n</Install>\n";
  }
};

// The sample product: a ledger program and its data in the install folder, an
// agent in the shared system folder, one start-menu and one desktop shortcut to
// the ledger program, one uninstall command for the agent.
inline Description Example() {
  Description d;
  d.installTree = "<Ledger Tag=\"102\"><bin Tag=\"103\"/><Data Tag=\"104\"/></Ledger>";
  d.systemTree = "<Shared Tag=\"202\"/>";
  d.startTree = "<Ledger Tag=\"302\"/>";
  d.files = Rec({{"Type", "103"}, {"FileName", "X:\\build\\bin\\ledger.exe"}, {"NewName", "ledger"}}) +
            Rec({{"Type", "104"}, {"FileName", "X:\\build\\data\\sample.mdb"}, {"NewName", "sample"}}) +
            Rec({{"Type", "202"}, {"FileName", "X:\\build\\shared\\agent.exe"}, {"NewName", "agent"}});
  d.startShortcuts = Rec({{"Type", "302"}, {"FileName", "X:\\build\\bin\\ledger.exe"}, {"NewName", "Ledger"}});
  d.desktop = Rec({{"FileName", "X:\\build\\bin\\ledger.exe"}, {"NewName", "Ledger"}});
  d.commands = Rec({{"FileName", "X:\\build\\shared\\agent.exe"}, {"Number", "-remove"}});
  return d;
}

// The sample product without the named sections (see Description::omit).
inline Description Without(std::initializer_list<std::string> sections) {
  Description d = Example();
  d.omit.insert(sections.begin(), sections.end());
  return d;
}

// The description as the engine reads it at load. Throws DescriptionError
// for what the engine would refuse.
inline engine::TInstallDescription Read(const Description& description) {
  xml::Document document;
  engine::LoadDescriptionText(description.Xml(), document);
  return engine::TInstallDescription(std::move(document));
}

using Row = std::tuple<std::string, std::string, int>;

inline std::vector<Row> RowsOf(const engine::TFolderTable& table) {
  std::vector<Row> rows;
  for (const engine::TFolder& row : table.Rows()) rows.emplace_back(row.Key, row.Path, row.UseCount);
  return rows;
}

class EngineTest : public ::testing::Test {
 protected:
  enginefakes::EventLog log;
  enginefakes::FakeRegistry registry{log};
  enginefakes::FakeFileSystem files{log};
  enginefakes::FakeProcesses processes{log};
  enginefakes::FakeLauncher launcher{log};
  enginefakes::FakeClock clock{log};
  enginefakes::FakeAccount account;
  enginefakes::FakeProgress progress{log};
  enginefakes::FakeRunLog runLog;
  std::unique_ptr<engine::TUninstallEngine> engine;

  void SetUp() override { Reset(1); }

  // Every event that changed the machine: a deletion, a removal, a launch, an
  // ending or a file written.
  std::vector<std::string> Changes() const {
    std::vector<std::string> changes;
    for (const std::string& e : log.events) {
      for (const char* kind : {"delete ", "remove ", "launch ", "terminate ", "write "}) {
        if (e.rfind(kind, 0) == 0) changes.push_back(e);
      }
    }
    return changes;
  }

  // A fresh machine with the sample product installed.
  void Reset(int installedCount) {
    log.events.clear();
    ClearMachine();
    processes = enginefakes::FakeProcesses(log);
    processes.waited = [this](uint32_t ms) { clock.now += ms; };
    launcher = enginefakes::FakeLauncher(log);
    clock = enginefakes::FakeClock(log);
    account = enginefakes::FakeAccount();
    progress = enginefakes::FakeProgress(log);
    runLog = enginefakes::FakeRunLog();
    InstallProduct(installedCount);
  }

  // An empty registry and an empty disk.
  void ClearMachine() {
    registry = enginefakes::FakeRegistry(log);
    files = enginefakes::FakeFileSystem(log);
    files.inUse = [this](const std::string& path) { return processes.IsRunning(path); };
  }

  // The registry and the files of the sample product, with `installedCount`
  // products of the suite registered in all.
  void InstallProduct(int installedCount) {
    RegisterProduct(installedCount);
    SetShellFolders();
    SetUninstallEntry();
    for (const std::string& file :
         {kLedgerExe, kSampleMdb, kAgentExe, kStartShortcut, kDesktopShortcut, kFastName + ".LNK"}) {
      files.AddFile(file);
    }
  }

  void RegisterProduct(int installedCount) {
    using engine::RegRoot;
    registry.SetString(RegRoot::LocalMachine, kProductKey, "Dir", kInstallDir);
    for (int i = 1; i < installedCount; ++i) {
      registry.SetString(RegRoot::LocalMachine, engine::kInstalledProductsKey + std::string("{OTHER-") +
                                                    std::to_string(i) + "}", "Dir", "E:\\Other\\");
    }
  }
  void SetShellFolders() {
    registry.SetString(engine::RegRoot::CurrentUser, engine::kShellFoldersKey, "Programs", kPrograms);
    registry.SetString(engine::RegRoot::CurrentUser, engine::kShellFoldersKey, "Desktop", kDesktop);
  }
  void SetUninstallEntry() {
    registry.SetString(engine::RegRoot::LocalMachine, kUninstallEntryKey, "FastName", kFastName);
  }

  // A new engine that loads `description` from a description file at `path`.
  void Load(const Description& description, const std::string& path = kDescriptionFile) {
    if (!path.empty()) files.AddFile(path, engine::PackDescription(description.Xml()));
    engine = std::make_unique<engine::TUninstallEngine>(
        engine::Ports{registry, files, processes, launcher, clock, account, progress, &runLog});
    engine->LoadDescriptionFile(path);
  }

  // The files on the disk but the description file.
  std::vector<std::string> FilesLeft() const {
    std::vector<std::string> left;
    for (const std::string& file : files.AllFiles()) {
      if (file != kDescriptionFile) left.push_back(file);
    }
    return left;
  }

  // Runs and returns the text of the error that stopped the run; empty when none did.
  std::string RunAndCatch() {
    try {
      progress.closed = engine->Run() == engine::RunResult::Ended;
    } catch (const engine::RunError& e) {
      return e.what();
    }
    return std::string();
  }

  bool ProductKeyExists() const { return registry.KeyExists(engine::RegRoot::LocalMachine, kProductKey); }
  bool UninstallKeyExists() const { return registry.KeyExists(engine::RegRoot::LocalMachine, kUninstallEntryKey); }
};

}  // namespace enginetest
