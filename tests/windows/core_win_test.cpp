// The portable core on real Windows: conversions at the W API, and desctool
// packing and dumping description files whose paths are Chinese, whatever the
// system code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "DescriptionFile.h"
#include "Wide.h"

namespace {

// 安装 (install), 誠 (trail byte 5C)
const std::string kInstall = "\xB0\xB2\xD7\xB0";
const std::string kSei = "\xD5\x5C";

// The test runs once per system code page; make sure the prefix really has it,
// or the runs would prove nothing about locale independence.
TEST(Environment, SystemCodePageIsTheOneThisRunWasStartedFor) {
  const char* lang = std::getenv("LANG");
  ASSERT_NE(lang, nullptr);
  UINT expected = std::string(lang).rfind("zh_CN", 0) == 0 ? 936 : 1252;
  EXPECT_EQ(GetACP(), expected) << "LANG=" << lang;
}

TEST(WideText, RoundTripsCodePage936WhateverTheSystemCodePage) {
  const std::string text = kInstall + "\\" + kSei + " a.exe";
  std::wstring wide = text936::Cp936ToWide(text);
  EXPECT_EQ(wide, L"\u5B89\u88C5\\\u8AA0 a.exe");
  EXPECT_EQ(text936::WideToCp936(wide), text);
}

TEST(WideText, NeverThrowsOnWhatComesFromOutside) {
  EXPECT_NO_THROW(text936::Cp936ToWide("\xD6"));
  EXPECT_EQ(text936::WideToCp936(L"x\u0E01y"), "x?y");  // Thai has no GBK form
  // No best fit: the full-width reverse solidus must not become a path separator.
  EXPECT_EQ(text936::WideToCp936(L"\uFF3C").find('\\'), std::string::npos);
}

std::wstring TempFolder() {
  wchar_t buf[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, buf);
  return std::wstring(buf, n);
}

struct ToolRun {
  DWORD exitCode;
  std::string out;
};

// Runs desctool with the arguments (code page 936) and collects its standard output.
ToolRun RunDescTool(const std::string& arguments) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = writeEnd;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION pi{};
  std::wstring commandLine = L"\"" + text936::Cp936ToWide(DESCTOOL_EXE) + L"\" " + text936::Cp936ToWide(arguments);
  BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  CloseHandle(writeEnd);
  ToolRun run{~0u, ""};
  if (!started) {
    CloseHandle(readEnd);
    ADD_FAILURE() << "cannot start desctool";
    return run;
  }
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n > 0) run.out.append(buf, n);
  WaitForSingleObject(pi.hProcess, INFINITE);
  GetExitCodeProcess(pi.hProcess, &run.exitCode);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  CloseHandle(readEnd);
  return run;
}

void WriteFileW(const std::wstring& path, const std::string& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);
  ASSERT_EQ(written, bytes.size());
}

std::string ReadFileW(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes(GetFileSize(h, nullptr), '\0');
  DWORD n = 0;
  ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(h);
  bytes.resize(n);
  return bytes;
}

class DescToolRoundTrip : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = TempFolder() + text936::Cp936ToWide(kInstall + kSei + "-desctool");
    CreateDirectoryW(folder_.c_str(), nullptr);
  }
  void TearDown() override {
    for (const wchar_t* name : {L"\\image.bin", L"\\d.xml", L"\\d.desc"}) DeleteFileW((folder_ + name).c_str());
    RemoveDirectoryW(folder_.c_str());
  }
  std::string Path(const wchar_t* name) { return text936::WideToCp936(folder_ + name); }
  std::wstring folder_;
};

TEST_F(DescToolRoundTrip, PackThenDumpGivesTheDocumentBack) {
  // <安装><PrdInfo><PrdNm>誠</PrdNm><PrdCode>{c}</PrdCode></PrdInfo></安装>
  const std::string xml = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<" + kInstall + "><PrdInfo><PrdNm>" + kSei +
                          "</PrdNm><PrdCode>{c}</PrdCode></PrdInfo></" + kInstall + ">\r\n";
  WriteFileW(folder_ + L"\\d.xml", xml);
  WriteFileW(folder_ + L"\\image.bin", "MZ not really a program");

  ToolRun pack = RunDescTool("pack \"" + Path(L"\\d.xml") + "\" \"" + Path(L"\\d.desc") + "\" --image \"" +
                         Path(L"\\image.bin") + "\"");
  ASSERT_EQ(pack.exitCode, 0u) << pack.out;
  std::string packed = ReadFileW(folder_ + L"\\d.desc");
  EXPECT_EQ(packed.substr(0, 23), "MZ not really a program");
  EXPECT_EQ(engine::InflateDescription(packed), xml);

  ToolRun dump = RunDescTool("dump \"" + Path(L"\\d.desc") + "\"");
  EXPECT_EQ(dump.exitCode, 0u);
  EXPECT_EQ(dump.out, xml);  // byte for byte: no line-end translation

  ToolRun utf8 = RunDescTool("dump \"" + Path(L"\\d.desc") + "\" --utf8");
  EXPECT_NE(utf8.out.find("encoding=\"UTF-8\""), std::string::npos) << utf8.out;
  EXPECT_NE(utf8.out.find("<\xE5\xAE\x89\xE8\xA3\x85><PrdInfo><PrdNm>\xE8\xAA\xA0</PrdNm>"), std::string::npos);

  ToolRun info = RunDescTool("info \"" + Path(L"\\d.desc") + "\"");
  EXPECT_EQ(info.exitCode, 0u);
  EXPECT_NE(info.out.find("name:      " + kSei), std::string::npos) << info.out;
}

TEST_F(DescToolRoundTrip, ErrorsGoToStandardErrorWithNonZeroExit) {
  WriteFileW(folder_ + L"\\d.desc", "no trailer here");
  ToolRun dump = RunDescTool("dump \"" + Path(L"\\d.desc") + "\"");
  EXPECT_NE(dump.exitCode, 0u);
  EXPECT_NE(dump.out.find("desctool: "), std::string::npos) << dump.out;
  EXPECT_NE(RunDescTool("frobnicate").exitCode, 0u);
}

}  // namespace
