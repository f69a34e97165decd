// A whole uninstall run on Windows: the sample product (tools/sample) laid out
// with its registry keys, shell folders, files, shortcuts and a user file, then
// removed by the engine through the real adapters, for installed counts 1 and 2.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "engine/DescriptionFile.h"
#include "tools/desctool/DescriptionWriter.h"
#include "engine/ProductInfo.h"
#include "engine/UninstallEngine.h"
#include "platform/text/Wide.h"
#include "engine/win32/Win32Files.h"
#include "engine/win32/Win32Launcher.h"
#include "engine/win32/Win32Processes.h"
#include "engine/win32/Win32Registry.h"
#include "tests/windows/win32_test_support.h"

using engine::RegRoot;
using text936::Cp936ToWide;
using namespace testsupport;

namespace {

const std::string kOtherProduct = "{0A1B2C3D-0000-4000-8000-000000000001}";

// Sets a string value in the registry for the length of a test and puts the
// previous state back afterwards.
class ScopedRegistryValue {
 public:
  ScopedRegistryValue(HKEY root, const std::string& path, const std::wstring& name, const std::string& value)
      : root_(root), path_(Cp936ToWide(path)), name_(name) {
    HKEY key = nullptr;
    RegCreateKeyExW(root_, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    wchar_t old[1024];
    DWORD bytes = sizeof old - sizeof(wchar_t), type = 0;
    hadOld_ = RegQueryValueExW(key, name_.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(old), &bytes) ==
                  ERROR_SUCCESS && type == REG_SZ;
    if (hadOld_) old_.assign(old, bytes / sizeof(wchar_t));
    Set(key, Cp936ToWide(value));
    RegCloseKey(key);
  }
  ~ScopedRegistryValue() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root_, path_.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    if (hadOld_)
      RegSetValueExW(key, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.data()),
                     static_cast<DWORD>(old_.size() * sizeof(wchar_t)));
    else
      RegDeleteValueW(key, name_.c_str());
    RegCloseKey(key);
  }
  ScopedRegistryValue(const ScopedRegistryValue&) = delete;
  ScopedRegistryValue& operator=(const ScopedRegistryValue&) = delete;

 private:
  void Set(HKEY key, const std::wstring& value) {
    RegSetValueExW(key, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  HKEY root_;
  std::wstring path_, name_, old_;
  bool hadOld_;
};

void SetString(HKEY root, const std::string& path, const wchar_t* name, const std::string& value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(root, Cp936ToWide(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  std::wstring wide = Cp936ToWide(value);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                 static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

bool KeyExists(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, Cp936ToWide(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

class SampleProductRun : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    std::string xmlText = ReadBytes(SAMPLE_XML);
    ASSERT_FALSE(xmlText.empty());
    document_.Load(xmlText);
    code_ = engine::ReadProductInfo(document_).code;
    productKey_ = std::string(engine::kInstalledProductsKey) + code_;
    uninstallKey_ = std::string(engine::kUninstallKey) + code_;
    vorixExisted_ = KeyExists(HKEY_LOCAL_MACHINE, "Software\\Vorix");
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

    SetString(HKEY_LOCAL_MACHINE, productKey_, L"Dir", installDir_);
    if (GetParam() == 2) SetString(HKEY_LOCAL_MACHINE, engine::kInstalledProductsKey + kOtherProduct, L"Dir", "C:\\");
    SetString(HKEY_LOCAL_MACHINE, uninstallKey_, L"FastName", fastName_);
  }

  void TearDown() override {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, Cp936ToWide(productKey_).c_str());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, Cp936ToWide(engine::kInstalledProductsKey + kOtherProduct).c_str());
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, Cp936ToWide(uninstallKey_).c_str());
    if (!vorixExisted_) RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Vorix");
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

  xml::Document document_;
  std::string code_, productKey_, uninstallKey_;
  bool vorixExisted_ = false, systemFolderExisted_ = false;

  win32::Registry registry_;
  win32::FileSystem files_;
  win32::Processes processes_;
  win32::Launcher launcher_;
  win32::Clock clock_;
  RecordingProgress progress_;
};

TEST_P(SampleProductRun, RemovesWhatTheProductOwnsAndLeavesTheRest) {
  const int installedCount = GetParam();
  const bool last = installedCount == 1;
  Child runningLedger("\"" + ledger_ + "\"");
  ASSERT_TRUE(runningLedger.Started());
  // What the uninstall command (the agent) reports goes here.
  ScopedEnvironment agentReport(L"PROBE_REPORT", Cp936ToWide(report_));

  engine::TUninstallEngine engine(document_, {registry_, files_, processes_, launcher_, clock_, progress_});
  engine.SetProductCode(code_);
  ASSERT_NO_THROW(engine.Run());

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

  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
  EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, engine::kInstalledProductsKey + kOtherProduct), !last);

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

// desctool plan on the same machine: the run's decisions, nothing changed.
TEST_P(SampleProductRun, PlanNamesWhatARunWouldDoAndChangesNothing) {
  const bool last = GetParam() == 1;
  Child runningLedger("\"" + ledger_ + "\"");
  ASSERT_TRUE(runningLedger.Started());
  ScopedEnvironment agentReport(L"PROBE_REPORT", Cp936ToWide(report_));
  const std::string description = root_ / "SampleLedger.desc";
  WriteBytes(description, desctool::PackDescription(ReadBytes(SAMPLE_XML), ""));
  ASSERT_TRUE(WaitUntil([&] { return runningLedger.ShowsAsRunning(); }, 10000));

  Captured plan = RunAndCapture("\"" + std::string(DESCTOOL_EXE) + "\" plan \"" + description + "\"");
  EXPECT_EQ(plan.exitCode, 0u) << plan.output;
  const std::string system = systemFolder_ + "Shared\\";
  const std::string expectedLines[] = {
      "installed: " + std::to_string(GetParam()) + "\n",
      "folder:    " + installDir_ + "\n",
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
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
  EXPECT_TRUE(ReadProbeReports(report_).empty()) << "no command was launched";
}

TEST_P(SampleProductRun, PlanOfAnUnregisteredProductSaysSo) {
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, Cp936ToWide(productKey_).c_str());
  const std::string description = root_ / "SampleLedger.desc";
  WriteBytes(description, desctool::PackDescription(ReadBytes(SAMPLE_XML), ""));
  Captured plan = RunAndCapture("\"" + std::string(DESCTOOL_EXE) + "\" plan \"" + description + "\"");
  EXPECT_EQ(plan.exitCode, 0u);
  EXPECT_NE(plan.output.find("not registered here: a run would change nothing"), std::string::npos) << plan.output;
  EXPECT_NE(plan.output.find("files (0):"), std::string::npos) << plan.output;
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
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
  WriteBytes(description, desctool::PackDescription(ReadBytes(SAMPLE_XML), ""));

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
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey_));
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
  WriteBytes(description, desctool::PackDescription(ReadBytes(SAMPLE_XML), ""));
  ScopedEnvironment agentReport(L"PROBE_REPORT", Cp936ToWide(report_));

  CurrentDirectory here(root_.Path());
  Child uninst("\"" + program + "\" \"\" -F");
  ASSERT_TRUE(uninst.HasEnded(60000));
  EXPECT_EQ(uninst.ExitCode(), 0u);
  EXPECT_FALSE(Exists(ledger_));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, productKey_));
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
  wchar_t text[512] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 512);
  EXPECT_NE(std::wstring(text), L"");
  PostMessageW(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(uninst.HasEnded(20000)) << "the program ends after the report";
  EXPECT_EQ(uninst.ExitCode(), 0u);
  EXPECT_TRUE(Exists(ledger_));
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, productKey_));
  EXPECT_TRUE(Exists(program));
  EXPECT_TRUE(Exists(description));
  EXPECT_FALSE(Exists(root_ / "deleteFile.bat"));
}

INSTANTIATE_TEST_SUITE_P(InstalledCount, SampleProductRun, testing::Values(1, 2));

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
  SetString(HKEY_LOCAL_MACHINE, productKey, L"Dir", install);
  SetString(HKEY_LOCAL_MACHINE, uninstallKey, L"FastName", programs + "\\Uninstall Ledger");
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
  WriteBytes(description, desctool::PackDescription(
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
    // 20 ms after every step: the file step alone takes six seconds.
    Child first("\"" + std::string(E2E_UNINSTALL_EXE) + "\" \"" + description + "\" 20");
    ASSERT_TRUE(first.Started());
    ASSERT_TRUE(WaitUntil([&] { return filesLeft() < kFiles * 2 / 3; }, 60000)) << "the run did not get going";
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, first.Id());
    ASSERT_NE(process, nullptr);
    EXPECT_TRUE(TerminateProcess(process, 9));
    WaitForSingleObject(process, 10000);
    CloseHandle(process);
  }
  const int left = filesLeft();
  EXPECT_GT(left, 0) << "the run was not killed halfway";
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, productKey)) << "unregistered before the files were gone";
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));

  Child second("\"" + std::string(E2E_UNINSTALL_EXE) + "\" \"" + description + "\"");
  ASSERT_TRUE(second.Started());
  ASSERT_TRUE(second.HasEnded(120000));
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_EQ(filesLeft(), 0);
  for (const std::string& gone : {bin, install + "Ledger", install, programs + "\\Ledger",
                                  programs + "\\Uninstall Ledger.LNK"})
    EXPECT_FALSE(Exists(gone)) << gone;
  EXPECT_TRUE(Exists(programs));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, productKey));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, uninstallKey));
  std::printf("killed with %d of %d files left\n", left, kFiles);
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, Cp936ToWide(productKey).c_str());
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, Cp936ToWide(uninstallKey).c_str());
}

// Without a usable description file the program ends at once, with exit code
// 0 and no window.
TEST(UninstProgram, WithoutADescriptionFileItEndsAtOnce) {
  ScratchFolder root("vorix-e2e-nodesc");
  const std::string notADescription = root / "plain.txt";
  WriteBytes(notADescription, "no trailer here");
  for (const std::string& argument : {root / "missing.desc", notADescription}) {
    Child uninst("\"" + std::string(UNINST_EXE) + "\" \"" + argument + "\" -F");
    ASSERT_TRUE(uninst.HasEnded(20000)) << argument;
    EXPECT_EQ(uninst.ExitCode(), 0u) << argument;
  }
}

}  // namespace
