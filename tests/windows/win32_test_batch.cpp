// The self-removal batch, run by the system's cmd.exe, on a program file that
// can never be deleted: it must pause between tries and end by itself, after
// about two minutes of pauses. The test sees those pauses without sitting
// through them: the batch is written for a system folder whose ping.exe is the
// probe, which records every pause it is asked for and returns at once; the
// system's own ping then shows that such a pause is real.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "engine/BatchFile.h"
#include "engine/win32/Win32Files.h"
#include "engine/win32/Win32Launcher.h"
#include "platform/text/Wide.h"
#include "tests/windows/win32_test_support.h"

using text936::Cp936ToWide;
using namespace testsupport;

namespace {

// The batch's line that pauses: the one that runs ping, without its CR.
std::string PauseLine(const std::string& batch) {
  std::istringstream lines(batch);
  for (std::string line; std::getline(lines, line);)
    if (line.find("ping.exe") != std::string::npos) return line.substr(0, line.find('\r'));
  return {};
}

// The arguments a command line gives ping: what follows the program, up to a
// redirection, without the blanks around it.
std::wstring PingArguments(const std::wstring& commandLine) {
  const size_t program = commandLine.find(L"ping.exe\"");
  if (program == std::wstring::npos) return commandLine;
  std::wstring arguments = commandLine.substr(program + 9, commandLine.find(L'>') - program - 9);
  const size_t first = arguments.find_first_not_of(L" \r\n");
  if (first == std::wstring::npos) return {};
  return arguments.substr(first, arguments.find_last_not_of(L" \r\n") - first + 1);
}

TEST(SelfRemovalBatch, GivesUpOnAReadOnlyProgramFileAfterAboutTwoMinutesOfPauses) {
  ScratchFolder folder("vorix-batch-readonly");
  const std::string program = folder / "uninst.exe";
  const std::string description = folder / "product.desc";
  const std::string batch = folder / engine::kBatchFileName;
  const std::string pauses = folder / "pauses.txt";
  WriteBytes(program, "program");
  WriteBytes(description, "description");
  ASSERT_TRUE(SetFileAttributesW(Cp936ToWide(program).c_str(), FILE_ATTRIBUTE_READONLY));
  MakeFolder(folder / "system");
  CopyProbe(folder / "system\\ping.exe");
  ScopedEnvironment report(L"PROBE_REPORT", Cp936ToWide(pauses));
  ScopedEnvironment atOnce(L"PROBE_SLEEP_MS", L"0");

  win32::FileSystem files;
  win32::Launcher launcher;
  const std::string system = files.SystemDirectory();
  files.WriteNewTextFile(batch, engine::SelfRemovalBatch(program, description, folder / "system"));
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(Cp936ToWide(folder.Path()).c_str()));
  const engine::Done started = launcher.Launch(engine::BatchCommandLine(system), engine::ShowMode::Hide);
  SetCurrentDirectoryW(previous);
  ASSERT_TRUE(started) << started.reason;

  EXPECT_TRUE(WaitUntil([&] { return !Exists(description); }, 20000)) << "the first pass deletes what it can";
  ASSERT_TRUE(WaitUntil([&] { return !Exists(batch); }, 120000)) << "the batch never ended";
  EXPECT_TRUE(Exists(program));
  SetFileAttributesW(Cp936ToWide(program).c_str(), FILE_ATTRIBUTE_NORMAL);

  const auto asked = ReadProbeReports(pauses);
  ASSERT_FALSE(asked.empty()) << "no pause between tries";
  const std::string pauseLine = PauseLine(engine::SelfRemovalBatch(program, description, system));
  const std::wstring arguments = PingArguments(Cp936ToWide(pauseLine));
  for (const ProbeReport& pause : asked)
    ASSERT_EQ(PingArguments(pause.commandLine), arguments) << "another pause than the shipped one";
  // ping sends its echo requests a second apart: "-n N" pauses N - 1 seconds.
  const size_t count = arguments.find(L"-n ");
  ASSERT_NE(count, std::wstring::npos) << pauseLine;
  const int seconds = static_cast<int>(asked.size()) * (std::stoi(arguments.substr(count + 3)) - 1);
  // 120 tries without a pause would be over in a few seconds.
  EXPECT_GE(seconds, 60) << asked.size() << " pauses";
  EXPECT_LE(seconds, 240) << asked.size() << " pauses";
  std::printf("the batch gave up after %zu pauses, %d s\n", asked.size(), seconds);
}

}  // namespace
