// Layout resolution: from the install description, the install folder, the
// Windows drive and the user's Programs folder to the folder and file tables.
#include <gtest/gtest.h>

#include "tests/native/EngineFixture.h"

namespace enginetest {
namespace {

using engine::RegRoot;

class Layout : public EngineTest {
 protected:
  // Builds the layout and returns the error text; empty when none.
  std::string BuildAndCatch(const std::string& installDir = kInstallDir, int installedCount = 1) {
    try {
      engine->BuildLayout(installDir, installedCount);
    } catch (const engine::RunError& e) {
      return e.what();
    }
    return std::string();
  }
};

TEST_F(Layout, SampleProductForInstalledCountsOneAndTwo) {
  for (int installedCount : {1, 2}) {
    SCOPED_TRACE(installedCount);
    Load(Example());
    engine->BuildLayout(kInstallDir, installedCount);
    const std::vector<Row> folders = {
        {"101", "D:\\Apps\\", 1},
        {"102", "D:\\Apps\\Ledger\\", 1},
        {"103", "D:\\Apps\\Ledger\\bin\\", 1},
        {"104", "D:\\Apps\\Ledger\\Data\\", 1},
        {"201", "C:\\Program Files\\R8\\", installedCount},
        {"202", "C:\\Program Files\\R8\\Shared\\", installedCount},
        {"302", "C:\\Users\\u\\Start Menu\\Programs\\Ledger\\", 1},
    };
    const std::vector<Row> fileRows = {
        {"X:\\build\\bin\\ledger.exe", "D:\\Apps\\Ledger\\bin\\ledger.exe", 1},
        {"X:\\build\\data\\sample.mdb", "D:\\Apps\\Ledger\\Data\\sample.mdb", 1},
        {"X:\\build\\shared\\agent.exe", "C:\\Program Files\\R8\\Shared\\agent.exe", installedCount},
    };
    EXPECT_EQ(RowsOf(engine->FolderTable()), folders);
    EXPECT_EQ(RowsOf(engine->FileTable()), fileRows);
  }
}

TEST_F(Layout, FoldersInPreOrderAndSiblingsInDocumentOrder) {
  Description d = Example();
  d.installTree = "<A Tag=\"1\"><B Tag=\"2\"><C Tag=\"3\"/></B><D Tag=\"4\"/></A><E Tag=\"5\"/>";
  d.systemTree = "";
  d.startTree = "<S Tag=\"6\"><T Tag=\"7\"/></S>";
  d.files = "";
  d.startShortcuts = "";
  d.desktop = "";
  d.commands = "";
  Load(d);
  engine->BuildLayout(kInstallDir, 1);
  const std::vector<Row> folders = {
      {"101", "D:\\Apps\\", 1},
      {"1", "D:\\Apps\\A\\", 1},
      {"2", "D:\\Apps\\A\\B\\", 1},
      {"3", "D:\\Apps\\A\\B\\C\\", 1},
      {"4", "D:\\Apps\\A\\D\\", 1},
      {"5", "D:\\Apps\\E\\", 1},
      {"201", "C:\\Program Files\\R8\\", 1},
      {"6", "C:\\Users\\u\\Start Menu\\Programs\\S\\", 1},
      {"7", "C:\\Users\\u\\Start Menu\\Programs\\S\\T\\", 1},
  };
  EXPECT_EQ(RowsOf(engine->FolderTable()), folders);
  EXPECT_TRUE(engine->FileTable().Rows().empty());
}

TEST_F(Layout, InstallFolderIsTakenAsRecorded) {
  Load(Example());
  engine->BuildLayout("D:\\Apps", 1);
  EXPECT_EQ(engine->FolderTable().Row(0).Path, "D:\\Apps");
  EXPECT_EQ(engine->FolderTable().Row(1).Path, "D:\\AppsLedger\\");
  EXPECT_EQ(engine->FileTable().Row(0).Path, "D:\\AppsLedger\\bin\\ledger.exe");
}

struct AnchorCase {
  const char* name;
  std::string windowsDirectory;
  std::string programs;
  std::string systemFolder;
  std::string startFolder;
};

TEST_F(Layout, SystemFolderOnTheWindowsDriveAndStartMenuUnderPrograms) {
  const AnchorCase cases[] = {
      {"usual", "C:\\WINDOWS", kPrograms, "C:\\Program Files\\R8\\", kPrograms + "\\Ledger\\"},
      {"other drive", "D:\\WINNT", kPrograms, "D:\\Program Files\\R8\\", kPrograms + "\\Ledger\\"},
      {"Programs ending with a backslash", "C:\\WINDOWS", "E:\\Menu\\", "C:\\Program Files\\R8\\", "E:\\Menu\\Ledger\\"},
      // E:\菜誠: the last byte is a trail byte 0x5C, not a separator.
      {"Programs ending in a double-byte character", "C:\\WINDOWS", "E:\\\xB2\xCB\xD5\x5C", "C:\\Program Files\\R8\\",
       "E:\\\xB2\xCB\xD5\x5C\\Ledger\\"},
  };
  for (const AnchorCase& c : cases) {
    SCOPED_TRACE(c.name);
    files.windowsDirectory = c.windowsDirectory;
    registry.SetString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Programs", c.programs);
    Load(Example());
    engine->BuildLayout(kInstallDir, 1);
    EXPECT_EQ(engine->FolderTable().Row(4).Path, c.systemFolder);
    EXPECT_EQ(engine->FolderTable().Row(6).Path, c.startFolder);
  }
}

struct FileRowCase {
  const char* name;
  std::string type;
  std::string fileName;
  std::string newName;
  std::string path;
  int useCount;
};

TEST_F(Layout, InstalledFileNameIsNewNamePlusTheSourceExtension) {
  const FileRowCase cases[] = {
      {"extension", "103", "X:\\build\\tool.EXE", "run", "D:\\Apps\\Ledger\\bin\\run.EXE", 1},
      {"no extension", "103", "X:\\build\\README", "readme", "D:\\Apps\\Ledger\\bin\\readme", 1},
      {"dot only in a folder name", "103", "X:\\a.b\\file", "file", "D:\\Apps\\Ledger\\bin\\file", 1},
      {"last dot counts", "103", "X:\\build\\data.tar.gz", "pack", "D:\\Apps\\Ledger\\bin\\pack.gz", 1},
      {"type matched without case", "102", "X:\\x.dll", "x", "D:\\Apps\\Ledger\\x.dll", 1},
      {"system folder", "202", "X:\\agent.exe", "agent", "C:\\Program Files\\R8\\Shared\\agent.exe", 3},
      {"start-menu subfolder", "302", "X:\\help.chm", "help", kPrograms + "\\Ledger\\help.chm", 1},
      {"empty type finds a folder without Tag", "", "X:\\n.txt", "n", "D:\\Apps\\Ledger\\NoTag\\n.txt", 1},
      // 软件.dat: a Chinese NewName passes unchanged.
      {"Chinese name", "104", "X:\\d.dat", "\xC8\xED\xBC\xFE", "D:\\Apps\\Ledger\\Data\\\xC8\xED\xBC\xFE.dat", 1},
      // 誠: a trail byte 0x5C is part of the name, not a separator.
      {"trail byte 0x5C", "104", "X:\\d.dat", "\xD5\x5C", "D:\\Apps\\Ledger\\Data\\\xD5\x5C.dat", 1},
  };
  for (const FileRowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Description d = Example();
    d.installTree = "<Ledger Tag=\"102\"><bin Tag=\"103\"/><Data Tag=\"104\"/><NoTag/></Ledger>";
    d.files = Rec({{"Type", c.type}, {"FileName", c.fileName}, {"NewName", c.newName}});
    Load(d);
    engine->BuildLayout(kInstallDir, 3);
    ASSERT_EQ(engine->FileTable().Count(), 1u);
    EXPECT_EQ(engine->FileTable().Row(0).Key, c.fileName);
    EXPECT_EQ(engine->FileTable().Row(0).Path, c.path);
    EXPECT_EQ(engine->FileTable().Row(0).UseCount, c.useCount);
  }
}

TEST_F(Layout, DuplicateTagsAndFileNamesKeepEveryRowAndFindTheFirst) {
  Description d = Example();
  d.installTree = "<First Tag=\"7\"/><Second Tag=\"7\"/>";
  d.files = Rec({{"Type", "7"}, {"FileName", "X:\\a.exe"}, {"NewName", "one"}}) +
            Rec({{"Type", "7"}, {"FileName", "x:\\A.EXE"}, {"NewName", "two"}});
  Load(d);
  engine->BuildLayout(kInstallDir, 1);
  EXPECT_EQ(engine->FolderTable().Count(), 6u);
  ASSERT_EQ(engine->FileTable().Count(), 2u);
  EXPECT_EQ(engine->FileTable().Row(0).Path, "D:\\Apps\\First\\one.exe");
  EXPECT_EQ(engine->FileTable().Row(1).Path, "D:\\Apps\\First\\two.EXE");
  EXPECT_EQ(engine->FileTable().Find("X:\\A.exe")->Path, "D:\\Apps\\First\\one.exe");
}

TEST_F(Layout, RecordsAreReadWhateverTheirElementName) {
  Description d = Example();
  d.files = "<File Type=\"103\" FileName=\"X:\\l.exe\" NewName=\"l\"/><Rec Type=\"104\" FileName=\"X:\\s.db\" "
            "NewName=\"s\"/>";
  Load(d);
  engine->BuildLayout(kInstallDir, 1);
  const std::vector<Row> fileRows = {{"X:\\l.exe", "D:\\Apps\\Ledger\\bin\\l.exe", 1},
                                     {"X:\\s.db", "D:\\Apps\\Ledger\\Data\\s.db", 1}};
  EXPECT_EQ(RowsOf(engine->FileTable()), fileRows);
}

struct LayoutErrorCase {
  const char* name;
  Description description;
  size_t foldersBeforeError;
  size_t filesBeforeError;
};

Description WithFiles(const std::string& files) {
  Description d = Example();
  d.files = files;
  return d;
}

TEST_F(Layout, StopsWithAnErrorAndKeepsTheRowsAddedSoFar) {
  const std::string ok = Rec({{"Type", "103"}, {"FileName", "X:\\ok.exe"}, {"NewName", "ok"}});
  const LayoutErrorCase cases[] = {
      {"no PrdFold", Without({"PrdFold"}), 0, 0},
      {"no FoldList", Without({"PrdFold/FoldList"}), 0, 0},
      {"no install root", Without({kInstallRoot}), 0, 0},
      {"no system root", Without({kSystemRoot}), 4, 0},
      {"no StartFold", Without({"StartFold"}), 6, 0},
      {"no start-menu FoldList", Without({"StartFold/FoldList"}), 6, 0},
      {"no start-menu root", Without({kStartRoot}), 6, 0},
      {"no FileList", Without({"PrdFold/FileList"}), 7, 0},
      {"Type naming no folder", WithFiles(ok + Rec({{"Type", "999"}, {"FileName", "X:\\a"}, {"NewName", "a"}})), 7, 1},
      {"Type of the start-menu root", WithFiles(Rec({{"Type", "301"}, {"FileName", "X:\\a"}, {"NewName", "a"}})), 7,
       0},
      {"no Type", WithFiles(ok + Rec({{"FileName", "X:\\a"}, {"NewName", "a"}})), 7, 1},
      {"no FileName", WithFiles(Rec({{"Type", "103"}, {"NewName", "a"}})), 7, 0},
      {"no NewName", WithFiles(ok + ok + Rec({{"Type", "103"}, {"FileName", "X:\\a"}})), 7, 2},
      {"text among the records", WithFiles(ok + "text"), 7, 1},
  };
  for (const LayoutErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.description);
    EXPECT_NE(BuildAndCatch(), "");
    EXPECT_EQ(engine->FolderTable().Count(), c.foldersBeforeError);
    EXPECT_EQ(engine->FileTable().Count(), c.filesBeforeError);
  }
}

TEST_F(Layout, MissingOrEmptyProgramsValueStopsIt) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "empty value" : "no key at all");
    registry = enginefakes::FakeRegistry(log);
    if (present) registry.SetString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Programs", "");
    Load(Example());
    EXPECT_THROW(engine->BuildLayout(kInstallDir, 1), engine::RunError);
    EXPECT_EQ(engine->FolderTable().Count(), 6u);
    EXPECT_EQ(engine->FileTable().Count(), 0u);
    // The shell-folders key is opened with creation, as the installer expects it there.
    EXPECT_TRUE(registry.KeyExists(RegRoot::CurrentUser, engine::kExplorerKey));
  }
}

struct NameCase {
  const char* name;
  Description description;
};

Description WithInstallTree(const std::string& tree) {
  Description d = Example();
  d.installTree = tree;
  d.files = "";
  return d;
}

TEST_F(Layout, NamesThatWouldLeaveTheirFolderStopIt) {
  const NameCase cases[] = {
      {"folder with a drive", WithInstallTree("<Ledger Tag=\"102\"><C: Tag=\"103\"/></Ledger>")},
      {"file NewName ..", WithFiles(Rec({{"Type", "103"}, {"FileName", "X:\\a.exe"}, {"NewName", ".."}}))},
      {"file NewName with a path", WithFiles(Rec({{"Type", "103"}, {"FileName", "X:\\a.exe"},
                                                  {"NewName", "..\\..\\..\\Windows\\explorer"}}))},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.description);
    EXPECT_NE(BuildAndCatch(), "");
  }
}

}  // namespace
}  // namespace enginetest
