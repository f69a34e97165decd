// The installed product read once at the start of the run: what could not
// be read stops the run before anything changes, and under the system
// account the shortcut rule works in every user profile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/InstalledProduct.h"
#include "tests/native/EngineFixture.h"

namespace enginetest {
namespace {

using engine::RegRoot;

// Held as a std::string so that the tests can append "\\" and an account's SID with plain
// concatenation.
const std::string kProfileList = engine::kProfileListKey;
// S-1-5-21 is the prefix of ordinary machine or domain accounts. The service accounts set up below
// have short SIDs such as S-1-5-18 and must not be taken for users.
const std::string kAlice = "S-1-5-21-7-7-7-1001";
const std::string kBob = "S-1-5-21-7-7-7-1002";
// The system account's own folders, where the shortcuts of the current user
// would be looked for when the program runs as LocalSystem.
const std::string kSystemProfile = "C:\\WINDOWS\\system32\\config\\systemprofile";
// The default layout applied to the system profile, with the same tail as bob's Programs folder.
// It lies under kSystemProfile, so one search for that prefix finds a mention of either system
// folder.
const std::string kSystemPrograms = kSystemProfile + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
const std::string kSystemDesktop = kSystemProfile + "\\Desktop";

// Differs from the default layout on purpose: there is no AppData\Roaming in it. Finding this path
// in a record shows that it was read from alice's registry and not derived from her profile
// folder.
const std::string kAlicePrograms = "C:\\Users\\alice\\Start Menu\\Programs";
const std::string kAliceDesktop = "C:\\Users\\alice\\Desktop";
// No registry value holds this path. It is what the default layout makes of bob's profile folder,
// so it must stay in step with that layout.
const std::string kBobPrograms = "C:\\Users\\bob\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
const std::string kBobDesktop = "C:\\Users\\bob\\Desktop";
// Serves two sources: the value the shell records, and the path expected from the environment once
// that value is deleted.
const std::string kCommonPrograms = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
const std::string kCommonDesktop = "C:\\Users\\Public\\Desktop";

// Adds a machine with several profiles to the common fixture, and a direct read of the installed
// record, so that tests can check the record by itself or through a whole run.
class Installed : public EngineTest {
 protected:
  // A machine with two user profiles besides the system's: alice's
  // registry is loaded, bob's is not; all users' start menu is recorded by
  // the shell, their desktop is not. The system account's own shell
  // folders are the current user's.
  void MakeProfiles() {
    // The leading backslash lets the path be appended to a SID, giving the shell-folders key
    // inside that user's hive under HKEY_USERS.
    const std::string shellFolders = std::string("\\") + engine::kShellFoldersKey;
    // The current user's folders are the system account's in both modes. A run as an ordinary user
    // therefore works on these folders, while a run as LocalSystem must leave them alone.
    registry.SetString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Programs", kSystemPrograms);
    registry.SetString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Desktop", kSystemDesktop);
    registry.SetString(RegRoot::Users, kAlice + shellFolders, "Programs", kAlicePrograms);
    registry.SetString(RegRoot::Users, kAlice + shellFolders, "Desktop", kAliceDesktop);
    // Hives that are not profiles of a user.
    registry.SetString(RegRoot::Users, kAlice + "_Classes" + shellFolders, "Programs", "C:\\Classes");
    registry.SetString(RegRoot::Users, ".DEFAULT" + shellFolders, "Programs", "C:\\Default");
    // LocalSystem's own hive, with a real Programs value: if it were taken for a user, the system
    // folders would show up among the profiles.
    registry.SetString(RegRoot::Users, "S-1-5-18" + shellFolders, "Programs", kSystemPrograms);
    registry.SetString(RegRoot::LocalMachine, kProfileList + "\\" + kAlice, "ProfileImagePath", "C:\\Users\\alice");
    // Stored unexpanded, so the reader has to turn it into C:\Users\bob before adding the default
    // layout. Bob gets no key under HKEY_USERS, which is what makes his profile count as not
    // loaded.
    registry.SetString(RegRoot::LocalMachine, kProfileList + "\\" + kBob, "ProfileImagePath",
                       "%SystemDrive%\\Users\\bob");
    registry.SetString(RegRoot::LocalMachine, kProfileList + "\\S-1-5-18", "ProfileImagePath",
                       "%systemroot%\\system32\\config\\systemprofile");
    // A service profile with a perfectly usable folder. It has to be left out because of whose it
    // is, not because its path fails.
    registry.SetString(RegRoot::LocalMachine, kProfileList + "\\S-1-5-19", "ProfileImagePath",
                       "C:\\WINDOWS\\ServiceProfiles\\LocalService");
    // Source of the all-users desktop: expanded to C:\Users\Public, with \Desktop added. It is
    // needed because the shell's key below records Common Programs but no common desktop.
    registry.SetString(RegRoot::LocalMachine, kProfileList, "Public", "%SystemDrive%\\Users\\Public");
    registry.SetString(RegRoot::LocalMachine, engine::kShellFoldersKey, "Common Programs", kCommonPrograms);
  }

  // Reads the record without an engine or a description, from the registry and account as they are
  // at the call. A test can change either and call again to see the effect.
  engine::TInstalledProduct ReadRecord() {
    return engine::ReadInstalledProduct(registry, account, kCode);
  }
};

// ---------------------------------------------------------------------------
// Absent and unreadable

struct UnreadableCase {
  // One way for a read to fail. The localSystem flag picks the branch that reaches the key in
  // question: the profile keys are tried with it set, the current user's keys with it clear.
  const char* name;
  bool localSystem;
  // Applied to the fake registry after the profiles are in place and before the run.
  std::function<void(enginefakes::FakeRegistry&)> arrange;
  const char* logged;  // the start of the log's error line
};

TEST_F(Installed, WhatCannotBeReadStopsTheRunBeforeAnythingChangesWith1603) {
  // Builds the step that makes one key unreadable. Root and key are captured by value, since the
  // step runs long after this call has returned. An empty key means the root itself, as in the
  // HKEY_USERS row.
  auto deny = [](RegRoot root, std::string key) {
    return [root, key](enginefakes::FakeRegistry& r) { r.denyRead.insert({root, key}); };
  };
  const std::string shellFolders = std::string("\\") + engine::kShellFoldersKey;
  // Two kinds of failure are told apart: refuseCreate stops a key from being opened and is logged
  // as "could not be opened", while denyRead lets a listing or a value fail and is logged as
  // "could not be read". A value of the wrong type counts as unreadable too, not as absent.
  const UnreadableCase cases[] = {
      {"the installed-products key cannot be opened", false,
       [](enginefakes::FakeRegistry& r) { r.refuseCreate.insert("Software\\Vorix\\Install"); },
       "error: the registry key HKLM\\Software\\Vorix\\Install\\ could not be opened: access denied"},
      {"its subkeys cannot be listed", false, deny(RegRoot::LocalMachine, engine::kInstalledProductsKey),
       "error: the subkeys of HKLM\\Software\\Vorix\\Install\\ could not be read: access denied"},
      {"the product's Dir cannot be read", false, deny(RegRoot::LocalMachine, kProductKey),
       "error: the registry value Dir of HKLM\\Software\\Vorix\\Install\\{"},
      {"the uninstall entry cannot be read", false, deny(RegRoot::LocalMachine, kUninstallEntryKey),
       "error: the registry value FastName of HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{"},
      {"the Explorer key cannot be opened", false,
       [](enginefakes::FakeRegistry& r) { r.refuseCreate.insert(engine::kExplorerKey); },
       "error: the registry key HKCU\\Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer could not be opened"},
      {"the shell folders cannot be read", false, deny(RegRoot::CurrentUser, engine::kShellFoldersKey),
       "error: the registry value Programs of HKCU\\Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell "
       "Folders could not be read: access denied"},
      {"Desktop is not text", false,
       [](enginefakes::FakeRegistry& r) { r.SetNonString(RegRoot::CurrentUser, engine::kShellFoldersKey, "Desktop"); },
       "error: the registry value Desktop of HKCU\\Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell "
       "Folders could not be read: not a string value"},
      {"the loaded profiles cannot be listed", true, deny(RegRoot::Users, ""),
       "error: the subkeys of HKEY_USERS\\ could not be read: access denied"},
      {"a loaded profile's shell folders cannot be read", true, deny(RegRoot::Users, kAlice + shellFolders),
       "error: the registry value Programs of HKEY_USERS\\S-1-5-21-7-7-7-1001\\Software"},
      {"the profile list cannot be read", true, deny(RegRoot::LocalMachine, kProfileList),
       "error: the subkeys of HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList could not be read"},
      {"a profile's folder cannot be read", true, deny(RegRoot::LocalMachine, kProfileList + "\\" + kBob),
       "error: the registry value ProfileImagePath of HKLM\\SOFTWARE\\Microsoft\\Windows "
       "NT\\CurrentVersion\\ProfileList\\S-1-5-21-7-7-7-1002 could not be read: access denied"},
      {"the all-users folders cannot be read", true, deny(RegRoot::LocalMachine, engine::kShellFoldersKey),
       "error: the registry value Common Programs of HKLM\\"},
  };
  for (const UnreadableCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The order matters. Reset comes first so that an earlier row's denials do not carry over, and
    // the row's own step comes after MakeProfiles, which would otherwise write a text Desktop over
    // the non-text one.
    Reset(1);
    MakeProfiles();
    account.localSystem = c.localSystem;
    c.arrange(registry);
    Load(Example());
    EXPECT_NE(RunAndCatch(), "");
    // The heart of the test: the error must surface while the product is still being read, before
    // the first removal.
    EXPECT_EQ(Changes(), std::vector<std::string>{});
    EXPECT_TRUE(ProductKeyExists());
    // A stopped run leaves the progress window open, unlike a run that ends as removed or
    // incomplete.
    EXPECT_FALSE(progress.closed);
    EXPECT_EQ(engine->End(), engine::Ending::Stopped);
    EXPECT_EQ(engine::ExitCode(engine->End()), 1603);
    bool logged = false;
    // rfind with position 0 matches at the start of the line only. The expected text may thus stop
    // early, as at "Uninstall\{", and leave the product code and the system's reason open.
    for (const std::string& line : runLog.lines) logged |= line.rfind(c.logged, 0) == 0;
    EXPECT_TRUE(logged) << testing::PrintToString(runLog.lines);
  }
}

// Absent is not unreadable: a product without its own key is not
// registered, and one without an uninstall entry or shell-folder values
// goes as it always went.
TEST_F(Installed, WhatIsAbsentIsReadAsAbsent) {
  // Starts from an empty registry and adds just the registrations, so the uninstall entry and the
  // shell folders are really absent.
  registry = enginefakes::FakeRegistry(log);
  RegisterProduct(2);
  engine::TInstalledProduct record = ReadRecord();
  EXPECT_EQ(record.installedCount, 2);
  EXPECT_TRUE(record.registered);
  EXPECT_EQ(record.installDir, kInstallDir);
  EXPECT_EQ(record.fastName, "");
  EXPECT_FALSE(record.localSystem);
  // An ordinary user's record still holds one profile, the current user's. Its folders are empty,
  // which marks them as unknown and does not stop the removal.
  ASSERT_EQ(record.profiles.size(), 1u);
  EXPECT_EQ(record.profiles[0].programs, "");
  EXPECT_EQ(record.profiles[0].desktop, "");
  EXPECT_EQ(engine::Decide(record), engine::InstalledDecision::Remove);

  // Now nothing is registered at all: the count is 0, reading ends early, and the decision is
  // NotRegistered instead of an error.
  registry = enginefakes::FakeRegistry(log);
  record = ReadRecord();
  EXPECT_EQ(record.installedCount, 0);
  EXPECT_FALSE(record.registered);
  EXPECT_TRUE(record.profiles.empty()) << "a product that is not registered is read no further";
  EXPECT_EQ(engine::Decide(record), engine::InstalledDecision::NotRegistered);
  EXPECT_TRUE(registry.KeyExists(RegRoot::LocalMachine, engine::kInstalledProductsKey)) << "opened with creation";
}

// ---------------------------------------------------------------------------
// Under the system account

TEST_F(Installed, UnderTheSystemAccountEveryUserProfileAndAllUsersAreRead) {
  MakeProfiles();
  account.localSystem = true;
  engine::TInstalledProduct record = ReadRecord();
  EXPECT_TRUE(record.localSystem);
  // ASSERT guards the indexed checks that follow. The order is part of what is expected: the users
  // first, all users last.
  ASSERT_EQ(record.profiles.size(), 3u) << "alice, bob and all users; not the services' profiles";
  EXPECT_EQ(record.profiles[0].profile, kAlice);
  EXPECT_EQ(record.profiles[0].programs, kAlicePrograms);
  EXPECT_EQ(record.profiles[0].desktop, kAliceDesktop);
  EXPECT_TRUE(record.profiles[0].loaded);
  EXPECT_EQ(record.profiles[1].profile, kBob);
  // Derived in two steps: %SystemDrive%\Users\bob expands to C:\Users\bob, then the default Start
  // Menu path is added. The cleared loaded flag below records that the registry was not the
  // source.
  EXPECT_EQ(record.profiles[1].programs, kBobPrograms);
  EXPECT_EQ(record.profiles[1].desktop, kBobDesktop);
  EXPECT_FALSE(record.profiles[1].loaded);
  EXPECT_EQ(record.profiles[2].profile, engine::kAllUsers);
  EXPECT_EQ(record.profiles[2].programs, kCommonPrograms);
  EXPECT_EQ(record.profiles[2].desktop, kCommonDesktop);

  // A loaded profile without its shell folders takes the default layout; a
  // profile folder that would be relative once expanded is no folder at all;
  // without anything recorded the all-users folders come from the environment.
  registry.DeleteKeyTree(RegRoot::Users, kAlice);
  // Deleting alice's tree took her whole hive away. Any other value under her SID brings it back,
  // so she is loaded again but without shell folders, which is the case wanted here.
  registry.SetString(RegRoot::Users, kAlice + "\\Software", "x", "y");
  // An unknown variable leaves no drive at the front, so the path cannot be used and bob drops out
  // of the record: three profiles become two.
  registry.SetString(RegRoot::LocalMachine, kProfileList + "\\" + kBob, "ProfileImagePath", "%NOSUCH%\\bob");
  registry.DeleteKeyTree(RegRoot::LocalMachine, engine::kShellFoldersKey);
  // A decoy that must lose: the profile list still has a Public value, and that one is preferred,
  // so D:\Public must not appear in the result.
  account.environment["PUBLIC"] = "D:\\Public";
  record = ReadRecord();
  ASSERT_EQ(record.profiles.size(), 2u);
  EXPECT_EQ(record.profiles[0].programs,
            "C:\\Users\\alice\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs");
  EXPECT_EQ(record.profiles[0].desktop, "C:\\Users\\alice\\Desktop");
  EXPECT_EQ(record.profiles[1].profile, engine::kAllUsers);
  // The shell's value is gone by now, so the same path has to come from %ProgramData% with the
  // Start Menu path added.
  EXPECT_EQ(record.profiles[1].programs, kCommonPrograms) << "%ProgramData%";
  EXPECT_EQ(record.profiles[1].desktop, "C:\\Users\\Public\\Desktop") << "the profile list's Public first";
}

// The whole shortcut rule in each profile: by the names the description
// gives, folders only when empty, links never followed; the system
// account's own folders are left alone. As any other user, only the current
// user's folders are touched.
TEST_F(Installed, UnderTheSystemAccountTheShortcutsOfEveryProfileGo) {
  Description d = Example();
  // A shortcut to a file another product of the suite still uses.
  d.desktop += Rec({{"FileName", "X:\\build\\shared\\agent.exe"}, {"NewName", "Agent"}});
  // Both modes start from the same files, and the flag doubles as the expected value in the checks
  // below, so what one mode removes is seen to survive in the other.
  for (const bool localSystem : {true, false}) {
    SCOPED_TRACE(localSystem ? "LocalSystem" : "an ordinary user");
    // With two products of the suite installed the shared agent.exe is still in use, which is why
    // the Agent shortcuts have to stay.
    Reset(2);
    MakeProfiles();
    account.localSystem = localSystem;
    const std::string aliceLedger = kAlicePrograms + "\\Ledger";
    const std::string bobLedger = kBobPrograms + "\\Ledger";
    const std::string commonLedger = kCommonPrograms + "\\Ledger";
    for (const std::string& folder : {kSystemPrograms + "\\Ledger", aliceLedger, bobLedger, commonLedger})
      files.AddFile(folder + "\\Ledger.LNK");
    // The common desktop is left without a shortcut on purpose; the log must then report it as
    // "not there" and the run must still succeed.
    for (const std::string& desktop : {kSystemDesktop, kAliceDesktop, kBobDesktop}) {
      files.AddFile(desktop + "\\Ledger.LNK");
      files.AddFile(desktop + "\\Agent.LNK");
    }
    // Keeps alice's Ledger folder from becoming empty, so the folder must survive although the
    // shortcut in it goes.
    files.AddFile(aliceLedger + "\\notes.txt");  // alice's own
    files.MakeLink(kBobDesktop + "\\Ledger.LNK");
    Load(d);
    ASSERT_EQ(RunAndCatch(), "");

    // Equal to the flag: under the system account these files survive, as an ordinary user they
    // belong to the current user and are removed.
    EXPECT_EQ(files.FileExists(kSystemPrograms + "\\Ledger\\Ledger.LNK"), localSystem);
    EXPECT_EQ(files.FileExists(kSystemDesktop + "\\Ledger.LNK"), localSystem);
    for (const std::string& shortcut : {aliceLedger + "\\Ledger.LNK", bobLedger + "\\Ledger.LNK",
                                        commonLedger + "\\Ledger.LNK", kAliceDesktop + "\\Ledger.LNK"}) {
      EXPECT_EQ(files.FileExists(shortcut), !localSystem) << shortcut;
    }
    // Holds in both modes for different reasons: the ordinary run does not look at bob's desktop,
    // and the system run finds the shortcut but sees that it is a link.
    EXPECT_TRUE(files.FileExists(kBobDesktop + "\\Ledger.LNK")) << "a link, never followed";
    EXPECT_TRUE(files.FileExists(aliceLedger + "\\notes.txt"));
    EXPECT_TRUE(files.DirectoryExists(aliceLedger)) << "it holds alice's own file";
    // EXPECT_NE against the flag reads as "gone exactly when running as LocalSystem". Unlike
    // alice's, these folders are empty once their shortcut is removed.
    EXPECT_NE(files.DirectoryExists(bobLedger), localSystem);
    EXPECT_NE(files.DirectoryExists(commonLedger), localSystem);
    for (const std::string& desktop : {kSystemDesktop, kAliceDesktop, kBobDesktop})
      EXPECT_TRUE(files.FileExists(desktop + "\\Agent.LNK")) << "its file stays: " << desktop;

    if (localSystem) {
      // Complete lines, because the wording tells profiles apart: each user's by SID, the shared
      // one as "all users". Bob's also says that the default layout was used, so a reader of the
      // log can tell a derived path from a recorded one.
      const std::vector<std::string> lines = {
          "account:   LocalSystem: the shortcuts of every user profile and of all users",
          "shortcut folders of " + kBob + ": Programs " + kBobPrograms + ", Desktop " + kBobDesktop +
              " (profile not loaded: the default layout)",
          "shortcut of " + kAlice + " " + aliceLedger + "\\Ledger.LNK: removed",
          "shortcut of " + kAlice + " " + kAliceDesktop + "\\Ledger.LNK: removed",
          "shortcut of " + kAlice + " " + kAliceDesktop + "\\Agent.LNK: kept, another product of the suite uses it",
          "shortcut of " + kBob + " " + bobLedger + "\\Ledger.LNK: removed",
          "shortcut of " + kBob + " " + kBobDesktop +
              "\\Ledger.LNK: kept, a link: what it leads to is not the product's",
          "shortcut of all users " + commonLedger + "\\Ledger.LNK: removed",
          "shortcut of all users " + kCommonDesktop + "\\Ledger.LNK: not there",
          "folder " + aliceLedger + "\\: kept, it holds files that are not the product's",
          "folder " + bobLedger + "\\: removed",
      };
      for (const std::string& line : lines) EXPECT_TRUE(runLog.Has(line)) << line;
      // The system account's folders must not even be mentioned, which would show that they had
      // been considered.
      for (const std::string& line : runLog.lines) EXPECT_EQ(line.find(kSystemProfile), std::string::npos) << line;
      // Three start-menu trees of one folder each, in the bar too.
      EXPECT_EQ(progress.maximum, 3 + 6 + 3 + 2 + 3);
    } else {
      EXPECT_TRUE(runLog.Has("shortcut " + kSystemDesktop + "\\Agent.LNK: kept, another product of the suite uses it"));
      // One start-menu tree instead of three, so the sum is 15 where the system account has 17.
      // The other terms are the same in both modes.
      EXPECT_EQ(progress.maximum, 3 + 6 + 1 + 2 + 3);
    }
    // Shortcuts and folders kept for a reason, a link or a user's own file among them, do not make
    // the run incomplete.
    EXPECT_EQ(engine->End(), engine::Ending::Removed);
  }
}

// A product file placed in a start-menu folder is the product's in every
// profile, as that folder is.
TEST_F(Installed, AFilePlacedInTheStartMenuIsLookedForInEveryProfile) {
  Description d = Example();
  // Type 302 is the tag of Ledger in the start-menu tree, so this is a file without a fixed place:
  // it has one in each profile. NewName carries no extension; .txt comes from FileName, giving
  // "Read me.txt".
  d.files += Rec({{"Type", "302"}, {"FileName", "X:\\build\\readme.txt"}, {"NewName", "Read me"}});
  MakeProfiles();
  account.localSystem = true;
  // Set up for alice and bob but not for all users, so that one run covers both the removed and
  // the missing file.
  for (const std::string& programs : {kAlicePrograms, kBobPrograms}) files.AddFile(programs + "\\Ledger\\Read me.txt");
  Load(d);
  ASSERT_EQ(RunAndCatch(), "");
  // A folder goes only when it is empty, so its absence for alice and bob also shows that the file
  // was removed before the folder step came to it.
  for (const std::string& programs : {kAlicePrograms, kBobPrograms, kCommonPrograms}) {
    EXPECT_FALSE(files.DirectoryExists(programs + "\\Ledger")) << programs;
  }
  EXPECT_TRUE(runLog.Has("file " + kAlicePrograms + "\\Ledger\\Read me.txt: removed"));
  EXPECT_TRUE(runLog.Has("file " + kCommonPrograms + "\\Ledger\\Read me.txt: not there"));
  // The copy missing from the all-users folder counts as nothing left to do, so the ending is
  // still Removed.
  EXPECT_EQ(engine->End(), engine::Ending::Removed);
}

}  // namespace
}  // namespace enginetest
