// The engine's process termination and self-removal with the real adapters:
// real processes, a real batch file run by the system's cmd.exe.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <optional>

#include "engine/BatchFile.h"
#include "engine/DescriptionFile.h"
#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Account.h"
#include "engine/win32/Win32Files.h"
#include "engine/win32/Win32Clock.h"
#include "engine/win32/Win32Launcher.h"
#include "engine/win32/Win32Processes.h"
#include "platform/text/Text936.h"
#include "platform/text/Wide.h"
#include "tests/windows/win32_test_support.h"

using text936::Cp936ToWide;
using namespace testsupport;

namespace {

// A machine on which no product is registered: the run ends at its first step.
class NothingRegistered : public engine::IRegistry {
 public:
  engine::Done CreateKey(engine::RegRoot, const std::string&) override { return {true, {}}; }
  engine::RegRead<bool> KeyState(engine::RegRoot, const std::string&) override {
    return engine::RegRead<bool>::Missing();
  }
  engine::RegRead<std::vector<std::string>> SubkeyNames(engine::RegRoot, const std::string&) override {
    return engine::RegRead<std::vector<std::string>>::Of({});
  }
  engine::RegRead<std::string> ReadString(engine::RegRoot, const std::string&, const std::string&) override {
    return engine::RegRead<std::string>::Missing();
  }
  engine::Done DeleteKeyTree(engine::RegRoot, const std::string&) override { return {false, "access denied"}; }
};

class EngineOnWindows : public testing::Test {
 protected:
  engine::Ports Ports() { return {registry_, files_, processes_, launcher_, clock_, account_, progress_}; }

  NothingRegistered registry_;
  win32::FileSystem files_;
  win32::Processes processes_;
  win32::Launcher launcher_;
  win32::Clock clock_;
  win32::Account account_;
  RecordingProgress progress_;
  engine::TUninstallEngine engine_{Ports()};
};

TEST_F(EngineOnWindows, TerminatesEveryInstanceOfAProductFileWhateverItsAsciiLetterCase) {
  ScratchFolder folder("vorix-engine-processes");
  const std::string program = folder / (kProduct + "Agent.exe");
  CopyProbe(program);
  Child first("\"" + program + "\"");
  Child second("\"" + program + "\" -second");
  ASSERT_TRUE(first.Started() && second.Started());
  // Let both reach their program's code, as a product's running service has.
  ASSERT_TRUE(WaitUntil([&] { return first.ShowsAsRunning() && second.ShowsAsRunning(); }, 60000));

  engine::TRunningPrograms programs(processes_, clock_, [](const std::string&) {});
  programs.TerminateProcessesOf(folder / (kProduct + "aGENT.EXE"));
  EXPECT_TRUE(first.HasEnded());
  EXPECT_TRUE(second.HasEnded());
  EXPECT_EQ(first.ExitCode(), 0u);
  EXPECT_EQ(files_.RemoveFile(folder.Path() + "\\", program), engine::RemoveResult::Removed);
}

TEST_F(EngineOnWindows, CommandScriptsNameChineseFilesInAFormTheConsoleCanShow) {
  ScratchFolder folder("vorix-script-path-" + kProduct + kSei);
  ScratchFolder plainFolder("vorix-script-path-plain");
  const std::string chinese = folder / (kProduct + ".exe");
  const std::string plain = plainFolder / "plain.exe";
  WriteBytes(chinese, "x");
  WriteBytes(plain, "x");
  EXPECT_EQ(files_.PathForCommandScript(plain), plain);
  const std::string named = files_.PathForCommandScript(chinese);
  if (GetOEMCP() == 936) {
    EXPECT_EQ(named, chinese);
  } else {
    for (char c : named) EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << named;
    wchar_t longForm[MAX_PATH];
    ASSERT_NE(GetLongPathNameW(Cp936ToWide(named).c_str(), longForm, MAX_PATH), 0u) << named;
    EXPECT_EQ(text936::WideToCp936(longForm), chinese);
  }
}

// The folder of the uninstaller and its description file: plain, and Chinese.
class SelfRemoval : public EngineOnWindows, public testing::WithParamInterface<std::string> {};

TEST_P(SelfRemoval, TheBatchDeletesTheProgramOnceItHasEnded) {
  // cmd.exe reads a batch file in the console's code page, the OEM one: where
  // that is not 936, the Chinese case names its files in their short form.
  // "%" in the names: unless the batch doubles it, cmd.exe would expand
  // %VORIXDECOY% and delete the decoys instead.
  ScopedEnvironment decoy(L"VORIXDECOY", L"decoy");
  ScratchFolder folder("vorix-selfremoval-" + GetParam());
  // The long case: a description in a folder whose path alone passes
  // MAX_PATH, which the command interpreter's del takes only in another form.
  // (No program starts from such a folder.)
  std::string place = folder.Path();
  if (GetParam() == "long")
    for (int i = 0; i < 5; ++i) MakeFolder(place += "\\" + std::string(50, 'd'));
  const std::string program = folder / "unstall %VORIXDECOY%.exe";
  const std::string description = place + "\\product %VORIXDECOY%.desc";
  const std::string decoys[] = {folder / "unstall decoy.exe", place + "\\product decoy.desc"};
  CopyProbe(program);
  WriteBytes(description, engine::PackDescription("<?xml version=\"1.0\" encoding=\"GB2312\"?><Install><PrdInfo>"
                                                  "<PrdNm>Ledger</PrdNm><PrdCode>{L}</PrdCode>"
                                                  "</PrdInfo>" + kEmptyDescriptionSections + "</Install>"));
  for (const std::string& d : decoys) WriteBytes(d, "decoy");
  // A current directory named with "%VORIXDECOY%": had its path stood on
  // cmd.exe's command line, the batch planted where that name expands to
  // would have run instead.
  std::optional<ScratchFolder> planted;
  if (GetParam().find("%VORIXDECOY%") != std::string::npos) {
    planted.emplace("vorix-selfremoval-decoy");
    WriteBytes(*planted / engine::kBatchFileName, "@echo off\r\necho planted> \"" + *planted / "ran.txt" + "\"\r\n");
  }

  // The running program; its engine holds the description file open without sharing.
  Child uninstaller("\"" + program + "\" \"" + description + "\"");
  ASSERT_TRUE(uninstaller.Started());
  auto engine = std::make_unique<engine::TUninstallEngine>(Ports());
  ASSERT_TRUE(engine->LoadDescriptionFile(description));
  progress_.closed = engine->Run() == engine::RunResult::Ended;
  ASSERT_TRUE(progress_.closed) << "nothing registered: the run closes the window at once";
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(Cp936ToWide(folder.Path()).c_str()));
  bool started = engine->FormClose(description, program);
  SetCurrentDirectoryW(previous);
  ASSERT_TRUE(started);
  const std::string batch = folder / engine::kBatchFileName;
  EXPECT_EQ(ReadBytes(batch), engine::SelfRemovalBatch(files_.PathForCommandScript(program),
                                                       files_.PathForCommandScript(description),
                                                       files_.PathForCommandScript(files_.SystemDirectory())));

  Sleep(1500);
  EXPECT_TRUE(Exists(program)) << "deleted while running";
  EXPECT_TRUE(Exists(description));

  // An ending program lets go of its open files before its program file.
  engine.reset();
  processes_.Terminate({uninstaller.Id()}, 5000);
  EXPECT_TRUE(WaitUntil([&] { return !Exists(program) && !Exists(description) && !Exists(batch); }, 30000))
      << "program " << Exists(program) << ", description " << Exists(description) << ", batch " << Exists(batch);
  for (const std::string& d : decoys) EXPECT_TRUE(Exists(d)) << d;
  if (planted) {
    EXPECT_FALSE(Exists(*planted / "ran.txt")) << "a planted batch ran";
  }
}

// Plain, Chinese, and current directories that cmd.exe would expand: with
// "%WINDIR%" the batch used never to run, "!" would go with delayed expansion;
// and a description whose path passes MAX_PATH.
const char* const kFolderKinds[] = {"Plain", "Chinese", "PercentAndBang", "PlantedBatch", "LongerThanMaxPath"};
INSTANTIATE_TEST_SUITE_P(Names, SelfRemoval,
                         testing::Values(std::string("plain"), kProduct + kSei, std::string("cwd %WINDIR% x!y!"),
                                         std::string("%VORIXDECOY%"), std::string("long")),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return std::string(kFolderKinds[info.index]);
                         });

}  // namespace
