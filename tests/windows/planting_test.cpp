// DLLs planted where a product could leave them: beside uninst.exe and in its
// current directory, a marker DLL under the name of every DLL the program
// loads. The marker leaves a file beside itself when a process loads it. The
// program runs on a registered product's description, once with its window
// shown and closed, once with "-F"; no marker file may appear, and the program
// must do its work, which shows that the loader took the system's DLLs.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/DescriptionFile.h"
#include "engine/RunOutcome.h"
#include "engine/UninstallEngine.h"
#include "platform/text/Text936.h"
#include "platform/text/Wide.h"
#include "tests/windows/win32_test_support.h"

using text936::Cp936ToWide;
using text936::WideToCp936;
using namespace testsupport;

namespace {

// Every DLL the program loads: ntdll, kernel32 and the KnownDLLs it imports,
// what the system loads with them, the common controls it delay-loads and
// what they load (the theme library), what it loads by name (the rich edit
// of the message box), and the DLLs it used to load: PSAPI for the process
// list, and the shell DLLs that splitting the command line pulled in.
const char* const kPlanted[] = {
    "ntdll",    "kernel32", "kernelbase", "user32",  "win32u", "gdi32",   "advapi32", "sechost",
    "msvcrt",   "ucrtbase", "imm32",      "version", "zlib1",  "comctl32", "uxtheme", "psapi",
    "riched20", "usp10",    "shell32",    "shlwapi", "shcore", "ole32",   "combase",  "rpcrt4", "oleaut32"};

bool IsPlanted(std::string name) {
  name = text936::AsciiUpper(name);
  return std::any_of(std::begin(kPlanted), std::end(kPlanted),
                     [&](const char* p) { return text936::AsciiUpper(std::string(p) + ".dll") == name; });
}

const std::string kCode = "{9D1E0C2B-0000-4000-8000-00000000D11A}";

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The DLLs loaded in a running process, by file name.
std::vector<std::string> LoadedDlls(DWORD process) {
  std::vector<std::string> names;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, process);
  if (snapshot == INVALID_HANDLE_VALUE) return names;
  MODULEENTRY32W module{};
  module.dwSize = sizeof module;
  for (BOOL more = Module32FirstW(snapshot, &module); more; more = Module32NextW(snapshot, &module)) {
    const std::string name = WideToCp936(module.szModule);
    if (name.size() > 4 && text936::AsciiUpper(name.substr(name.size() - 4)) == ".DLL") names.push_back(name);
  }
  CloseHandle(snapshot);
  return names;
}

class PlantedDlls : public testing::Test {
 protected:
  void SetUp() override {
    for (const std::string& folder : {app_, current_, install_}) MakeFolder(folder);
    for (const std::string& folder : {app_, current_})
      for (const char* name : kPlanted)
        ASSERT_TRUE(CopyFileW(Cp936ToWide(MARKER_DLL).c_str(), Cp936ToWide(folder + "\\" + name + ".dll").c_str(),
                              FALSE))
            << name;
    ASSERT_TRUE(CopyFileW(Cp936ToWide(UNINST_EXE).c_str(), Cp936ToWide(program_).c_str(), FALSE));
    WriteBytes(productFile_, "product file");

    const std::string installRoot = "\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0";  // 安装文件夹
    const std::string systemRoot = "\xCF\xB5\xCD\xB3\xCE\xC4\xBC\xFE\xBC\xD0";   // 系统文件夹
    const std::string startRoot = "\xBF\xAA\xCA\xBC\xB2\xCB\xB5\xA5";             // 开始菜单
    WriteBytes(description_, engine::PackDescription(
                                 "<?xml version=\"1.0\" encoding=\"GB2312\"?><Install><PrdInfo><PrdNm>Planted</PrdNm>"
                                 "<PrdCode>" + kCode + "</PrdCode></PrdInfo><PrdFold><FoldList><" + installRoot +
                                 " Tag=\"1\"/><" + systemRoot + " Tag=\"9\"/></FoldList><FileList><Rec Type=\"1\" "
                                 "FileName=\"X:\\tool.dat\" NewName=\"tool\"/></FileList></PrdFold><StartFold>"
                                 "<FoldList><" + startRoot + "/></FoldList><FileList/></StartFold><Desktop/>"
                                 "<UnInstallOper/></Install>"));
    const std::wstring dir = Cp936ToWide(install_);
    ASSERT_EQ(RegSetKeyValueW(HKEY_LOCAL_MACHINE, ProductKey().c_str(), L"Dir", REG_SZ, dir.c_str(),
                              static_cast<DWORD>((dir.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
  }

  void TearDown() override { RegDeleteTreeW(HKEY_LOCAL_MACHINE, ProductKey().c_str()); }

  static std::wstring ProductKey() { return Cp936ToWide(engine::kInstalledProductsKey + kCode); }

  // The marker files of the planted DLLs that a process loaded.
  std::vector<std::string> Markers() const {
    std::vector<std::string> found;
    for (const std::string& folder : {app_, current_}) {
      WIN32_FIND_DATAW entry;
      HANDLE search = FindFirstFileW(Cp936ToWide(folder + "\\*.loaded").c_str(), &entry);
      if (search == INVALID_HANDLE_VALUE) continue;
      do found.push_back(folder + "\\" + WideToCp936(entry.cFileName));
      while (FindNextFileW(search, &entry));
      FindClose(search);
    }
    return found;
  }

  ScratchFolder root_{"vorix-planted"};
  const std::string app_ = root_ / "app";
  const std::string current_ = root_ / "current";
  const std::string install_ = root_ / "product\\";
  const std::string program_ = app_ + "\\uninst.exe";
  const std::string description_ = app_ + "\\planted.desc";
  const std::string productFile_ = install_ + "tool.dat";
};

TEST_F(PlantedDlls, NoneLoadsWhileTheWindowIsShownAndClosed) {
  Child uninst(Quoted(program_) + " " + Quoted(description_), current_);
  ASSERT_TRUE(uninst.Started());
  HWND window = nullptr;
  ASSERT_TRUE(WaitUntil([&] { return (window = ShownWindowOf(uninst.Id())) != nullptr; }, 30000))
      << "no wizard window; markers: " << testing::PrintToString(Markers());

  // The planted names cover what the program has loaded by now.
  const std::vector<std::string> loaded = LoadedDlls(uninst.Id());
  EXPECT_FALSE(loaded.empty());
  for (const std::string& name : loaded) EXPECT_TRUE(IsPlanted(name)) << name << " is loaded but not planted";

  PostMessageW(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(uninst.HasEnded(20000));
  EXPECT_EQ(uninst.ExitCode(), static_cast<DWORD>(engine::kExitUserExit)) << "closed before the run";
  EXPECT_TRUE(Exists(productFile_));
  EXPECT_EQ(Markers(), std::vector<std::string>{});
}

TEST_F(PlantedDlls, NoneLoadsInARunWithDashF) {
  Child uninst(Quoted(program_) + " " + Quoted(description_) + " -F", current_);
  ASSERT_TRUE(uninst.Started());
  ASSERT_TRUE(uninst.HasEnded(60000)) << "the window did not close after the run; markers: "
                                      << testing::PrintToString(Markers());
  EXPECT_EQ(uninst.ExitCode(), 0u);
  // Removing the file took the process list first.
  EXPECT_FALSE(Exists(productFile_));
  // The self-removal batch, run in the current directory, deletes the program once it has ended.
  EXPECT_TRUE(WaitUntil([&] { return !Exists(program_); }, 15000));
  EXPECT_EQ(Markers(), std::vector<std::string>{});
}

}  // namespace
