// The version resource of uninst.exe as the system reads it (Explorer's
// Details tab, inventories, publisher rules): the version of the project's
// CMakeLists.txt, in numbers and in text, and the program's names.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/text/Wide.h"

namespace {

class VersionResource : public testing::Test {
 protected:
  // A fatal assertion here ends the set-up and gtest then skips the test body, so no test queries
  // an empty buffer.
  void SetUp() override {
    const std::wstring program = text936::Cp936ToWide(UNINST_EXE);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_NE(size, 0u) << "no version resource, error " << GetLastError();
    info_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info_.data()));
  }

  // A string of the one translation the resource lists; "(none)" when missing.
  std::wstring String(const std::wstring& name) {
    // The Translation value is an array of such pairs, and only the first is used.
    struct Translation {
      WORD language, codePage;
    }* translations = nullptr;
    UINT length = 0;
    // The length comes back in bytes. Less than one pair means there is nothing to read, so the
    // pointer is not followed.
    if (!VerQueryValueW(info_.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(Translation))
      return L"(no translation)";
    wchar_t block[64];
    // The strings lie under a block named by language and code page in four hex digits each:
    // 0x0409 and 0x04B0 give "\StringFileInfo\040904b0\".
    swprintf(block, std::size(block), L"\\StringFileInfo\\%04x%04x\\", translations->language, translations->codePage);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(info_.data(), (block + name).c_str(), reinterpret_cast<void**>(&value), &length) ||
        length == 0)
      return L"(none)";
    return value;
  }

  // VerQueryValueW returns pointers into this block, so it must stay alive and unresized while a
  // test reads through them.
  std::vector<char> info_;
};

TEST_F(VersionResource, NumbersAreTheProjectVersion) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(info_.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // MAKELONG takes the low word first. Version 2.5.7 gives ms 0x00020005 and ls 0x00070000, which
  // reads as 2.5.7.0.
  const DWORD ms = MAKELONG(PROJECT_VERSION_MINOR, PROJECT_VERSION_MAJOR), ls = MAKELONG(0, PROJECT_VERSION_PATCH);
  EXPECT_EQ(fixed->dwFileVersionMS, ms);
  EXPECT_EQ(fixed->dwFileVersionLS, ls);
  EXPECT_EQ(fixed->dwProductVersionMS, ms);
  EXPECT_EQ(fixed->dwProductVersionLS, ls);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  // Only the bits set in the mask are valid, so the others are cleared before the comparison.
  EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "debug, pre-release, patched or private build";
}

TEST_F(VersionResource, StringsNameTheProgramAndItsVersion) {
  const std::wstring version = text936::Cp936ToWide(PROJECT_VERSION);
  const struct {
    const wchar_t* name;
    std::wstring value;
  } cases[] = {
      {L"FileVersion", version},
      {L"ProductVersion", version},
      {L"OriginalFilename", L"uninst.exe"},
      {L"InternalName", L"uninst"},
      {L"FileDescription", L"Vorix product uninstaller"},
      {L"ProductName", L"Vorix product uninstaller"},
  };
  for (const auto& c : cases) EXPECT_EQ(String(c.name), c.value) << c.name;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  // "(none)" gives npos and fails.
  EXPECT_EQ(String(L"LegalCopyright").rfind(L"Copyright ", 0), 0u) << String(L"LegalCopyright");
}

}  // namespace
