// The application manifest of uninst.exe as the system reads it: an
// activation context made from the program's manifest resource, asked what
// the loader and the elevation prompt would ask. Under Wine the execution
// level changes nothing when the program runs, so it is checked here.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/text/Wide.h"

namespace {

class ProgramManifest : public testing::Test {
 protected:
  void SetUp() override {
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = program_.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);  // the manifest a program starts with
    context_ = CreateActCtxW(&request);
    ASSERT_NE(context_, INVALID_HANDLE_VALUE) << "no usable manifest, error " << GetLastError();
  }
  void TearDown() override {
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
  }

  std::wstring Setting(const wchar_t* nameSpace, const wchar_t* name) const {
    wchar_t value[64] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context_, nameSpace, name, value, std::size(value), &written)) return L"(none)";
    return value;
  }

  const std::wstring program_ = text936::Cp936ToWide(UNINST_EXE);
  HANDLE context_ = INVALID_HANDLE_VALUE;
};

TEST_F(ProgramManifest, AsksForAdministratorRights) {
  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
  ASSERT_TRUE(QueryActCtxW(0, context_, nullptr, RunlevelInformationInActivationContext, &level, sizeof level,
                           nullptr));
  EXPECT_EQ(level.RunLevel, ACTCTX_RUN_LEVEL_REQUIRE_ADMIN);
  EXPECT_EQ(level.UiAccess, 0u);
}

// The dependency as the system resolved it, and the copy of comctl32 that a
// load in the context gets: the one of that side-by-side assembly, not the
// version 5 controls of the system directory.
TEST_F(ProgramManifest, BringsTheCommonControlsOfVersion6) {
  DWORD index = 2;  // 1 is the program's own assembly
  SIZE_T size = 0;
  QueryActCtxW(0, context_, &index, AssemblyDetailedInformationInActivationContext, nullptr, 0, &size);
  std::vector<char> buffer(size);
  ASSERT_TRUE(QueryActCtxW(0, context_, &index, AssemblyDetailedInformationInActivationContext, buffer.data(), size,
                           nullptr));
  const auto* assembly = reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer.data());
  const std::wstring identity(assembly->lpAssemblyEncodedAssemblyIdentity,
                              assembly->ulEncodedAssemblyIdentityLength / sizeof(wchar_t));
  EXPECT_NE(identity.find(L"Microsoft.Windows.Common-Controls"), std::wstring::npos) << identity;
  EXPECT_NE(identity.find(L"version=\"6."), std::wstring::npos) << identity;
  ASSERT_NE(assembly->lpAssemblyDirectoryName, nullptr);
  const std::wstring folder(assembly->lpAssemblyDirectoryName,
                            assembly->ulAssemblyDirectoryNameLength / sizeof(wchar_t));

  ULONG_PTR cookie = 0;
  ASSERT_TRUE(ActivateActCtx(context_, &cookie));
  HMODULE controls = LoadLibraryW(L"comctl32.dll");
  DeactivateActCtx(0, cookie);
  ASSERT_NE(controls, nullptr);
  wchar_t path[MAX_PATH];
  const std::wstring loaded(path, GetModuleFileNameW(controls, path, MAX_PATH));
  FreeLibrary(controls);
  EXPECT_NE(text936::WideToCp936(loaded).find(text936::WideToCp936(L"\\" + folder + L"\\")), std::string::npos)
      << text936::WideToCp936(loaded) << " is not in " << text936::WideToCp936(folder);
}

// Per monitor, version 2 first; each older Windows falls back to what it
// knows: PerMonitor (Windows 10 1607), then dpiAware's "true/pm" (per monitor
// on Windows 8.1, aware of the system's scale on Windows 7 and 8).
TEST_F(ProgramManifest, IsAwareOfEachMonitorsScale) {
  EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
            L"PerMonitorV2, PerMonitor");
  EXPECT_EQ(Setting(nullptr, L"dpiAware"), L"true/pm");
}

// The compatibility elements' layout grew over the Windows versions; each
// supported system's identifier is looked for in what the context returns.
TEST_F(ProgramManifest, NamesWindows7To11AsSupported) {
  SIZE_T size = 0;
  QueryActCtxW(0, context_, nullptr, CompatibilityInformationInActivationContext, nullptr, 0, &size);
  std::string bytes(size, '\0');
  ASSERT_TRUE(QueryActCtxW(0, context_, nullptr, CompatibilityInformationInActivationContext, bytes.data(), size,
                           nullptr));
  const GUID kSupported[] = {
      {0x35138b9a, 0x5d96, 0x4fbd, {0x8e, 0x2d, 0xa2, 0x44, 0x02, 0x25, 0xf9, 0x3a}},  // Windows 7
      {0x4a2f28e3, 0x53b9, 0x4441, {0xba, 0x9c, 0xd6, 0x9d, 0x4a, 0x4a, 0x6e, 0x38}},  // Windows 8
      {0x1f676c76, 0x80e1, 0x4239, {0x95, 0xbb, 0x83, 0xd0, 0xf6, 0xd0, 0xda, 0x78}},  // Windows 8.1
      {0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}},  // Windows 10 and 11
  };
  for (const GUID& id : kSupported) {
    const std::string wanted(reinterpret_cast<const char*>(&id), sizeof id);
    EXPECT_NE(bytes.find(wanted), std::string::npos) << std::hex << id.Data1;
  }
}

}  // namespace
