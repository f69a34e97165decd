// A whole uninstall run on Windows: the sample product (tools/sample) laid out
// with its registry keys, shell folders, files, shortcuts and a user file, then
// removed by the engine through the real adapters, for installed counts 1 and 2.
#include <gtest/gtest.h>
#include <windows.h>
#include <richedit.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "engine/DescriptionFile.h"
#include "engine/Headless.h"
#include "engine/PathNames.h"
#include "engine/ProductInfo.h"
#include "engine/RunOutcome.h"
#include "engine/RunSteps.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Account.h"
#include "engine/win32/Win32Ports.h"
#include "platform/text/Encoding.h"
#include "platform/text/Text936.h"
#include "platform/text/Wide.h"
#include "platform/win32/Win32Error.h"
#include "tests/windows/win32_test_support.h"
#include "uninstaller/RunLock.h"
#include "uninstaller/RunOptions.h"

using engine::RegRoot;
using text936::Cp936ToWide;
using namespace testsupport;

namespace {

const std::string kOtherProduct = "{0A1B2C3D-0000-4000-8000-000000000001}";

class SampleProductRun : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string xmlText = ReadBytes(SAMPLE_XML);
    ASSERT_FALSE(xmlText.empty());
    xml::Document document;
    document.Load(xmlText);
    code_ = engine::ReadProductInfo(document).code;
    WriteBytes(description_, engine::PackDescription(xmlText));
    productKey_ = std::string(engine::kInstalledProductsKey) + code_;
    uninstallKey_ = std::string(engine::kUninstallKey) + code_;
    vorixExisted_ = RegistryKeyExists(HKEY_LOCAL_MACHINE, "Software\\Vorix");
    systemFolderExisted_ = Exists(systemFolder_);

    // The install folder, with a folder of the product's own and a user file.
    for (const std::string& f : {installDir_, installDir_ + "Ledger", installDir_ + "Ledger\\bin",
                                 installDir_ + "Ledger\\Data", systemFolder_, systemFolder_ + "Shared",
                                 programs_, programs_ + "\\Ledger", desktop_})
      MakeFolder(f);
    CopyProbe(ledger_);
    WriteBytes(installDir_ + "Ledger\\Data\\sample.mdb", "data");
    WriteBytes(userFile_, "the user's own");
    CopyProbe(agent_);
    WriteBytes(programs_ + "\\Ledger\\Ledger.LNK", "shortcut");
    WriteBytes(desktop_ + "\\Ledger.LNK", "shortcut");
    WriteBytes(fastName_ + ".LNK", "shortcut");

    SetRegistryString(HKEY_LOCAL_MACHINE, productKey_, L"Dir", installDir_);
    if (GetParam() == 2)
      SetRegistryString(HKEY_LOCAL_MACHINE, engine::kInstalledProductsKey + kOtherProduct, L"Dir", "C:\\");
    SetRegistryString(HKEY_LOCAL_MACHINE, uninstallKey_, L"FastName", fastName_);
  }

  void TearDown() override {
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, productKey_);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, engine::kInstalledProductsKey + kOtherProduct);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, uninstallKey_);
    if (!vorixExisted_) DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\Vorix");
    if (!systemFolderExisted_) RemoveTree(systemFolder_);
  }

  ScratchFolder root_{"vorix-e2e"};
  // The install folder as the installer records it, with a trailing "\".
  const std::string installDir_ = root_ / (kProduct + kSei) + "\\";
  const std::string programs_ = root_ / "Programs";
  const std::string desktop_ = root_ / "Desktop";
  const std::string ledger_ = installDir_ + "Ledger\\bin\\ledger.exe";
  const std::string userFile_ = installDir_ + "Ledger\\Data\\user.txt";
  const std::string systemFolder_ = "C:\\Program Files\\R8\\";
  const std::string agent_ = systemFolder_ + "Shared\\agent.exe";
  const std::string fastName_ = programs_ + "\\" + kService + " Sample Ledger";
  const std::string report_ = root_ / "agent.txt";

  ScopedRegistryValue programsValue_{HKEY_CURRENT_USER, engine::kShellFoldersKey, L"Programs", programs_};
  ScopedRegistryValue desktopValue_{HKEY_CURRENT_USER, engine::kShellFoldersKey, L"Desktop", desktop_};

  const std::string description_ = root_ / "ledger.desc";
  std::string code_, productKey_, uninstallKey_;
  bool vorixExisted_ = false, systemFolderExisted_ = false;

  win32::SystemPorts system_;
  RecordingProgress progress_;
};

TEST_P(SampleProductRun, RemovesWhatTheProductOwnsAndLeavesTheRest) {
  const int installedCount = GetParam();
  const bool last = installedCount == 1;
  Child runningLedger("\"" + ledger_ + "\"");
  ASSERT_TRUE(runningLedger.Started());
  // What the uninstall command (the agent) reports goes here.
  ScopedEnvironment agentReport(L"PROBE_REPORT", Cp936ToWide(report_));

  engine::TUninstallEngine engine(system_.With(progress_));
  ASSERT_TRUE(engine.LoadDescriptionFile(description_));
  ASSERT_NO_THROW(progress_.closed = engine.Run() == engine::RunResult::Ended);

  EXPECT_TRUE(progress_.closed);
  ASSERT_FALSE(progress_.statuses.empty());
  EXPECT_EQ(progress_.statuses.back(), engine::kStatusDone);
  EXPECT_EQ(progress_.maximum, 15);  // 3 files + 7 folders + 2 x 1 command + 3
  EXPECT_EQ(progress_.positions.back(), 15);

  // The running program was ended so that its file could go.
  EXPECT_TRUE(runningLedger.HasEnded(1000));
  EXPECT_EQ(runningLedger.ExitCode(), 0u);

  struct Expectation {
    std::string path;
    bool remains;
  } expectations[] = {
      {ledger_, false},
      {installDir_ + "Ledger\\Data\\sample.mdb", false},
      {installDir_ + "Ledger\\bin", false},
      {programs_ + "\\Ledger\\Ledger.LNK", false},
      {programs_ + "\\Ledger", false},
      {desktop_ + "\\Ledger.LNK", false},
      {fastName_ + ".LNK", false},
      // A folder holding the user's file stays, and so do the folders above it.
      {userFile_, true},
      {installDir_ + "Ledger\\Data", true},
      {installDir_ + "Ledger", true},
      {installDir_, true},
      {programs_, true},
      {desktop_, true},
      // The shared system folder goes with the last product only.
      {agent_, !last},
      {systemFolder_ + "Shared", !last},
  };
  for (const Expectation& e : expectations) EXPECT_EQ(Exists(e.path), e.remains) << e.path;
  if (!systemFolderExisted_) {
    EXPECT_EQ(Exists(systemFolder_), !last);
  }

  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
  EXPECT_EQ(RegistryKeyExists(HKEY_LOCAL_MACHINE, engine::kInstalledProductsKey + kOtherProduct), !last);

  // The uninstall command runs for the last product only, with its arguments.
  std::vector<ProbeReport> reports = ReadProbeReports(report_);
  if (last) {
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].show, std::to_wstring(SW_SHOW));
    EXPECT_EQ(reports[0].commandLine, Cp936ToWide("\"" + agent_ + "\" -remove"));
  } else {
    EXPECT_TRUE(reports.empty());
  }
}

// The uninstall shortcut in the product's start-menu folder, which a link to
// another folder has replaced: the file of that name behind the link stays.
TEST_P(SampleProductRun, TheUninstallShortcutIsNotRemovedThroughALinkedStartMenuFolder) {
  ScratchFolder elsewhere("vorix-e2e-elsewhere");
  WriteBytes(elsewhere / "Uninstall.LNK", "not the product's");
  RemoveTree(programs_ + "\\Ledger");
  ASSERT_TRUE(MakeLink(programs_ + "\\Ledger", elsewhere.Path(), true));
  // The link goes before its target, so that no dangling link is left behind.
  struct Unlink {
    std::string link;
    ~Unlink() { RemoveLink(link); }
  } unlink{programs_ + "\\Ledger"};
  SetRegistryString(HKEY_LOCAL_MACHINE, uninstallKey_, L"FastName", programs_ + "\\Ledger\\Uninstall");

  engine::TUninstallEngine engine(system_.With(progress_));
  ASSERT_TRUE(engine.LoadDescriptionFile(description_));
  ASSERT_NO_THROW(engine.Run());
  EXPECT_TRUE(Exists(elsewhere / "Uninstall.LNK"));
  EXPECT_FALSE(Exists(ledger_)) << "the rest goes as usual";
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
}

// ---- under the system account

// The program as a deployment tool starts it: LocalSystem, which Wine cannot
// give; the environment is the process's own.
class SystemAccount : public engine::IAccount {
 public:
  bool IsLocalSystem() override { return true; }
  std::string ExpandEnvironment(const std::string& text) override { return real_.ExpandEnvironment(text); }

 private:
  win32::Account real_;
};

class LogLines : public engine::IRunLog {
 public:
  void Line(const std::string& text) override { lines.push_back(text); }
  bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  std::vector<std::string> lines;
};

// The profile walk on a real registry: a user whose registry is loaded
// (HKEY_USERS\<SID>), one whose is not (the profile list, its folder
// REG_EXPAND_SZ), and all users (the shell's common folders), each with the
// product's shortcuts. Wine's own user is a loaded profile too: the test's
// shell folders of the current user are its.
TEST_P(SampleProductRun, UnderTheSystemAccountTheShortcutsOfEveryProfileGo) {
  const std::string loadedSid = "S-1-5-21-9-9-9-3001", listedSid = "S-1-5-21-9-9-9-3002";
  const std::string loadedKey = loadedSid + "\\" + engine::kShellFoldersKey;
  const std::string listedKey = std::string(engine::kProfileListKey) + "\\" + listedSid;
  struct RemoveKeys {
    std::string users, list;
    ~RemoveKeys() {
      DeleteRegistryTree(HKEY_USERS, users);
      DeleteRegistryTree(HKEY_LOCAL_MACHINE, list);
    }
  } removeKeys{loadedSid, listedKey};
  const std::string alice = root_ / "alice", bob = root_ / "bob", common = root_ / "public";
  SetRegistryString(HKEY_USERS, loadedKey, L"Programs", alice + "\\Programs");
  SetRegistryString(HKEY_USERS, loadedKey, L"Desktop", alice + "\\Desktop");
  ScopedEnvironment profiles(L"VORIX_PROFILES", Cp936ToWide(root_.Path()));
  const std::wstring bobFolder = L"%VORIX_PROFILES%\\bob";
  SetRegistryValue(HKEY_LOCAL_MACHINE, listedKey, L"ProfileImagePath", REG_EXPAND_SZ, bobFolder.c_str(),
                   static_cast<DWORD>((bobFolder.size() + 1) * sizeof(wchar_t)));
  ScopedRegistryValue commonPrograms{HKEY_LOCAL_MACHINE, engine::kShellFoldersKey, L"Common Programs",
                                     common + "\\Programs"};
  ScopedRegistryValue commonDesktop{HKEY_LOCAL_MACHINE, engine::kShellFoldersKey, L"Common Desktop",
                                    common + "\\Desktop"};
  const std::string bobPrograms = bob + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
  std::vector<std::string> shortcuts;
  for (const std::string& folder : {alice, bob, bob + "\\AppData", bob + "\\AppData\\Roaming",
                                    bob + "\\AppData\\Roaming\\Microsoft",
                                    bob + "\\AppData\\Roaming\\Microsoft\\Windows",
                                    bob + "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu", common})
    MakeFolder(folder);
  for (const std::string& programs : {alice + "\\Programs", bobPrograms, common + "\\Programs"}) {
    MakeFolder(programs);
    MakeFolder(programs + "\\Ledger");
    shortcuts.push_back(programs + "\\Ledger\\Ledger.LNK");
  }
  for (const std::string& desktop : {alice + "\\Desktop", bob + "\\Desktop", common + "\\Desktop"}) {
    MakeFolder(desktop);
    shortcuts.push_back(desktop + "\\Ledger.LNK");
  }
  for (const std::string& shortcut : shortcuts) WriteBytes(shortcut, "shortcut");
  WriteBytes(common + "\\Programs\\Ledger\\notes.txt", "someone's own");

  SystemAccount account;
  engine::NoPauses clock;
  LogLines log;
  engine::TUninstallEngine engine({system_.registry, system_.files, system_.processes, system_.launcher, clock,
                                   account, progress_, &log});
  ASSERT_TRUE(engine.LoadDescriptionFile(description_));
  ASSERT_NO_THROW(engine.Run());

  for (const std::string& shortcut : shortcuts) EXPECT_FALSE(Exists(shortcut)) << shortcut;
  EXPECT_FALSE(Exists(programs_ + "\\Ledger\\Ledger.LNK")) << "Wine's own user";
  EXPECT_FALSE(Exists(desktop_ + "\\Ledger.LNK")) << "Wine's own user";
  EXPECT_FALSE(Exists(alice + "\\Programs\\Ledger"));
  EXPECT_FALSE(Exists(bobPrograms + "\\Ledger"));
  EXPECT_TRUE(Exists(common + "\\Programs\\Ledger\\notes.txt"));
  EXPECT_TRUE(log.Has("shortcut folders of " + listedSid + ": Programs " + bobPrograms + ", Desktop " + bob +
                      "\\Desktop (profile not loaded: the default layout)"));
  EXPECT_TRUE(log.Has("shortcut of " + loadedSid + " " + alice + "\\Desktop\\Ledger.LNK: removed"));
  EXPECT_TRUE(log.Has("shortcut of " + listedSid + " " + bobPrograms + "\\Ledger\\Ledger.LNK: removed"));
  EXPECT_TRUE(log.Has("shortcut of all users " + common + "\\Desktop\\Ledger.LNK: removed"));
  EXPECT_TRUE(log.Has("folder " + common + "\\Programs\\Ledger\\: kept, it holds files that are not the product's"));
  EXPECT_EQ(engine.End(), engine::Ending::Removed) << testing::PrintToString(log.lines);
}

// desctool plan on the same machine: the run's decisions, nothing changed.
TEST_P(SampleProductRun, PlanNamesWhatARunWouldDoAndChangesNothing) {
  const bool last = GetParam() == 1;
  Child runningLedger("\"" + ledger_ + "\"");
  ASSERT_TRUE(runningLedger.Started());
  ScopedEnvironment agentReport(L"PROBE_REPORT", Cp936ToWide(report_));
  const std::string description = root_ / "SampleLedger.desc";
  WriteBytes(description, engine::PackDescription(ReadBytes(SAMPLE_XML), ""));
  ASSERT_TRUE(WaitUntil([&] { return runningLedger.ShowsAsRunning(); }, 60000));

  Captured plan = RunAndCapture("\"" + std::string(DESCTOOL_EXE) + "\" plan \"" + description + "\"");
  EXPECT_EQ(plan.exitCode, 0u) << plan.output;
  const std::string system = systemFolder_ + "Shared\\";
  const std::string expectedLines[] = {
      "installed: " + std::to_string(GetParam()) + "\nregistered: yes\n",
      "folder:    " + installDir_ + "\n",
      "uninstall shortcut: " + fastName_ + ".LNK\n",
      "account:   the current user\n",
      "shortcut folders: Programs " + programs_ + ", Desktop " + desktop_ + "\n",
      "decision:  the product is removed\n",
      "folders (7):\n",
      "  remove  use 1  103  ->  " + installDir_ + "Ledger\\bin\\\n",
      "  remove  use 1  302  ->  " + programs_ + "\\Ledger\\\n",
      (last ? "  remove  use 1  202  ->  " : "  keep    use 2  202  ->  ") + system + "\n",
      "files (3):\n",
      "  remove  use 1  X:\\build\\bin\\ledger.exe  ->  " + ledger_ + "\n",
      (last ? "  remove  use 1  " : "  keep    use 2  ") + std::string("X:\\build\\shared\\agent.exe  ->  ") + agent_ + "\n",
      "shortcuts (3):\n",
      "  " + programs_ + "\\Ledger\\Ledger.LNK\n",
      "  " + desktop_ + "\\Ledger.LNK\n",
      "  " + fastName_ + ".LNK\n",
      last ? "commands (1):\n  \"" + agent_ + "\" -remove\n" : "commands (0):\n",
      "processes (1):\n  " + std::to_string(runningLedger.Id()) + "  ",
      // The registration goes last, after the folders.
      "registry keys (2):\n  HKLM\\" + uninstallKey_ + "\n  HKLM\\" + productKey_ + "\n",
  };
  for (const std::string& line : expectedLines) EXPECT_NE(plan.output.find(line), std::string::npos) << line;

  EXPECT_FALSE(runningLedger.HasEnded());
  for (const std::string& path : {ledger_, agent_, userFile_, programs_ + "\\Ledger\\Ledger.LNK",
                                  desktop_ + "\\Ledger.LNK", fastName_ + ".LNK"})
    EXPECT_TRUE(Exists(path)) << path;
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
  EXPECT_TRUE(ReadProbeReports(report_).empty()) << "no command was launched";
}

TEST_P(SampleProductRun, PlanOfAnUnregisteredProductSaysSo) {
  DeleteRegistryTree(HKEY_LOCAL_MACHINE, productKey_);
  const std::string description = root_ / "SampleLedger.desc";
  WriteBytes(description, engine::PackDescription(ReadBytes(SAMPLE_XML), ""));
  Captured plan = RunAndCapture("\"" + std::string(DESCTOOL_EXE) + "\" plan \"" + description + "\"");
  EXPECT_EQ(plan.exitCode, 0u);
  EXPECT_NE(plan.output.find("registered: no\ndecision:  the product is not registered here: nothing changes\n"),
            std::string::npos)
      << plan.output;
  EXPECT_NE(plan.output.find("files (0):"), std::string::npos) << plan.output;
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
}

// ---- uninst.exe as a separate process

// Copies a file (the built uninstaller) byte for byte.
void CopyProgram(const std::string& from, const std::string& to) {
  ASSERT_TRUE(CopyFileW(Cp936ToWide(from).c_str(), Cp936ToWide(to).c_str(), FALSE)) << to;
}

// Runs with the current directory set to `folder`: the self-removal batch is
// written there.
class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::string& folder) {
    GetCurrentDirectoryW(MAX_PATH, old_);
    SetCurrentDirectoryW(Cp936ToWide(folder).c_str());
  }
  ~CurrentDirectory() { SetCurrentDirectoryW(old_); }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;

 private:
  wchar_t old_[MAX_PATH] = {};
};

TEST_P(SampleProductRun, TheProgramWithDashFRemovesTheProductAndThenItself) {
  const bool last = GetParam() == 1;
  Child runningLedger("\"" + ledger_ + "\"");
  ASSERT_TRUE(runningLedger.Started());
  ScopedEnvironment agentReport(L"PROBE_REPORT", Cp936ToWide(report_));
  const std::string program = root_ / "uninst.exe";
  const std::string description = root_ / "SampleLedger.desc";
  CopyProgram(UNINST_EXE, program);
  WriteBytes(description, engine::PackDescription(ReadBytes(SAMPLE_XML), ""));

  CurrentDirectory here(root_.Path());
  Child uninst("\"" + program + "\" \"" + description + "\" -F");
  ASSERT_TRUE(uninst.Started());
  ASSERT_TRUE(uninst.HasEnded(60000)) << "the window closes by itself after the run";
  EXPECT_EQ(uninst.ExitCode(), 0u);

  EXPECT_TRUE(runningLedger.HasEnded(1000));
  for (const std::string& gone : {ledger_, installDir_ + "Ledger\\bin", programs_ + "\\Ledger", desktop_ + "\\Ledger.LNK",
                                  fastName_ + ".LNK"})
    EXPECT_FALSE(Exists(gone)) << gone;
  EXPECT_TRUE(Exists(userFile_));
  EXPECT_EQ(Exists(agent_), !last);
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
  EXPECT_EQ(ReadProbeReports(report_).size(), last ? 1u : 0u);
  // Once the program has ended, the batch deletes it, the description and itself.
  EXPECT_TRUE(WaitUntil([&] { return !Exists(program) && !Exists(description) && !Exists(root_ / "deleteFile.bat"); },
                        15000));
}

TEST_P(SampleProductRun, WithoutArgumentOneTheProgramRemovesTheProductButNotItself) {
  // The description found by the program's own path less its extension.
  const std::string program = root_ / "uninst.exe";
  const std::string description = root_ / "uninst";
  CopyProgram(UNINST_EXE, program);
  WriteBytes(description, engine::PackDescription(ReadBytes(SAMPLE_XML), ""));
  ScopedEnvironment agentReport(L"PROBE_REPORT", Cp936ToWide(report_));

  CurrentDirectory here(root_.Path());
  Child uninst("\"" + program + "\" \"\" -F");
  ASSERT_TRUE(uninst.HasEnded(60000));
  EXPECT_EQ(uninst.ExitCode(), 0u);
  EXPECT_FALSE(Exists(ledger_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  Sleep(1000);
  EXPECT_FALSE(Exists(root_ / "deleteFile.bat"));
  EXPECT_TRUE(Exists(program));
  EXPECT_TRUE(Exists(description));
}

TEST_P(SampleProductRun, AFailedLoadIsReportedAndRemovesNothing) {
  const std::string program = root_ / "uninst.exe";
  const std::string description = root_ / "broken.desc";
  CopyProgram(UNINST_EXE, program);
  // A trailer over bytes that are no zlib stream.
  WriteBytes(description, std::string(64, 'x') + "00000020FFFF");

  CurrentDirectory here(root_.Path());
  Child uninst("\"" + program + "\" \"" + description + "\" -F");
  // The error box: its text, and OK pressed.
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (box = ShownWindowOf(uninst.Id(), L"#32770")) != nullptr; }, 20000))
      << "an error box";
  // It has a title and says first, in Chinese, that the uninstall
  // information is damaged; the component's own text follows as the detail.
  wchar_t text[1024] = {}, title[64] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 1024);
  GetWindowTextW(box, title, 64);
  EXPECT_EQ(std::wstring(title), L"\u63D0\u793A");                                       // 提示
  EXPECT_EQ(std::wstring(text).rfind(L"\u5378\u8F7D\u4FE1\u606F\u5DF2\u635F\u574F", 0), 0u) << text;  // 卸载信息已损坏
  EXPECT_NE(std::wstring(text).find(L"the compressed install description is corrupt"), std::wstring::npos) << text;
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(uninst.HasEnded(20000)) << "the program ends after the report";
  EXPECT_EQ(uninst.ExitCode(), 1603u);
  EXPECT_TRUE(Exists(ledger_));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_TRUE(Exists(program));
  EXPECT_TRUE(Exists(description));
  EXPECT_FALSE(Exists(root_ / "deleteFile.bat"));
}

INSTANTIATE_TEST_SUITE_P(InstalledCount, SampleProductRun, testing::Values(1, 2));

// ---- how uninst.exe ends: exit codes, removal at restart, the log, "-Q"

const wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const wchar_t kPendingRenames[] = L"PendingFileRenameOperations";

// The system's list of removals at the next restart.
std::vector<std::wstring> PendingRenames() {
  std::vector<std::wstring> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
  DWORD type = 0, bytes = 0;
  if (RegQueryValueExW(key, kPendingRenames, nullptr, &type, nullptr, &bytes) == ERROR_SUCCESS && type == REG_MULTI_SZ) {
    std::wstring data(bytes / sizeof(wchar_t) + 1, L'\0');
    RegQueryValueExW(key, kPendingRenames, nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()), &bytes);
    for (size_t at = 0; at < data.size() && data[at];) {
      const size_t end = data.find(L'\0', at);
      names.push_back(data.substr(at, end - at));
      at = end + 1;
    }
  }
  RegCloseKey(key);
  return names;
}

void SetPendingRenames(const BYTE* data, DWORD bytes, DWORD type) {
  win32::RegistryKey key = CreateRegistryKey(HKEY_LOCAL_MACHINE, text936::WideToCp936(kSessionManager));
  ASSERT_TRUE(key);
  if (data) {
    RegSetValueExW(key.get(), kPendingRenames, 0, type, data, bytes);
  } else {
    RegDeleteValueW(key.get(), kPendingRenames);
  }
}

bool Contains(const std::vector<std::wstring>& names, const std::string& path) {
  for (const std::wstring& name : names) {
    if (_wcsicmp(name.c_str(), (L"\\??\\" + Cp936ToWide(path)).c_str()) == 0) return true;
  }
  return false;
}

// Wine's restart of the machine: what the list names is removed.
void Restart() {
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  Child wineboot("\"" + text936::WideToCp936(system) + "\\wineboot.exe\" -r");
  ASSERT_TRUE(wineboot.HasEnded(60000));
}

// The wizard of a process, once it shows.
HWND WizardOf(DWORD process) {
  HWND wizard = nullptr;
  WaitUntil([&] {
    for (HWND w : ShownWindowsOf(process)) {
      wchar_t title[128] = {};
      GetWindowTextW(w, title, 128);
      if (std::wstring(title) == L"Sample Ledger \u5378\u8F7D") wizard = w;  // 卸载
    }
    return wizard != nullptr;
  }, 20000);
  return wizard;
}

// The sample product removed by uninst.exe as a process of its own, copied
// beside its description in the scratch folder, with a log.
class ProgramEnding : public SampleProductRun {
 protected:
  void SetUp() override {
    SampleProductRun::SetUp();
    CopyProgram(ProgramUnderTest(), program_);
    WriteBytes(description_, engine::PackDescription(ReadBytes(SAMPLE_XML), ""));
  }
  // A run's self-removal batch outlives its program: left running, it would
  // delete the next test's uninst.exe and description, which have the same
  // paths (the scratch folder is named after this process). It deletes
  // itself last.
  void TearDown() override {
    EXPECT_TRUE(WaitUntil([&] { return !Exists(root_ / "deleteFile.bat"); }, 60000)) << "a self-removal batch still runs";
    SampleProductRun::TearDown();
  }
  // Starts uninst.exe with the description, `arguments` and the log.
  std::string CommandLine(const std::string& arguments) const {
    return "\"" + program_ + "\" \"" + description_ + "\" " + arguments + " \"/LOG=" + log_ + "\"";
  }
  // The uninst.exe this build made, or the one E2E_UNINST_EXE names (the
  // release check runs these tests on the signed program).
  static std::string ProgramUnderTest() {
    const char* other = std::getenv("E2E_UNINST_EXE");
    return other && *other ? other : UNINST_EXE;
  }
  // The log as UTF-8 with the time in front of each line taken off: every
  // line must have one.
  std::string LogText() const {
    static const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (.*))");
    const std::string bytes = ReadBytes(log_);
    std::string text;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
      const std::string line = bytes.substr(start, end - start);
      std::smatch match;
      if (std::regex_match(line, match, stamped)) {
        text += match[1].str() + "\r\n";
      } else {
        ADD_FAILURE() << "a log line without its time: " << line;
        text += line + "\r\n";
      }
    }
    return text + bytes.substr(start);
  }
  // Whether the log holds `line` (code page 936) as a whole line after its time.
  bool Logged(const std::string& line) const {
    return ("\r\n" + LogText()).find("\r\n" + text936::Cp936ToUtf8(line) + "\r\n") != std::string::npos;
  }
  // A program that is not the product's, outside its folders, holding the
  // data file open without delete sharing; null when it does not get to.
  std::unique_ptr<Child> HoldData() const {
    ScopedEnvironment hold(L"PROBE_HOLD", Cp936ToWide(data_));
    const std::string holderProgram = root_ / "holder.exe";
    CopyProbe(holderProgram);
    auto holder = std::make_unique<Child>("\"" + holderProgram + "\"");
    const bool held = WaitUntil([&] {
      HANDLE probe = CreateFileW(Cp936ToWide(data_).c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
      if (probe == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
      CloseHandle(probe);
      return false;
    }, 60000);
    return held ? std::move(holder) : nullptr;
  }
  // Waits for the process to end; false when a window of it showed meanwhile.
  static bool EndsWithoutAWindow(const Child& uninst) {
    bool windowSeen = false;
    EXPECT_TRUE(WaitUntil([&] {
      windowSeen |= !ShownWindowsOf(uninst.Id()).empty();
      return uninst.HasEnded();
    }, 60000));
    return !windowSeen;
  }
  bool SelfRemoved(DWORD ms) const {
    return WaitUntil([&] { return !Exists(program_) && !Exists(description_) && !Exists(root_ / "deleteFile.bat"); }, ms);
  }

  const std::string program_ = root_ / "uninst.exe";
  const std::string description_ = root_ / "SampleLedger.desc";
  const std::string log_ = root_ / "uninstall.log";
  const std::string data_ = installDir_ + "Ledger\\Data\\sample.mdb";
};

// A product file held open by a program that is not the product's: the run
// asks the system to remove it at the restart, says so in its exit code and
// its log, and the product is unregistered.
TEST_P(ProgramEnding, AFileHeldByAnotherProgramGoesAtTheRestartWith3010) {
  auto holder = HoldData();
  ASSERT_TRUE(holder);

  CurrentDirectory here(root_.Path());
  Child uninst(CommandLine("-F"));
  ASSERT_TRUE(uninst.HasEnded(60000));
  EXPECT_EQ(uninst.ExitCode(), 3010u);
  EXPECT_TRUE(Exists(data_));
  EXPECT_TRUE(Contains(PendingRenames(), data_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_FALSE(Exists(ledger_));
  EXPECT_TRUE(Logged("file " + data_ + ": still there, scheduled for removal at restart (" +
                     win32::ErrorText(ERROR_SHARING_VIOLATION) + ")"))
      << ReadBytes(log_);
  EXPECT_TRUE(Logged("status: " + std::string(engine::kStatusRemovedAtRestart)));
  EXPECT_TRUE(Logged("exit code: 3010"));
  EXPECT_TRUE(SelfRemoved(15000));

  holder.reset();
  Restart();
  EXPECT_FALSE(Exists(data_)) << "removed at the restart";
  EXPECT_TRUE(Exists(userFile_));
  EXPECT_FALSE(Contains(PendingRenames(), data_));
}

// Without a way to schedule it (Wine refuses a pending-rename list of the
// wrong type), the held file keeps the product registered and the
// uninstaller in place; once the holder ends, a second run removes it.
TEST_P(ProgramEnding, AFileThatCanBeNeitherRemovedNorScheduledKeepsTheProductFor1603) {
  const DWORD notAList = 1;
  SetPendingRenames(reinterpret_cast<const BYTE*>(&notAList), sizeof notAList, REG_DWORD);
  // Whatever fails below, the next tests find a list they can add to.
  struct Restore {
    ~Restore() { SetPendingRenames(nullptr, 0, 0); }
  } restore;
  auto holder = HoldData();
  ASSERT_TRUE(holder);

  CurrentDirectory here(root_.Path());
  {
    Child uninst(CommandLine("-F"));
    ASSERT_TRUE(uninst.HasEnded(60000));
    EXPECT_EQ(uninst.ExitCode(), 1603u);
  }
  SetPendingRenames(nullptr, 0, 0);
  EXPECT_TRUE(Exists(data_));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
  EXPECT_FALSE(Exists(ledger_)) << "the rest goes";
  EXPECT_TRUE(Logged("status: " + std::string(engine::kStatusIncomplete)));
  EXPECT_TRUE(Logged("exit code: 1603"));
  Sleep(1000);
  EXPECT_TRUE(Exists(program_) && Exists(description_)) << "kept for the next run";
  EXPECT_FALSE(Exists(root_ / "deleteFile.bat"));

  holder.reset();
  Child second(CommandLine("-F"));
  ASSERT_TRUE(second.HasEnded(60000));
  EXPECT_EQ(second.ExitCode(), 0u) << ReadBytes(log_);
  EXPECT_FALSE(Exists(data_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
  EXPECT_TRUE(SelfRemoved(15000));
}

// The product's data folder moved away and a link put in its place: the
// data file is out of reach in the real folder, wherever that is now, and
// the link leads to a folder that is not the product's. The file stayed: the
// product stays registered and the run ends with 1603; with the folder put
// back, the next run finishes the job.
TEST_P(ProgramEnding, AFileALinkKeepsOutOfReachKeepsTheProductFor1603) {
  ScratchFolder elsewhere("vorix-e2e-elsewhere");
  WriteBytes(elsewhere / "other.txt", "not the product's");
  const std::string data = installDir_ + "Ledger\\Data";
  const std::string moved = installDir_ + "Ledger\\Data-moved";
  ASSERT_TRUE(MoveFileW(Cp936ToWide(data).c_str(), Cp936ToWide(moved).c_str()));
  if (!MakeLink(data, elsewhere.Path(), true)) GTEST_SKIP() << "no symbolic links can be made here";
  struct Unlink {
    std::string link;
    ~Unlink() { RemoveLink(link); }
  } unlink{data};

  CurrentDirectory here(root_.Path());
  {
    Child uninst(CommandLine("-F"));
    ASSERT_TRUE(uninst.HasEnded(60000));
    EXPECT_EQ(uninst.ExitCode(), 1603u) << ReadBytes(log_);
  }
  EXPECT_TRUE(Logged("file " + data_ + ": FAILED, still there (a link stands in its way at " + data +
                     "; not scheduled: at restart the system would remove whatever then stands at its name)"))
      << ReadBytes(log_);
  EXPECT_TRUE(Logged("exit code: 1603"));
  EXPECT_EQ(ReadBytes(moved + "\\sample.mdb"), "data");
  EXPECT_EQ(ReadBytes(elsewhere / "other.txt"), "not the product's");
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_FALSE(Exists(ledger_)) << "the rest goes";
  EXPECT_FALSE(Contains(PendingRenames(), data_)) << "nothing scheduled through the link";
  Sleep(1000);
  EXPECT_TRUE(Exists(program_) && Exists(description_)) << "kept for the next run";

  RemoveLink(data);
  ASSERT_TRUE(MoveFileW(Cp936ToWide(moved).c_str(), Cp936ToWide(data).c_str()));
  Child second(CommandLine("-F"));
  ASSERT_TRUE(second.HasEnded(60000));
  EXPECT_EQ(second.ExitCode(), 0u) << ReadBytes(log_);
  EXPECT_FALSE(Exists(data_));
  EXPECT_TRUE(Exists(userFile_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_TRUE(SelfRemoved(15000));
}

TEST_P(ProgramEnding, ClosingTheWizardBeforeTheRunGives1602) {
  CurrentDirectory here(root_.Path());
  Child uninst(CommandLine(""));
  HWND wizard = WizardOf(uninst.Id());
  ASSERT_NE(wizard, nullptr);
  PostMessageW(wizard, WM_CLOSE, 0, 0);
  ASSERT_TRUE(uninst.HasEnded(20000));
  EXPECT_EQ(uninst.ExitCode(), 1602u);
  EXPECT_TRUE(Exists(ledger_));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_TRUE(Exists(program_));
}

TEST_P(ProgramEnding, AProductThatIsNotRegisteredGives1605) {
  DeleteRegistryTree(HKEY_LOCAL_MACHINE, productKey_);
  CurrentDirectory here(root_.Path());
  for (const char* mode : {"-F", "-Q"}) {
    Child uninst(CommandLine(mode));
    ASSERT_TRUE(uninst.HasEnded(60000)) << mode;
    EXPECT_EQ(uninst.ExitCode(), 1605u) << mode;
    EXPECT_TRUE(Exists(ledger_)) << mode;
    EXPECT_TRUE(Logged("exit code: 1605")) << mode;
    // The close rule removes the uninstaller all the same; put it back.
    SelfRemoved(15000);
    CopyProgram(ProgramUnderTest(), program_);
    WriteBytes(description_, engine::PackDescription(ReadBytes(SAMPLE_XML), ""));
  }
}

// The sample's description without its Desktop section: a run would once
// have stopped at the desktop step, after the commands ran and the start-menu
// shortcuts went.
std::string SampleWithoutDesktop() {
  std::string xml = ReadBytes(SAMPLE_XML);
  const size_t from = xml.find("<Desktop>");
  const std::string end = "</Desktop>";
  return xml.erase(from, xml.find(end) + end.size() - from);
}

// "-Q" shows nothing, whatever goes wrong: a description that does not load,
// or one that another program holds open, is told in the log and the exit code.
// A description that lacks a section the run needs does not load either:
// nothing of the product is touched.
TEST_P(ProgramEnding, QuietWithADescriptionThatDoesNotLoadShowsNoWindowAndGives1603) {
  struct Case {
    const char* name;
    std::string bytes;
    bool held;
    std::string reason;
  } cases[] = {
      {"corrupt", std::string(64, 'x') + "00000020FFFF", false, "the description file did not load: "},
      {"held open", engine::PackDescription(ReadBytes(SAMPLE_XML), ""), true,
       "the description file did not load: another program holds " + description_ + " open: "},
      {"no Desktop section", engine::PackDescription(SampleWithoutDesktop(), ""), false,
       "the description file did not load: the install description has no Desktop element in Install"},
  };
  CurrentDirectory here(root_.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(description_, c.bytes);
    HANDLE held = c.held ? CreateFileW(Cp936ToWide(description_).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                       nullptr)
                         : INVALID_HANDLE_VALUE;
    Child uninst(CommandLine("-Q"));
    EXPECT_TRUE(EndsWithoutAWindow(uninst));
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    EXPECT_EQ(uninst.ExitCode(), 1603u);
    EXPECT_NE(ReadBytes(log_).find(text936::Cp936ToUtf8(c.reason)), std::string::npos) << ReadBytes(log_);
    EXPECT_TRUE(Logged("exit code: 1603"));
    EXPECT_TRUE(Exists(ledger_));
    EXPECT_TRUE(Exists(program_));
    EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
    EXPECT_FALSE(Exists(root_ / "deleteFile.bat"));
  }
}

TEST_P(ProgramEnding, QuietRemovesTheSampleLogsEveryFileAndRemovesItself) {
  CurrentDirectory here(root_.Path());
  Child uninst(CommandLine("-q"));
  EXPECT_TRUE(EndsWithoutAWindow(uninst));
  EXPECT_EQ(uninst.ExitCode(), 0u) << ReadBytes(log_);
  EXPECT_FALSE(Exists(ledger_));
  EXPECT_FALSE(Exists(data_));
  EXPECT_FALSE(Exists(agent_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  for (const std::string& line : {"product: Sample Ledger " + code_, "file " + ledger_ + ": removed",
                                  "file " + data_ + ": removed", "file " + agent_ + ": removed",
                                  "command \"" + agent_ + "\" -remove: started", std::string("end: removed"), std::string("exit code: 0")})
    EXPECT_TRUE(Logged(line)) << line << "\n" << ReadBytes(log_);
  EXPECT_NE(ReadBytes(log_).find("self-removal batch "), std::string::npos);
  // The first line names the program as its version resource does.
  const std::string heading = std::string("uninst.exe ") + PROJECT_VERSION + " (" + PROGRAM_ARCHITECTURE + ")\r\n";
  EXPECT_EQ(LogText().compare(0, heading.size(), heading), 0) << ReadBytes(log_);
  EXPECT_TRUE(SelfRemoved(15000));
}

// A run stopped by an error (a Dir value that is no text) leaves the product
// registered and, closing, writes no batch: the uninstaller and its
// description are there for the run after the fix.
TEST_P(ProgramEnding, ARunStoppedOnAnErrorKeepsTheUninstallerForTheRunAfterTheFix) {
  const DWORD number = 5;
  SetRegistryValue(HKEY_LOCAL_MACHINE, productKey_, L"Dir", REG_DWORD, &number, sizeof number);

  CurrentDirectory here(root_.Path());
  {
    Child uninst(CommandLine("-F"));
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = ShownWindowOf(uninst.Id(), L"#32770")) != nullptr; }, 20000))
        << "the error box, as \"-F\" always showed it";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));
    HWND wizard = WizardOf(uninst.Id());
    ASSERT_NE(wizard, nullptr);
    PostMessageW(wizard, WM_CLOSE, 0, 0);
    ASSERT_TRUE(uninst.HasEnded(20000));
    EXPECT_EQ(uninst.ExitCode(), 1603u);
  }
  // Read with the rest of the installed product, before anything changed.
  EXPECT_TRUE(Logged("error: the registry value Dir of HKLM\\" + productKey_ +
                     " could not be read: not a string value (type 4)"))
      << LogText();
  Sleep(1000);
  EXPECT_TRUE(Exists(program_));
  EXPECT_TRUE(Exists(description_));
  EXPECT_FALSE(Exists(root_ / "deleteFile.bat"));
  EXPECT_TRUE(Exists(ledger_));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));

  SetRegistryString(HKEY_LOCAL_MACHINE, productKey_, L"Dir", installDir_);
  Child second(CommandLine("-F"));
  ASSERT_TRUE(second.HasEnded(60000));
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_FALSE(Exists(ledger_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_TRUE(SelfRemoved(15000));
}

// ---- the product's programs the user works in, and one run at a time

struct ChildSearch {
  std::wstring text;
  HWND found = nullptr;
};

BOOL CALLBACK MatchChildText(HWND child, LPARAM param) {
  auto* s = reinterpret_cast<ChildSearch*>(param);
  wchar_t got[64] = {};
  GetWindowTextW(child, got, 64);
  if (s->text == got && IsWindowVisible(child)) s->found = child;
  return s->found == nullptr;
}

// A visible child window of `window` showing `text`, of any window class.
HWND ChildWithText(HWND window, const std::wstring& text) {
  ChildSearch search{text};
  EnumChildWindows(window, MatchChildText, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The program's own box in front of `wizard`: another shown window of the
// process, with a "取消" button; null when none shows.
HWND BoxBefore(DWORD process, HWND wizard) {
  HWND found = nullptr;
  WaitUntil([&] {
    for (HWND w : ShownWindowsOf(process)) {
      if (w != wizard && ChildWithText(w, L"\u53D6\u6D88")) found = w;  // 取消
    }
    return found != nullptr;
  }, 20000);
  return found;
}

// Clicks the button showing `text` in `window`, as a mouse click arrives.
bool Press(HWND window, const std::wstring& text) {
  HWND button = nullptr;
  if (!WaitUntil([&] { return (button = ChildWithText(window, text)) != nullptr && IsWindowEnabled(button); }, 10000))
    return false;
  return PostMessageW(button, BM_CLICK, 0, 0) != 0;
}

const std::wstring kUninstallButton = L"\u5378\u8F7D";  // 卸载
const std::wstring kOkButton = L"\u786E\u5B9A";         // 确定
const std::wstring kCancelButton = L"\u53D6\u6D88";     // 取消

class RunningPrograms : public ProgramEnding {
 protected:
  enum class Kind { Saves, Refuses, NoWindow };
  // The product program `program` started as a program the user works in,
  // once its window shows; a saver writes `saved` when asked to close.
  std::unique_ptr<Child> Start(const std::string& program, Kind kind, const std::string& saved = {}) const {
    ScopedEnvironment window(L"PROBE_WINDOW", kind == Kind::NoWindow ? L"" : Cp936ToWide(saved + " - Probe"));
    ScopedEnvironment answer(L"PROBE_ANSWER", kind == Kind::Refuses ? L"refuse" : L"");
    ScopedEnvironment marker(L"PROBE_SAVED", Cp936ToWide(saved));
    auto child = std::make_unique<Child>("\"" + program + "\"");
    const bool up = WaitUntil([&] {
      return child->ShowsAsRunning() && (kind == Kind::NoWindow || !ShownWindowsOf(child->Id()).empty());
    }, 20000);
    return up ? std::move(child) : nullptr;
  }
  // The line the log gives for the process, after its program and id.
  std::string ProgramLine(const std::string& program, const Child& child) const {
    const std::string head = "program " + program + " (process " + std::to_string(child.Id()) + "): ";
    const std::string log = text936::Utf8ToCp936(LogText());
    const size_t at = log.find(head);
    if (at == std::string::npos) return "";
    return log.substr(at + head.size(), log.find("\r\n", at) - at - head.size());
  }
  // How long the run waited for the asked programs, from the log.
  long WaitedMs() const {
    const std::string log = LogText();
    const size_t at = log.find("\r\nwaited ");
    return at == std::string::npos ? -1 : std::stol(log.substr(at + 9));
  }
};

// Two programs of each kind at once: the savers save and leave with their own
// exit code, the refusers are ended after one wait that all of them share,
// the programs without a window are ended at once; every file goes.
TEST_P(RunningPrograms, WithFTheProgramsAreAskedThenEndedAfterOneSharedWait) {
  const std::string saved1 = root_ / "saved1.txt", saved2 = root_ / "saved2.txt";
  auto saver1 = Start(ledger_, Kind::Saves, saved1);
  auto saver2 = Start(agent_, Kind::Saves, saved2);
  auto refuser1 = Start(ledger_, Kind::Refuses, root_ / "r1");
  auto refuser2 = Start(agent_, Kind::Refuses, root_ / "r2");
  auto quiet1 = Start(ledger_, Kind::NoWindow);
  auto quiet2 = Start(agent_, Kind::NoWindow);
  for (const auto* child : {&saver1, &saver2, &refuser1, &refuser2, &quiet1, &quiet2}) ASSERT_TRUE(*child);

  CurrentDirectory here(root_.Path());
  Child uninst(CommandLine("-F"));
  ASSERT_TRUE(uninst.HasEnded(60000));
  EXPECT_EQ(uninst.ExitCode(), 0u) << ReadBytes(log_);

  for (const std::string& marker : {saved1, saved2}) EXPECT_EQ(ReadBytes(marker), "saved") << marker;
  EXPECT_EQ(saver1->ExitCode(), 42u) << "a program that closes itself keeps its own exit code";
  EXPECT_EQ(saver2->ExitCode(), 42u);
  for (const auto* child : {&refuser1, &refuser2, &quiet1, &quiet2}) {
    ASSERT_TRUE((*child)->HasEnded());
    EXPECT_EQ((*child)->ExitCode(), 0u);
  }
  EXPECT_FALSE(Exists(ledger_));
  EXPECT_FALSE(Exists(agent_));

  EXPECT_EQ(ProgramLine(ledger_, *saver1), "closed by itself") << ReadBytes(log_);
  EXPECT_EQ(ProgramLine(agent_, *saver2), "closed by itself");
  EXPECT_EQ(ProgramLine(ledger_, *refuser1), "did not close within the wait, ended");
  EXPECT_EQ(ProgramLine(agent_, *refuser2), "did not close within the wait, ended");
  EXPECT_EQ(ProgramLine(ledger_, *quiet1), "no window, ended");
  EXPECT_EQ(ProgramLine(agent_, *quiet2), "no window, ended");
  // One wait of 5 s for all four, not one per program.
  EXPECT_GE(WaitedMs(), 4900);
  EXPECT_LE(WaitedMs(), 6500);
  EXPECT_TRUE(SelfRemoved(15000));
}

// "-Q" asks and ends as "-F" does, and the log tells it.
TEST_P(RunningPrograms, WithQTheLogSaysWhatBecameOfEachProgram) {
  const std::string saved = root_ / "saved.txt";
  auto saver = Start(ledger_, Kind::Saves, saved);
  auto quiet = Start(agent_, Kind::NoWindow);
  ASSERT_TRUE(saver && quiet);

  CurrentDirectory here(root_.Path());
  Child uninst(CommandLine("-Q"));
  ASSERT_TRUE(EndsWithoutAWindow(uninst));
  EXPECT_EQ(uninst.ExitCode(), 0u);
  EXPECT_EQ(ReadBytes(saved), "saved");
  EXPECT_EQ(saver->ExitCode(), 42u);
  EXPECT_EQ(ProgramLine(ledger_, *saver), "closed by itself") << ReadBytes(log_);
  EXPECT_EQ(ProgramLine(agent_, *quiet), "no window, ended");
  EXPECT_GE(WaitedMs(), 0);
  EXPECT_LT(WaitedMs(), 4000) << "a program that closes ends the wait";
  EXPECT_FALSE(Exists(ledger_));
}

// The wizard names the running programs before it changes anything: "取消"
// keeps everything as it was and gives the ready page back, "确定" goes on.
TEST_P(RunningPrograms, TheWizardAsksFirstAndCancelKeepsEverything) {
  const std::string saved = root_ / "saved.txt";
  auto saver = Start(ledger_, Kind::Saves, saved);
  ASSERT_TRUE(saver);

  CurrentDirectory here(root_.Path());
  Child uninst(CommandLine(""));
  HWND wizard = WizardOf(uninst.Id());
  ASSERT_NE(wizard, nullptr);
  ASSERT_TRUE(Press(wizard, kUninstallButton));
  HWND box = BoxBefore(uninst.Id(), wizard);
  ASSERT_NE(box, nullptr) << "the box that names the running programs";
  ASSERT_TRUE(Press(box, kCancelButton));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(box); }, 10000));

  EXPECT_FALSE(saver->HasEnded(500));
  EXPECT_FALSE(Exists(saved));
  EXPECT_TRUE(Exists(ledger_));
  EXPECT_TRUE(Exists(programs_ + "\\Ledger\\Ledger.LNK"));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
  EXPECT_TRUE(ReadProbeReports(report_).empty()) << "no uninstall command ran";

  // Both buttons work again: "卸载" asks again, and "确定" goes on.
  ASSERT_TRUE(Press(wizard, kUninstallButton));
  box = BoxBefore(uninst.Id(), wizard);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(Press(box, kOkButton));
  ASSERT_TRUE(uninst.HasEnded(60000));
  EXPECT_EQ(uninst.ExitCode(), 0u) << ReadBytes(log_);
  EXPECT_EQ(ReadBytes(saved), "saved");
  EXPECT_EQ(saver->ExitCode(), 42u);
  EXPECT_FALSE(Exists(ledger_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
}

// A second uninstaller of the product, while the first is open at its ready
// page, ends at once with 1618 and touches nothing: silently with "-F" and
// "-Q", with a box without them, and also from a copy of the description
// elsewhere. A first run that was killed blocks nothing.
TEST_P(RunningPrograms, ASecondRunWhileTheFirstIsOpenEndsWith1618) {
  const std::string copy = root_ / "copy.desc";
  WriteBytes(copy, ReadBytes(description_));
  CurrentDirectory here(root_.Path());
  // Without the log, which the second runs write.
  auto first = std::make_unique<Child>("\"" + program_ + "\" \"" + description_ + "\"");
  ASSERT_NE(WizardOf(first->Id()), nullptr);
  struct Case {
    const char* name;
    std::string commandLine;
  } cases[] = {
      {"-F", CommandLine("-F")},
      {"-Q", CommandLine("-Q")},
      {"a copy of the description, -Q", "\"" + program_ + "\" \"" + copy + "\" -Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Child second(c.commandLine);
    ASSERT_TRUE(EndsWithoutAWindow(second));
    EXPECT_EQ(second.ExitCode(), 1618u);
  }
  {
    Child second(CommandLine(""));
    HWND box = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (box = ShownWindowOf(second.Id(), L"#32770")) != nullptr; }, 20000))
        << "the box that says another run is open";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(second.HasEnded(20000));
    EXPECT_EQ(second.ExitCode(), 1618u);
  }
  EXPECT_TRUE(Exists(ledger_));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));

  first.reset();  // killed: its lock goes with it
  Child later(CommandLine("-Q"));
  ASSERT_TRUE(later.HasEnded(60000));
  EXPECT_EQ(later.ExitCode(), 0u) << ReadBytes(log_);
  EXPECT_FALSE(Exists(ledger_));
}

INSTANTIATE_TEST_SUITE_P(LastProduct, RunningPrograms, testing::Values(1));

INSTANTIATE_TEST_SUITE_P(LastProduct, ProgramEnding, testing::Values(1));

// A run killed halfway, by process id, and started again: the second run
// finds the product still registered and removes what the first one left.
TEST(InterruptedRun, KilledHalfwayAndRunAgainTheProductIsGone) {
  constexpr int kFiles = 300;
  const std::string code = "{9D1E0C2B-0000-4000-8000-00000000E2E9}";
  const std::string productKey = engine::kInstalledProductsKey + code;
  const std::string uninstallKey = engine::kUninstallKey + code;
  ScratchFolder root("vorix-e2e-resume");
  const std::string install = root / "Apps\\";
  const std::string bin = install + "Ledger\\bin\\";
  const std::string programs = root / "Programs";
  for (const std::string& f : {install, install + "Ledger", bin, programs, programs + "\\Ledger"}) MakeFolder(f);
  ScopedRegistryValue programsValue(HKEY_CURRENT_USER, engine::kShellFoldersKey, L"Programs", programs);
  SetRegistryString(HKEY_LOCAL_MACHINE, productKey, L"Dir", install);
  SetRegistryString(HKEY_LOCAL_MACHINE, uninstallKey, L"FastName", programs + "\\Uninstall Ledger");
  WriteBytes(programs + "\\Uninstall Ledger.LNK", "shortcut");

  const std::string installRoot = "\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0";
  const std::string systemRoot = "\xCF\xB5\xCD\xB3\xCE\xC4\xBC\xFE\xBC\xD0";
  const std::string startRoot = "\xBF\xAA\xCA\xBC\xB2\xCB\xB5\xA5";
  std::string records;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "f" + std::to_string(i);
    WriteBytes(bin + name + ".dat", "product file");
    records += "<Rec Type=\"3\" FileName=\"X:\\" + name + ".dat\" NewName=\"" + name + "\"/>";
  }
  const std::string description = root / "ledger.desc";
  WriteBytes(description, engine::PackDescription(
                              "<?xml version=\"1.0\" encoding=\"GB2312\"?><Install><PrdInfo><PrdNm>Ledger</PrdNm>"
                              "<PrdCode>" + code + "</PrdCode></PrdInfo><PrdFold><FoldList><" + installRoot +
                              " Tag=\"1\"><Ledger Tag=\"2\"><bin Tag=\"3\"/></Ledger></" + installRoot + "><" +
                              systemRoot + " Tag=\"9\"/></FoldList><FileList>" + records +
                              "</FileList></PrdFold><StartFold><FoldList><" + startRoot +
                              "><Ledger Tag=\"4\"/></" + startRoot + "></FoldList><FileList/></StartFold>"
                              "<Desktop/><UnInstallOper/></Install>",
                              ""));
  auto filesLeft = [&] {
    int left = 0;
    for (int i = 0; i < kFiles; ++i) left += Exists(bin + "f" + std::to_string(i) + ".dat");
    return left;
  };

  {
    // The run is held once a third of the files are gone, and killed there.
    constexpr int kRemovedBeforeTheHold = kFiles / 3;
    const std::wstring heldName = L"vorix-e2e-held-" + std::to_wstring(GetCurrentProcessId());
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, heldName.c_str());
    ASSERT_NE(held, nullptr);
    Child first("\"" + std::string(E2E_UNINSTALL_EXE) + "\" \"" + description + "\" " +
                std::to_string(kRemovedBeforeTheHold) + " " + text936::WideToCp936(heldName));
    ASSERT_TRUE(first.Started());
    const DWORD waited = WaitForSingleObject(held, 60000);
    CloseHandle(held);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the run did not get to the hold";
    EXPECT_EQ(filesLeft(), kFiles - kRemovedBeforeTheHold);
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, first.Id());
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(TerminateProcess(process, 9));
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
  }
  const int left = filesLeft();
  EXPECT_GT(left, 0) << "the run was not killed halfway";
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey)) << "unregistered before the files were gone";
  EXPECT_TRUE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey));

  Child second("\"" + std::string(E2E_UNINSTALL_EXE) + "\" \"" + description + "\"");
  ASSERT_TRUE(second.Started());
  ASSERT_TRUE(second.HasEnded(120000));
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_EQ(filesLeft(), 0);
  for (const std::string& gone : {bin, install + "Ledger", install, programs + "\\Ledger",
                                  programs + "\\Uninstall Ledger.LNK"})
    EXPECT_FALSE(Exists(gone)) << gone;
  EXPECT_TRUE(Exists(programs));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
  std::printf("killed with %d of %d files left\n", left, kFiles);
  DeleteRegistryTree(HKEY_LOCAL_MACHINE, productKey);
  DeleteRegistryTree(HKEY_LOCAL_MACHINE, uninstallKey);
}

// Without a usable description file the program ends at once, with no
// window, and says that it could not open one (1619) in every mode: a
// deployment tool given a wrong path must not count the product as removed.
// The log says why.
TEST(UninstProgram, WithoutADescriptionFileItEndsAtOnceWith1619) {
  ScratchFolder root("vorix-e2e-nodesc");
  const std::string notADescription = root / "plain.txt";
  WriteBytes(notADescription, "no trailer here");
  const std::string log = root / "run.log";
  for (const std::string& argument : {root / "missing.desc", notADescription}) {
    for (const char* mode : {"", " -F", " -Q"}) {
      std::remove(log.c_str());
      Child uninst("\"" + std::string(UNINST_EXE) + "\" \"" + argument + "\"" + mode + " \"/LOG=" + log + "\"");
      ASSERT_TRUE(uninst.HasEnded(20000)) << argument << mode;
      EXPECT_EQ(uninst.ExitCode(), 1619u) << argument << mode;
      const std::string written = ReadBytes(log);
      EXPECT_NE(written.find("no description could be opened"), std::string::npos) << argument << mode << written;
      EXPECT_NE(written.find("exit code: 1619"), std::string::npos) << argument << mode << written;
    }
  }
}

// ---- help on "/?", and the deployment guide's commands (docs/deploying.md)

// Every code the program ends with.
std::set<int> ProgramExitCodes() {
  using engine::Ending;
  std::set<int> codes = {uninstaller::kExitAnotherRun, uninstaller::kExitLogFailure};
  for (Ending e : {Ending::NoDescription, Ending::LoadFailed, Ending::NotStarted, Ending::NotRegistered, Ending::Removed,
                   Ending::RemovedAtRestart, Ending::Incomplete, Ending::Stopped})
    codes.insert(engine::ExitCode(e));
  return codes;
}

// What looks like a switch in `text`: "-" or "/" with letters or "?", not
// inside a word, a path or a variable ("/LOG" of "/LOG=PATH", not the "-u" of
// "Ledger-uninstall.log").
std::set<std::string> SwitchesIn(const std::string& text) {
  static const std::regex switchLike(R"((?:^|[^A-Za-z0-9_\\.%:/-])([-/][A-Za-z?][A-Za-z?]*))");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), switchLike); it != std::sregex_iterator(); ++it)
    found.insert(text936::AsciiUpper((*it)[1].str()));
  return found;
}

// The help as a run of "/?" writes it to the log: the lines between the
// command line and the exit code, UTF-8, joined by LF, the time in front of
// each taken off.
std::string HelpLoggedIn(const std::string& log) {
  static const std::regex stamped(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} (.*)\r)");
  const std::string bytes = ReadBytes(log);
  std::string help;
  bool inHelp = false;
  std::istringstream lines(bytes);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, stamped)) continue;
    const std::string text = match[1].str();
    if (text.rfind("exit code: ", 0) == 0) break;
    if (inHelp) help += text + "\n";
    inHelp |= text.rfind("command line: ", 0) == 0;
  }
  return help;
}

// The exit codes the help lists, each on a line of its own: "3010：...".
std::set<int> ExitCodesIn(const std::string& help) {
  static const std::regex codeLine("(?:^|\n)(\\d+)\xEF\xBC\x9A");  // ：
  std::set<int> codes;
  for (auto it = std::sregex_iterator(help.begin(), help.end(), codeLine); it != std::sregex_iterator(); ++it)
    codes.insert(std::stoi((*it)[1].str()));
  return codes;
}

// A fenced block of the guide: its language and its lines.
struct CodeBlock {
  std::string language;
  std::string text;
};

std::vector<CodeBlock> CodeBlocksOf(const std::string& markdown) {
  std::vector<CodeBlock> blocks;
  std::istringstream lines(markdown);
  CodeBlock* open = nullptr;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("```", 0) == 0) {
      open = open ? nullptr : &blocks.emplace_back(CodeBlock{line.substr(3), {}});
    } else if (open) {
      open->text += line + "\n";
    }
  }
  return blocks;
}

// The value a batch file's "set NAME=value" line gives, as written.
std::string BatchVariable(const std::string& batch, const std::string& name) {
  std::smatch match;
  const std::regex set("(?:^|\n)set " + name + "=([^\n]*)");
  return std::regex_search(batch, match, set) ? match[1].str() : std::string();
}

// The help is asked for by argument 1 in any of its forms: with "-Q" it goes
// to the log alone, without a window; without "-Q" the framework's box shows
// the same text. Either way nothing changes and the program ends with 0.
class Deployment : public ProgramEnding {
 protected:
  bool NothingChanged() const {
    return Exists(ledger_) && RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_) &&
           RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey_) && Exists(program_) && Exists(description_) &&
           !Exists(root_ / "deleteFile.bat");
  }
};

TEST_P(Deployment, HelpInAnyFormListsTheSwitchesAndExitCodesAndChangesNothing) {
  CurrentDirectory here(root_.Path());
  std::string firstHelp;
  for (const char* form : {"/?", "-?", "/help", "/HELP", "-h", "-H", "/Help"}) {
    SCOPED_TRACE(form);
    Child uninst("\"" + program_ + "\" " + form + " -Q \"/LOG=" + log_ + "\"");
    EXPECT_TRUE(EndsWithoutAWindow(uninst));
    EXPECT_EQ(uninst.ExitCode(), 0u);
    EXPECT_TRUE(Logged("exit code: 0"));
    const std::string help = HelpLoggedIn(log_);
    if (firstHelp.empty()) firstHelp = help;
    EXPECT_EQ(help, firstHelp);
    EXPECT_TRUE(NothingChanged());
  }
  // "/LOG" alone: the temporary folder's uninst.log, as for a run without a product.
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string temporaryLog = std::string(temp) + "uninst.log";
  std::remove(temporaryLog.c_str());
  {
    Child uninst("\"" + program_ + "\" /? -Q /LOG");
    EXPECT_TRUE(EndsWithoutAWindow(uninst));
    EXPECT_EQ(uninst.ExitCode(), 0u);
  }
  EXPECT_EQ(HelpLoggedIn(temporaryLog), firstHelp) << temporaryLog;
  std::remove(temporaryLog.c_str());
  // The usage names the program, every switch is there, and every exit code
  // the program ends with, with no other.
  EXPECT_NE(firstHelp.find("uninst.exe [\xE6\x8F\x8F\xE8\xBF\xB0\xE6\x96\x87\xE4\xBB\xB6 [-F | -Q] [/LOG[="), std::string::npos)
      << firstHelp;  // 描述文件
  for (const char* name : {"-F", "-Q", "/LOG", "/?", "-?", "/HELP", "-H"})
    EXPECT_EQ(SwitchesIn(firstHelp).count(name), 1u) << name;
  EXPECT_EQ(ExitCodesIn(firstHelp), ProgramExitCodes()) << firstHelp;

  // Without "-Q": the framework's box, its message the same text.
  Child uninst("\"" + program_ + "\" /? \"/LOG=" + log_ + "\"");
  HWND box = nullptr;
  ASSERT_TRUE(WaitUntil([&] {
    for (HWND w : ShownWindowsOf(uninst.Id())) if (ChildWithText(w, kOkButton)) box = w;
    return box != nullptr;
  }, 20000)) << "the help's box";
  // The message is the box's rich edit control, read from this process as a
  // screen reader reads it: the control keeps its text, which only
  // WM_GETTEXT gives to another process.
  HWND message = nullptr;
  EnumChildWindows(box, [](HWND child, LPARAM param) -> BOOL {
    wchar_t name[64] = {};
    GetClassNameW(child, name, 64);
    if (_wcsicmp(name, RICHEDIT_CLASSW) == 0) *reinterpret_cast<HWND*>(param) = child;
    return TRUE;
  }, reinterpret_cast<LPARAM>(&message));
  ASSERT_NE(message, nullptr) << "the box's message";
  std::wstring shown(SendMessageW(message, WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
  shown.resize(SendMessageW(message, WM_GETTEXT, shown.size(), reinterpret_cast<LPARAM>(shown.data())));
  std::string boxText;
  for (char c : text936::Cp936ToUtf8(text936::WideToCp936(shown))) if (c != '\r') boxText += c;
  EXPECT_EQ(boxText + "\n", firstHelp);
  EXPECT_TRUE(Press(box, kOkButton));
  ASSERT_TRUE(uninst.HasEnded(20000));
  EXPECT_EQ(uninst.ExitCode(), 0u);
  EXPECT_EQ(HelpLoggedIn(log_), firstHelp) << "the log holds the help all the same";
  EXPECT_TRUE(NothingChanged());
}

// The guide's batch file, written out as the guide has it and run by cmd,
// removes the product and ends with the uninstaller's exit code, whole: first
// with the product not registered (1605), then registered (0).
TEST_P(Deployment, TheGuidesBatchFileRemovesTheProductAndEndsWithItsExitCode) {
  std::string batch;
  for (const CodeBlock& block : CodeBlocksOf(ReadBytes(DEPLOYING_MD)))
    if (block.language == "bat") batch = block.text;
  ASSERT_FALSE(batch.empty()) << "the guide's batch file";
  const std::string uninstaller = BatchVariable(batch, "UNINSTALLER");
  const std::string description = BatchVariable(batch, "DESCRIPTION");
  const std::string folder = engine::ExtractFilePath(uninstaller);
  ASSERT_FALSE(folder.empty()) << batch;
  ASSERT_EQ(engine::ExtractFilePath(description), folder);
  // The folders on the way that are not there yet, uppermost first.
  std::vector<std::string> made;
  for (size_t end = folder.find('\\', 3); end != std::string::npos; end = folder.find('\\', end + 1))
    if (!Exists(folder.substr(0, end))) made.push_back(folder.substr(0, end));
  ASSERT_FALSE(made.empty()) << "the test lays the uninstaller out where the guide has it, in a folder of its own";
  struct Remove {
    std::string folder;
    ~Remove() { RemoveTree(folder); }
  } remove{made.front()};
  const std::string log = BatchVariable(batch, "LOG");
  char temp[MAX_PATH] = {};
  GetEnvironmentVariableA("TEMP", temp, MAX_PATH);
  const std::string logPath = std::regex_replace(log, std::regex("%TEMP%"), std::string(temp));
  std::string crlf;
  for (char c : batch) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WriteBytes(root_ / "remove.bat", crlf);

  const struct {
    bool registered;
    DWORD code;
    const char* says;
  } runs[] = {
      {false, 1605, "Removal failed with 1605: see " },
      {true, 0, "Sample Ledger is removed."},
  };
  for (const auto& run : runs) {
    SCOPED_TRACE(run.code);
    for (const std::string& f : made) MakeFolder(f);
    CopyProgram(ProgramUnderTest(), uninstaller);
    WriteBytes(description, engine::PackDescription(ReadBytes(SAMPLE_XML), ""));
    if (!run.registered) DeleteRegistryTree(HKEY_LOCAL_MACHINE, productKey_);
    if (run.registered) SetRegistryString(HKEY_LOCAL_MACHINE, productKey_, L"Dir", installDir_);
    std::remove(logPath.c_str());
    // Output to a file: Wine's service processes would hold a pipe open.
    Child cmd("cmd.exe /c remove.bat >batch.out 2>&1", root_.Path());
    ASSERT_TRUE(cmd.HasEnded(60000));
    EXPECT_EQ(cmd.ExitCode(), run.code) << ReadBytes(root_ / "batch.out");
    EXPECT_NE(ReadBytes(root_ / "batch.out").find(run.says), std::string::npos) << ReadBytes(root_ / "batch.out");
    EXPECT_NE(ReadBytes(logPath).find("exit code: " + std::to_string(run.code)), std::string::npos) << logPath;
    EXPECT_TRUE(WaitUntil([&] { return !Exists(uninstaller) && !Exists(description); }, 15000))
        << "the uninstaller removes itself";
  }
  std::remove(logPath.c_str());
  EXPECT_FALSE(Exists(ledger_));
  EXPECT_TRUE(Exists(userFile_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, uninstallKey_)) << "the guide's sign that the product is gone";
}

INSTANTIATE_TEST_SUITE_P(LastProduct, Deployment, testing::Values(1));

// What the guide's commands for the tools that cannot run here (Intune,
// Configuration Manager, Ansible, PowerShell) name: every command of the
// uninstaller runs it with "-Q" and a log, every switch is one of the
// program's help or of the tool that starts it, and every return code is one
// the program ends with; the table of exit codes lists them all.
TEST(DeploymentGuide, NamesOnlyTheProgramsSwitchesAndExitCodes) {
  ScratchFolder root("vorix-e2e-guide");
  const std::string log = root / "help.log";
  Child uninst("\"" + std::string(UNINST_EXE) + "\" /? -Q \"/LOG=" + log + "\"");
  ASSERT_TRUE(uninst.HasEnded(20000));
  ASSERT_EQ(uninst.ExitCode(), 0u);
  const std::string help = HelpLoggedIn(log);
  const std::set<std::string> programSwitches = SwitchesIn(help);
  const std::set<int> programCodes = ExitCodesIn(help);
  ASSERT_EQ(programCodes, ProgramExitCodes()) << help;
  // start's and exit's in the batch file, Start-Process's in PowerShell.
  const std::set<std::string> toolSwitches = {"/WAIT", "/B", "-FILEPATH", "-ARGUMENTLIST", "-WAIT", "-PASSTHRU"};

  const std::string guide = ReadBytes(DEPLOYING_MD);
  const std::vector<CodeBlock> blocks = CodeBlocksOf(guide);
  std::set<std::string> languages;
  for (const CodeBlock& block : blocks) {
    SCOPED_TRACE(block.language + ":\n" + block.text);
    languages.insert(block.language);
    if (block.text.find(".desc\"") != std::string::npos) {
      EXPECT_NE(block.text.find(" -Q \"/LOG="), std::string::npos) << "quiet, with a log of its own";
    }
    for (const std::string& name : SwitchesIn(block.text))
      EXPECT_TRUE(programSwitches.count(name) || toolSwitches.count(name)) << name;
    static const std::regex number(R"(\b\d{4}\b)");
    for (auto it = std::sregex_iterator(block.text.begin(), block.text.end(), number); it != std::sregex_iterator(); ++it)
      EXPECT_EQ(programCodes.count(std::stoi(it->str())), 1u) << it->str();
  }
  EXPECT_EQ(languages, (std::set<std::string>{"text", "yaml", "bat", "powershell"}));

  // Table rows that start with a number: a return code, one of the program's.
  std::set<int> tabled;
  static const std::regex row(R"((?:^|\n)\| (\d+) \|)");
  for (auto it = std::sregex_iterator(guide.begin(), guide.end(), row); it != std::sregex_iterator(); ++it) {
    EXPECT_EQ(programCodes.count(std::stoi((*it)[1].str())), 1u) << (*it)[0].str();
    tabled.insert(std::stoi((*it)[1].str()));
  }
  EXPECT_EQ(tabled, programCodes);
  // The sign that the product is gone is the key the run removes.
  EXPECT_NE(guide.find("`HKEY_LOCAL_MACHINE\\" + std::string(engine::kUninstallKey) + "{product code}`"),
            std::string::npos);
}

}  // namespace
