// Layout resolution: from the install description, the install folder, the
// Windows drive and the user's Programs folder to the folder and file tables.
#include <gtest/gtest.h>

#include "tests/native/EngineFixture.h"

namespace enginetest {
namespace {

using engine::RegRoot;

// The layout is built from the description as the engine reads it, on the
// folders of the fake machine: the install folder D:\Apps\, the Windows
// directory C:\WINDOWS and the Programs folder of the shell folders.
class Layout : public EngineTest {
 protected:
  engine::TLayout layout;

  // Fills `layout` in two steps: the description is read as the engine reads it, then combined
  // with three places of the fake machine. The defaults give the usual machine, so a test names
  // only what it varies. The system folder is worked out here from the Windows directory, which is
  // how a case moves it to another drive.
  void Build(const Description& description, const std::string& installDir = kInstallDir, int installedCount = 1,
             const std::string& windowsDirectory = "C:\\WINDOWS", const std::string& programs = kPrograms) {
    const engine::TInstallDescription read = Read(description);
    // Starting from an empty layout keeps an earlier case's rows out: tests that build in a loop
    // count rows and read them by index.
    layout = engine::TLayout();
    layout.Build(read, {installDir, engine::SystemFolderOn(windowsDirectory), {programs}}, installedCount);
  }
  // Builds the layout and returns the error text; empty when none.
  std::string BuildAndCatch(const Description& description, const std::string& programs = kPrograms) {
    // Only a RunError becomes text; another exception leaves the helper and fails the test. Build
    // fills the member itself, so the rows added before the error can still be counted afterwards.
    try {
      Build(description, kInstallDir, 1, "C:\\WINDOWS", programs);
    } catch (const engine::RunError& e) {
      return e.what();
    }
    return std::string();
  }
};

TEST_F(Layout, SampleProductForInstalledCountsOneAndTwo) {
  for (int installedCount : {1, 2}) {
    SCOPED_TRACE(installedCount);
    Build(Example(), kInstallDir, installedCount);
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
    EXPECT_EQ(RowsOf(layout.Folders()), folders);
    EXPECT_EQ(RowsOf(layout.Files()), fileRows);
  }
}

TEST_F(Layout, FoldersInPreOrderAndSiblingsInDocumentOrder) {
  Description d = Example();
  // Pre-order goes down before it goes across: A, its child B and grandchild C come before D, the
  // second child of A, and only then comes E.
  d.installTree = "<A Tag=\"1\"><B Tag=\"2\"><C Tag=\"3\"/></B><D Tag=\"4\"/></A><E Tag=\"5\"/>";
  // Without a tree the system root still gets its row, 201, with nothing below it.
  d.systemTree = "";
  d.startTree = "<S Tag=\"6\"><T Tag=\"7\"/></S>";
  // The sample's files lie in folders tagged 103, 104 and 202. These trees have none of those
  // tags, and a file whose Type finds no folder stops the layout.
  d.files = "";
  d.startShortcuts = "";
  d.desktop = "";
  d.commands = "";
  Build(d);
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
  EXPECT_EQ(RowsOf(layout.Folders()), folders);
  EXPECT_TRUE(layout.Files().Rows().empty());
}

TEST_F(Layout, InstallFolderIsTakenAsRecorded) {
  // No separator is added after the install folder: "D:\Apps" followed by "Ledger\" gives
  // "D:\AppsLedger\", and the file paths below inherit it. The recorded value has to bring its own
  // final backslash, unlike the Programs folder.
  Build(Example(), "D:\\Apps");
  EXPECT_EQ(layout.Folders().Row(0).Path, "D:\\Apps");
  EXPECT_EQ(layout.Folders().Row(1).Path, "D:\\AppsLedger\\");
  EXPECT_EQ(layout.Files().Row(0).Path, "D:\\AppsLedger\\bin\\ledger.exe");
}

struct AnchorCase {
  const char* name;
  std::string windowsDirectory;
  std::string programs;
  std::string systemFolder;
  std::string startFolder;
};

// The system folder takes only its drive from the Windows directory: D:\WINNT gives D:\Program
// Files\R8\. Programs gets a backslash only where it lacks one, and that is decided by character,
// not by byte: taking the final 5C of the double-byte case for a separator would run the name and
// "Ledger" together.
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
    Build(Example(), kInstallDir, 1, c.windowsDirectory, c.programs);
    // Rows are read by position: 0 to 3 are the install folders, 4 the system root, 5 its Shared
    // folder, 6 the start-menu folder. Another folder in the sample's trees would shift these
    // indexes.
    EXPECT_EQ(layout.Folders().Row(4).Path, c.systemFolder);
    EXPECT_EQ(layout.Folders().Row(6).Path, c.startFolder);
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
    // A folder without a Tag has an empty key, so a record with an empty Type finds NoTag.
    d.installTree = "<Ledger Tag=\"102\"><bin Tag=\"103\"/><Data Tag=\"104\"/><NoTag/></Ledger>";
    d.files = Rec({{"Type", c.type}, {"FileName", c.fileName}, {"NewName", c.newName}});
    // With a count of 3, a row that wrongly takes the installed count, or wrongly misses it,
    // differs from the expected 1 or 3.
    Build(d, kInstallDir, 3);
    ASSERT_EQ(layout.Files().Count(), 1u);
    EXPECT_EQ(layout.Files().Row(0).Key, c.fileName);
    EXPECT_EQ(layout.Files().Row(0).Path, c.path);
    EXPECT_EQ(layout.Files().Row(0).UseCount, c.useCount);
  }
}

TEST_F(Layout, DuplicateTagsAndFileNamesKeepEveryRowAndFindTheFirst) {
  Description d = Example();
  // Both folders keep their rows, making six with the install root, the two system folders and the
  // start-menu folder. Looking up Type 7 stops at First, so both files land there and Second stays
  // unused.
  d.installTree = "<First Tag=\"7\"/><Second Tag=\"7\"/>";
  d.files = Rec({{"Type", "7"}, {"FileName", "X:\\a.exe"}, {"NewName", "one"}}) +
            Rec({{"Type", "7"}, {"FileName", "x:\\A.EXE"}, {"NewName", "two"}});
  Build(d);
  EXPECT_EQ(layout.Folders().Count(), 6u);
  ASSERT_EQ(layout.Files().Count(), 2u);
  EXPECT_EQ(layout.Files().Row(0).Path, "D:\\Apps\\First\\one.exe");
  EXPECT_EQ(layout.Files().Row(1).Path, "D:\\Apps\\First\\two.EXE");
  // The two keys differ only in case, so this spelling matches both rows; the lookup ignores case
  // and returns the earlier one.
  EXPECT_EQ(layout.Files().Find("X:\\A.exe")->Path, "D:\\Apps\\First\\one.exe");
}

TEST_F(Layout, RecordsAreReadWhateverTheirElementName) {
  Description d = Example();
  d.files = "<File Type=\"103\" FileName=\"X:\\l.exe\" NewName=\"l\"/><Rec Type=\"104\" FileName=\"X:\\s.db\" "
            "NewName=\"s\"/>";
  Build(d);
  const std::vector<Row> fileRows = {{"X:\\l.exe", "D:\\Apps\\Ledger\\bin\\l.exe", 1},
                                     {"X:\\s.db", "D:\\Apps\\Ledger\\Data\\s.db", 1}};
  EXPECT_EQ(RowsOf(layout.Files()), fileRows);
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

// A description that lacks what the layout reads never gets this far: the
// engine refuses it at load (see Description tests). What the description
// cannot say for itself stops the layout: a file placed in no folder.
TEST_F(Layout, StopsWithAnErrorAndKeepsTheRowsAddedSoFar) {
  // A good record ahead of the bad one shows that files are placed one by one: its row is there
  // when the next record stops the layout, hence one file row in the first case.
  const std::string ok = Rec({{"Type", "103"}, {"FileName", "X:\\ok.exe"}, {"NewName", "ok"}});
  // Both cases expect seven folders because the folder table is complete before the first file is
  // placed. Type 301 fails like 999: the start-menu root has no folder row to be found by.
  const LayoutErrorCase cases[] = {
      {"Type naming no folder", WithFiles(ok + Rec({{"Type", "999"}, {"FileName", "X:\\a"}, {"NewName", "a"}})), 7, 1},
      {"Type of the start-menu root", WithFiles(Rec({{"Type", "301"}, {"FileName", "X:\\a"}, {"NewName", "a"}})), 7,
       0},
  };
  for (const LayoutErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NE(BuildAndCatch(c.description), "");
    EXPECT_EQ(layout.Folders().Count(), c.foldersBeforeError);
    EXPECT_EQ(layout.Files().Count(), c.filesBeforeError);
  }
}

TEST_F(Layout, AnEmptyProgramsFolderStopsIt) {
  EXPECT_NE(BuildAndCatch(Example(), ""), "");
  // The four install and two system folders are added before the start-menu tree needs Programs,
  // and the files come after it, so none is placed.
  EXPECT_EQ(layout.Folders().Count(), 6u);
  EXPECT_EQ(layout.Files().Count(), 0u);
}

// The run reads the Programs folder from the shell folders, the key opened
// with creation, as the installer expects it there; without the value it
// stops before it removes anything.
TEST_F(Layout, TheRunStopsWithoutAProgramsFolderBeforeAnyRemoval) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "empty value" : "no key at all");
    Reset(1);
    // An empty registry replaces the one Reset set up, so no Programs value is left from the
    // fixture. The product is then registered again, or the run would have nothing to remove.
    registry = enginefakes::FakeRegistry(log);
    RegisterProduct(1);
    if (present) registry.SetString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Programs", "");
    Load(Example());
    EXPECT_NE(RunAndCatch(), "");
    EXPECT_TRUE(registry.KeyExists(RegRoot::CurrentUser, engine::kExplorerKey));
    EXPECT_TRUE(files.FileExists(kLedgerExe));
    EXPECT_TRUE(ProductKeyExists());
  }
}

}  // namespace
}  // namespace enginetest
