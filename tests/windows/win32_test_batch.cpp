// The self-removal batch, run by the system's cmd.exe, on a program file that
// can never be deleted: it must pause between tries and end by itself. Takes
// about two minutes, so it has a program of its own and runs in one prefix.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>

#include "engine/BatchFile.h"
#include "engine/win32/Win32Files.h"
#include "engine/win32/Win32Launcher.h"
#include "platform/text/Wide.h"
#include "tests/windows/win32_test_support.h"

using text936::Cp936ToWide;
using namespace testsupport;

namespace {

TEST(SelfRemovalBatch, GivesUpOnAReadOnlyProgramFileAfterAboutTwoMinutes) {
  ScratchFolder folder("vorix-batch-readonly");
  const std::string program = folder / "uninst.exe";
  const std::string description = folder / "product.desc";
  const std::string batch = folder / engine::kBatchFileName;
  WriteBytes(program, "program");
  WriteBytes(description, "description");
  ASSERT_TRUE(SetFileAttributesW(Cp936ToWide(program).c_str(), FILE_ATTRIBUTE_READONLY));

  win32::FileSystem files;
  win32::Launcher launcher;
  const std::string system = files.SystemDirectory();
  files.WriteNewTextFile(batch, engine::SelfRemovalBatch(program, description, system));
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(Cp936ToWide(folder.Path()).c_str()));
  const ULONGLONG start = GetTickCount64();
  const bool started = launcher.Launch(engine::BatchCommandLine(system), engine::ShowMode::Hide);
  SetCurrentDirectoryW(previous);
  ASSERT_TRUE(started);

  EXPECT_TRUE(WaitUntil([&] { return !Exists(description); }, 20000)) << "the first pass deletes what it can";
  // 120 tries without a pause would be over in a few seconds.
  EXPECT_TRUE(WaitUntil([&] { return !Exists(batch); }, 240000)) << "still trying after four minutes";
  const double seconds = (GetTickCount64() - start) / 1000.0;
  EXPECT_GE(seconds, 60.0) << "no pause between tries";
  EXPECT_TRUE(Exists(program));
  std::printf("the batch gave up after %.1f s\n", seconds);
  SetFileAttributesW(Cp936ToWide(program).c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
