// What keeps the run inside the product and lets an interrupted run be
// finished: the registration goes last, the registry values the run stands on
// are checked before anything is deleted, and nothing is removed through a link.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/native/EngineFixture.h"

namespace enginetest {
namespace {

using engine::RegRoot;

// The end of a run that was killed: the process is gone, whatever it was doing.
struct Killed {};

class Safety : public EngineTest {
 protected:
  // A new uninstaller process on the same machine: a new engine, a new window.
  void StartAgain(const Description& description) {
    progress = enginefakes::FakeProgress(log);
    Load(description);
  }
  // Everything of the sample product is gone, and the user's file is left.
  void ExpectProductGone() {
    std::vector<std::string> left = FilesLeft();
    EXPECT_EQ(left, std::vector<std::string>{"D:\\Apps\\Ledger\\Data\\notes.txt"});
    for (const char* gone : {"D:\\Apps\\Ledger\\bin", "C:\\Program Files\\R8\\Shared", "C:\\Program Files\\R8"})
      EXPECT_FALSE(files.DirectoryExists(gone)) << gone;
    EXPECT_FALSE(files.DirectoryExists(kPrograms + "\\Ledger"));
    EXPECT_FALSE(ProductKeyExists());
    EXPECT_FALSE(UninstallKeyExists());
    EXPECT_TRUE(progress.closed);
  }
};

// ---------------------------------------------------------------------------
// An interrupted run is finished by the next one

// Where the run is killed: as it shows a status, or at a step of the bar
// counted from the start of the file step (three files, then seven folders).
struct KillCase {
  const char* name;
  std::string atStatus;     // empty: at a step of the bar
  int atStepOfTheFiles = 0;
};

TEST_F(Safety, ARunKilledAnywhereIsFinishedByTheNext) {
  const KillCase cases[] = {
      {"before the first deletion", std::string("status ") + engine::kStatusCommands},
      {"after the shortcuts", std::string("status ") + engine::kStatusFiles},
      {"after the first file", "", 1},                      {"after the last file", "", 3},
      {"among the folders", "", 6},                         {"after the last folder", "", 10},
  };
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(1);
    files.AddFile("D:\\Apps\\Ledger\\Data\\notes.txt");
    Load(Example());
    int stepsOfTheFiles = -1;  // until the file step starts
    progress.shown = [&](const std::string& event) {
      if (stepsOfTheFiles < 0 && event == std::string("status ") + engine::kStatusFiles) stepsOfTheFiles = 0;
      if (stepsOfTheFiles >= 0 && event.rfind("position ", 0) == 0) ++stepsOfTheFiles;
      if (c.atStatus.empty() ? stepsOfTheFiles == c.atStepOfTheFiles : event == c.atStatus) throw Killed{};
    };
    EXPECT_THROW(engine->Run(), Killed);
    EXPECT_TRUE(ProductKeyExists()) << "the product stays registered until its folders are gone";

    progress.shown = [](const std::string&) {};
    StartAgain(Example());
    ASSERT_EQ(RunAndCatch(), "");
    ExpectProductGone();
  }
}

TEST_F(Safety, ARunStoppedByAnErrorIsFinishedOnceTheCauseIsMended) {
  // The Programs value is missing, then set; a desktop record names no file
  // (refused at load, nothing done), then is mended.
  const std::string notes = "D:\\Apps\\Ledger\\Data\\notes.txt";
  Description broken = Example();
  broken.desktop = Rec({{"NewName", "Ledger"}});
  files.AddFile(notes);
  registry.SetString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Programs", "");
  Load(Example());
  EXPECT_NE(RunAndCatch(), "");
  EXPECT_TRUE(Changes().empty());

  SetShellFolders();
  EXPECT_THROW(StartAgain(broken), engine::DescriptionError);
  EXPECT_EQ(RunAndCatch(), "");
  EXPECT_TRUE(Changes().empty());
  EXPECT_TRUE(ProductKeyExists());

  StartAgain(Example());
  ASSERT_EQ(RunAndCatch(), "");
  ExpectProductGone();
}

// ---------------------------------------------------------------------------
// The registry values the run stands on

struct ValueCase {
  const char* name;
  std::function<void()> arrange;
  bool stops;  // with an error, before anything is changed
};

TEST_F(Safety, RegistryValuesAreCheckedBeforeAnythingIsDeleted) {
  auto setDir = [this](const std::string& dir) {
    return [this, dir] { registry.SetString(RegRoot::LocalMachine, kProductKey, "Dir", dir); };
  };
  auto nonString = [this](RegRoot root, std::string key, const char* name) {
    return [this, root, key, name] { registry.SetNonString(root, key, name); };
  };
  const ValueCase cases[] = {
      {"Dir relative to the current directory", setDir("prod\\"), true},
      {"Dir naming a drive only", setDir("C:"), true},
      {"Dir relative to the current drive", setDir("\\Apps\\"), true},
      {"Dir relative on a drive", setDir("D:Apps\\"), true},
      {"Dir not a string", nonString(RegRoot::LocalMachine, kProductKey, "Dir"), true},
      {"Programs not a string", nonString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Programs"), true},
      {"Desktop not a string", nonString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Desktop"), true},
      {"FastName not a string", nonString(RegRoot::LocalMachine, kUninstallEntryKey, "FastName"), true},
      {"Dir with its backslash", setDir("D:\\Apps\\"), false},
      {"Dir without its backslash", setDir("D:\\Apps"), false},
      {"Dir in lower case", setDir("d:\\apps\\"), false},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(1);
    // Files the product's names would reach from a wrong folder: the current
    // directory, the neighbour D:\AppsLedger of D:\Apps.
    const std::string decoys[] = {"prod\\Ledger\\bin\\ledger.exe", "Ledger\\bin\\ledger.exe",
                                  "D:\\AppsLedger\\bin\\ledger.exe", "C:Ledger\\bin\\ledger.exe"};
    for (const std::string& decoy : decoys) files.AddFile(decoy);
    c.arrange();
    Load(Example());
    const std::string error = RunAndCatch();
    for (const std::string& decoy : decoys) EXPECT_TRUE(files.FileExists(decoy)) << decoy;
    if (c.stops) {
      EXPECT_NE(error, "");
      EXPECT_EQ(Changes(), std::vector<std::string>{});
      EXPECT_TRUE(ProductKeyExists());
      EXPECT_FALSE(progress.closed);
    } else {
      EXPECT_EQ(error, "");
      EXPECT_FALSE(files.FileExists(kLedgerExe));
      EXPECT_FALSE(files.DirectoryExists("D:\\Apps\\Ledger"));
      EXPECT_FALSE(ProductKeyExists());
    }
  }
}

TEST_F(Safety, WithoutAFastNameNoUninstallShortcutIsLookedFor) {
  for (bool present : {false, true}) {
    SCOPED_TRACE(present ? "empty value" : "no value");
    Reset(1);
    registry.DeleteKeyTree(RegRoot::LocalMachine, kUninstallEntryKey);
    if (present) registry.SetString(RegRoot::LocalMachine, kUninstallEntryKey, "FastName", "");
    else registry.MakeKey(RegRoot::LocalMachine, kUninstallEntryKey);
    files.AddFile(".LNK");
    Load(Example());
    ASSERT_EQ(RunAndCatch(), "");
    EXPECT_TRUE(files.FileExists(".LNK"));
    for (const std::string& e : log.events) EXPECT_EQ(e.find(" .LNK"), std::string::npos) << e;
    EXPECT_FALSE(UninstallKeyExists());
    EXPECT_FALSE(files.FileExists(kLedgerExe));
  }
}

// ---------------------------------------------------------------------------
// Links

// What a link at a product folder keeps out of reach may still be in the
// real folder, wherever that went: it stayed, and the product stays
// registered. A link at a file's own place replaced the file.
TEST_F(Safety, NothingIsRemovedThroughALinkBelowTheAnchors) {
  // Ledger\Data leads elsewhere; so do the ledger program and the start-menu shortcut.
  files.MakeLink("D:\\Apps\\Ledger\\Data");
  files.MakeLink(kLedgerExe);
  files.MakeLink(kStartShortcut);
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  for (const std::string& left : {kSampleMdb, kLedgerExe, kStartShortcut}) {
    EXPECT_TRUE(files.FileExists(left)) << left;
    EXPECT_GE(log.IndexOf("link left " + left), 0) << left;
  }
  EXPECT_GE(log.IndexOf("link left D:\\Apps\\Ledger\\Data"), 0);
  EXPECT_TRUE(files.DirectoryExists("D:\\Apps\\Ledger\\Data"));
  EXPECT_FALSE(files.FileExists(kAgentExe)) << "the rest goes as usual";
  EXPECT_FALSE(files.FileExists(kDesktopShortcut));
  EXPECT_TRUE(runLog.Has("file " + kSampleMdb + ": FAILED, still there (a link stands in its way at D:\\Apps\\Ledger\\Data"
                         "; not scheduled: at restart the system would remove whatever then stands at its name)"));
  EXPECT_TRUE(runLog.Has("file " + kLedgerExe + ": kept, a link: what it leads to is not the product's"));
  EXPECT_EQ(engine->End(), engine::Ending::Incomplete);
  EXPECT_TRUE(ProductKeyExists());
}

TEST_F(Safety, TheUninstallShortcutIsNotRemovedThroughALinkOnItsWay) {
  // The uninstall shortcut in the product's start-menu folder, which leads elsewhere.
  const std::string inStartFolder = kPrograms + "\\Ledger\\Uninstall Ledger";
  registry.SetString(RegRoot::LocalMachine, kUninstallEntryKey, "FastName", inStartFolder);
  files.AddFile(inStartFolder + ".LNK");
  files.MakeLink(kPrograms + "\\Ledger");
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  EXPECT_TRUE(files.FileExists(inStartFolder + ".LNK"));
  EXPECT_GE(log.IndexOf("link left " + inStartFolder + ".LNK"), 0);
  EXPECT_FALSE(UninstallKeyExists()) << "the rest goes as usual";
}

TEST_F(Safety, AnchorsMayBeLinksAndStayThemselves) {
  // A redirected Programs folder, an install folder and a system folder that are links.
  files.MakeLink(kPrograms);
  files.MakeLink("D:\\Apps");
  files.MakeLink("C:\\Program Files\\R8");
  Load(Example());
  ASSERT_EQ(RunAndCatch(), "");
  for (const std::string& gone : {kLedgerExe, kSampleMdb, kAgentExe, kStartShortcut, kDesktopShortcut})
    EXPECT_FALSE(files.FileExists(gone)) << gone;
  for (const char* gone : {"D:\\Apps\\Ledger", "C:\\Program Files\\R8\\Shared"})
    EXPECT_FALSE(files.DirectoryExists(gone)) << gone;
  EXPECT_FALSE(files.DirectoryExists(kPrograms + "\\Ledger"));
  EXPECT_TRUE(files.DirectoryExists("D:\\Apps"));
  EXPECT_TRUE(files.DirectoryExists("C:\\Program Files\\R8"));
  EXPECT_GE(log.IndexOf("link left D:\\Apps"), 0);
}

}  // namespace
}  // namespace enginetest
