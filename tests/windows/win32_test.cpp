// The Win32 adapters against the real registry, file system and processes.
// Run in a prefix whose system code page is 936 and in one with 1252: the
// Chinese names must come out the same in both.
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <optional>
#include <set>

#include "engine/UninstallCommand.h"
#include "engine/win32/Win32Account.h"
#include "engine/win32/Win32Files.h"
#include "engine/win32/Win32Launcher.h"
#include "engine/win32/Win32Processes.h"
#include "engine/win32/Win32Registry.h"
#include "platform/win32/GrowingBuffer.h"
#include "platform/win32/Win32Error.h"
#include "platform/text/Text936.h"
#include "platform/text/Wide.h"
#include "tests/windows/win32_test_support.h"

using engine::RegRoot;
using engine::RemoveResult;
using text936::Cp936ToWide;
using text936::WideToCp936;
using namespace testsupport;

namespace {

// ---------------------------------------------------------------------------
// Growing buffers

// A W call that writes `text` into the caller's buffer the way one of the two
// kinds of such calls does when the buffer is too small.
enum class WhenCut { NeedsSize, CutsText };

// Plays the system call for GrowingWide. The comparison is strict because the terminator needs a
// place too: 259 characters fit a buffer of 260, 260 do not. In that second case NeedsSize answers
// 261, the terminator included, while CutsText fills all 260 places, writes no terminator and
// answers 260. The caller must take an answer equal to the buffer size as "cut", never as a whole
// text.
std::wstring Fill(const std::wstring& text, WhenCut kind) {
  return win32::GrowingWide([&](wchar_t* buffer, DWORD size) -> DWORD {
    if (text.size() < size) {
      text.copy(buffer, text.size());
      buffer[text.size()] = L'\0';
      return static_cast<DWORD>(text.size());
    }
    if (kind == WhenCut::NeedsSize) return static_cast<DWORD>(text.size() + 1);
    text.copy(buffer, size);  // cut, as GetModuleFileNameW cuts it
    return size;
  });
}

TEST(GrowingBuffer, EveryLengthComesBackWholeFromBothKindsOfCalls) {
  // The lengths stand around MAX_PATH (260), where a fixed buffer would just hold or just miss the
  // text and its terminator. With its terminator, 32766 reaches 32767, the longest path Windows
  // takes.
  for (size_t length : {size_t{1}, size_t{258}, size_t{259}, size_t{260}, size_t{261}, size_t{1000}, size_t{32766}}) {
    const std::wstring text(length, L'x');
    EXPECT_EQ(Fill(text, WhenCut::NeedsSize), text) << length;
    EXPECT_EQ(Fill(text, WhenCut::CutsText), text) << length;
  }
  // Growth has an end: a text beyond the limit comes back empty, not cut, so that no caller works
  // with half a path.
  EXPECT_EQ(Fill(std::wstring(40000, L'x'), WhenCut::CutsText), L"") << "longer than any path";
  EXPECT_EQ(win32::GrowingWide([](wchar_t*, DWORD) -> DWORD { return 0; }), L"") << "a failed call";
}

// ---------------------------------------------------------------------------
// Account

// Wine runs every program as an ordinary administrator: never LocalSystem.
// The SID test itself is the system's, for LocalSystem's SID and another.
TEST(AccountAdapter, LocalSystemIsToldByTheWellKnownSid) {
  win32::Account account;
  EXPECT_FALSE(account.IsLocalSystem());
  // The second SID differs from LocalSystem's in its last number only, so a test of the authority
  // part alone would not pass. The third has the form of an ordinary user account.
  for (const auto& [text, system] : {std::pair{L"S-1-5-18", true}, std::pair{L"S-1-5-19", false},
                                     std::pair{L"S-1-5-21-1-2-3-1001", false}}) {
    // ConvertStringSidToSidW allocates the SID and the caller owns it, hence the LocalFree after
    // each round.
    PSID sid = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(text, &sid));
    EXPECT_EQ(win32::IsLocalSystemSid(sid), system) << WideToCp936(text);
    LocalFree(sid);
  }
}

TEST(AccountAdapter, ExpandsTheEnvironmentAsTheSystemExpandsARegistryValue) {
  ScopedEnvironment folder(L"VORIX_FOLDER", L"C:\\\u4EA7\u54C1");
  win32::Account account;
  const std::string longText(600, 'x');
  // Names match in any letter case, an unknown name stays in the text with its percent signs, and
  // a text of more than 600 characters comes back whole.
  const std::pair<std::string, std::string> cases[] = {
      {"%VORIX_FOLDER%\\bob", "C:\\" + kProduct + "\\bob"},
      {"%vorix_folder%", "C:\\" + kProduct},
      {"%VORIX_NOSUCH%\\bob", "%VORIX_NOSUCH%\\bob"},
      {"no names " + longText, "no names " + longText},
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(account.ExpandEnvironment(text), expected) << text;
}

// ---------------------------------------------------------------------------
// Registry

class RegistryAdapter : public testing::Test {
 protected:
  // A private key of this test process, below the current user.
  const std::string parent_ = "Software\\VorixAdapterTest" + std::to_string(GetCurrentProcessId());
  // Built from parent_, so it must be declared after it. It ends in 誠, whose second byte in code
  // page 936 is 0x5C, the backslash. A path below it therefore holds two such bytes in a row, of
  // which only the second separates, and code that splits paths byte by byte fails in these tests.
  const std::string base_ = parent_ + "\\" + kProduct + kSei;

  // Runs after a failed assertion too, and deletes from parent_ downwards, so nothing a test made
  // stays in the user's registry.
  void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, parent_); }

  // Sets a value through the W API directly, independent of the adapter.
  void SetValue(const std::string& path, const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    SetRegistryValue(HKEY_CURRENT_USER, path, name, type, data, bytes);
  }
  void SetString(const std::string& path, const wchar_t* name, const std::wstring& value, DWORD type = REG_SZ) {
    // The registry counts bytes and expects the terminator among them: L"x" is two characters of
    // two bytes, so 4.
    SetValue(path, name, type, value.c_str(), static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }

  // What the adapter says of the key below the current user.
  engine::RegFound Key(const std::string& path) { return registry_.KeyState(RegRoot::CurrentUser, path).found; }

  win32::Registry registry_;
};

TEST_F(RegistryAdapter, CreateKeyMakesEveryMissingLevelUnderItsChineseName) {
  const std::string deep = base_ + "\\a\\" + kService;
  // Makes sure the key is not a leftover, or the creation below would prove nothing.
  EXPECT_EQ(Key(deep), engine::RegFound::Absent);
  ASSERT_TRUE(registry_.CreateKey(RegRoot::CurrentUser, deep));
  // Here the names are spelled by code point, so the key is looked up under the intended
  // characters and not just under whatever the constants hold.
  EXPECT_TRUE(RegistryKeyExists(HKEY_CURRENT_USER,
                                WideToCp936(Cp936ToWide(parent_) + L"\\\u4EA7\u54C1\u8AA0\\a\\\u670D\u52A1")));
  EXPECT_EQ(Key(deep), engine::RegFound::Present);
  EXPECT_EQ(Key(base_ + "\\A"), engine::RegFound::Present);  // key names ignore letter case
  EXPECT_TRUE(registry_.CreateKey(RegRoot::CurrentUser, deep)) << "an existing key opens";
  EXPECT_EQ(Key(base_ + "\\b"), engine::RegFound::Absent);
  // A name longer than the system allows: its reason comes back.
  SetString(base_, L"v", L"x");
  // A key name may have 255 characters at most, so 300 make the system refuse.
  const engine::Done refused = registry_.CreateKey(RegRoot::CurrentUser, base_ + "\\" + std::string(300, 'k'));
  EXPECT_FALSE(refused);
  EXPECT_NE(refused.reason, "");
}

TEST_F(RegistryAdapter, SubkeyNamesListsDirectChildrenOnly) {
  // The third name has the 0x5C byte of 誠 in its middle. Taken for a separator, it would create a
  // key with a subkey "x" and the list below would differ.
  for (const std::string& name : {kService, std::string("{6E1C9A7B}"), kSei + "x"})
    ASSERT_TRUE(registry_.CreateKey(RegRoot::CurrentUser, base_ + "\\" + name));
  // One level deeper, so this name must not turn up in the list.
  ASSERT_TRUE(registry_.CreateKey(RegRoot::CurrentUser, base_ + "\\" + kService + "\\grandchild"));

  auto names = registry_.SubkeyNames(RegRoot::CurrentUser, base_);
  ASSERT_EQ(names.found, engine::RegFound::Present);
  // The order of enumeration is not promised, so the names are compared as a set. A set hides
  // duplicates, which is why the number of names is checked as well.
  std::set<std::string> got(names.value.begin(), names.value.end());
  EXPECT_EQ(got, (std::set<std::string>{kService, "{6E1C9A7B}", kSei + "x"}));
  EXPECT_EQ(names.value.size(), 3u);

  auto leaf = registry_.SubkeyNames(RegRoot::CurrentUser, base_ + "\\{6E1C9A7B}");
  // A key with no subkeys and a key that does not exist both give no names. Only the found state
  // tells them apart.
  ASSERT_EQ(leaf.found, engine::RegFound::Present) << "a key without subkeys opens";
  EXPECT_TRUE(leaf.value.empty());
  EXPECT_EQ(registry_.SubkeyNames(RegRoot::CurrentUser, base_ + "\\missing").found, engine::RegFound::Absent);
}

TEST_F(RegistryAdapter, ReadStringTakesStringValuesOnly) {
  // Takes 2002 bytes in the registry with its terminator, and must come back without being cut.
  const std::wstring longValue(1000, L'\u4EA7');
  SetString(base_, L"Dir", L"D:\\\u4EA7\u54C1\u8AA0\\");
  SetString(base_, L"Empty", L"");
  SetString(base_, L"Expand", L"%SystemRoot%\\x", REG_EXPAND_SZ);
  SetString(base_, L"Long", longValue);
  SetString(base_, L"\u670D\u52A1", L"named in Chinese");
  // The registry stores the 6 bytes as given, with no terminator. The reader has to take the end
  // of the text from the byte count, or it would run on past the data.
  const wchar_t unterminated[] = {L'a', L'b', L'c'};
  SetValue(base_, L"Unterminated", REG_SZ, unterminated, sizeof unterminated);
  DWORD number = 5;
  SetValue(base_, L"Number", REG_DWORD, &number, sizeof number);

  struct Case {
    std::string path, name;
    // No value here stands for Absent. An empty string is a value that exists, so "Empty" must be
    // reported as Present.
    std::optional<std::string> expected;
  } cases[] = {
      {base_, "Dir", "D:\\" + kProduct + kSei + "\\"},
      {base_, "dir", "D:\\" + kProduct + kSei + "\\"},
      {base_, "Empty", ""},
      {base_, "Expand", "%SystemRoot%\\x"},
      {base_, "Long", WideToCp936(longValue)},
      {base_, kService, "named in Chinese"},
      {base_, "Unterminated", "abc"},
      {base_, "Missing", std::nullopt},
      {base_ + "\\missing", "Dir", std::nullopt},
  };
  // The second case finds "Dir" as "dir", since value names ignore letter case, and "Expand" keeps
  // its percent signs: reading does not expand. A missing key and a missing value both count as
  // Absent.
  for (const Case& c : cases) {
    const engine::RegRead<std::string> read = registry_.ReadString(RegRoot::CurrentUser, c.path, c.name);
    EXPECT_EQ(read.found, c.expected ? engine::RegFound::Present : engine::RegFound::Absent) << c.name;
    // When nothing was found, the value must be empty as well.
    EXPECT_EQ(read.value, c.expected.value_or("")) << c.name;
  }
  // A number is not "no value": the run must not go on as if nothing were recorded.
  const engine::RegRead<std::string> notText = registry_.ReadString(RegRoot::CurrentUser, base_, "Number");
  // Unreadable is a third state beside Present and Absent. The type in the reason is the
  // registry's own number, 4 for REG_DWORD.
  EXPECT_EQ(notText.found, engine::RegFound::Unreadable);
  EXPECT_EQ(notText.reason, "not a string value (type 4)");
}

TEST_F(RegistryAdapter, DeleteKeyTreeRemovesTheKeyWithEverythingBelowIt) {
  const std::string doomed = base_ + "\\{code}";
  // Makes a tree of several levels in which "a" has two children, since the system's plain key
  // deletion refuses a key that still has subkeys.
  for (const std::string& sub : {std::string("\\a\\b\\c"), "\\a\\" + kService, std::string("\\d")})
    ASSERT_TRUE(registry_.CreateKey(RegRoot::CurrentUser, doomed + sub));
  SetString(doomed, L"Dir", L"D:\\Apps\\");
  SetString(doomed + "\\a\\b", L"x", L"y");
  // A neighbour under the same parent, to show that the deletion does not reach beyond the named
  // key.
  ASSERT_TRUE(registry_.CreateKey(RegRoot::CurrentUser, base_ + "\\{other}"));

  const engine::Done deleted = registry_.DeleteKeyTree(RegRoot::CurrentUser, doomed);
  EXPECT_TRUE(deleted) << deleted.reason;
  EXPECT_EQ(Key(doomed), engine::RegFound::Absent);
  EXPECT_EQ(Key(base_ + "\\{other}"), engine::RegFound::Present) << "siblings stay";
  // Deleting twice is not silently accepted: the caller learns that there was nothing to delete.
  const engine::Done again = registry_.DeleteKeyTree(RegRoot::CurrentUser, doomed);
  EXPECT_FALSE(again) << "a missing key is a failure";
  EXPECT_EQ(again.reason, win32::ErrorText(ERROR_FILE_NOT_FOUND)) << "the system's reason";
}

// ---------------------------------------------------------------------------
// Files

class FilesAdapter : public testing::Test {
 protected:
  // The folder's own name ends in 誠, so each path below it has the 0x5C byte right before a real
  // separator.
  ScratchFolder folder_{"vorix-files-" + kProduct + kSei};
  win32::FileSystem files_;
};

TEST_F(FilesAdapter, FileExistsIsTrueForFilesOnly) {
  const std::string file = folder_ / (kService + kSei + ".txt");
  WriteBytes(file, "x");
  MakeFolder(folder_ / "sub");
  EXPECT_TRUE(files_.FileExists(file));
  // Asks the system directly under the UTF-16 name. If writing and FileExists both converted the
  // name wrongly in the same way, the check above would still pass and this one would not.
  EXPECT_TRUE(GetFileAttributesW((Cp936ToWide(folder_.Path()) + L"\\\u670D\u52A1\u8AA0.txt").c_str()) !=
              INVALID_FILE_ATTRIBUTES)
      << "the file carries its Chinese name";
  EXPECT_FALSE(files_.FileExists(folder_ / "sub"));
  EXPECT_FALSE(files_.FileExists(folder_ / "missing.txt"));
}

TEST_F(FilesAdapter, RemoveFileTellsWhyAFileStays) {
  const std::string plain = folder_ / (kService + ".exe");
  const std::string held = folder_ / "held.dat";
  WriteBytes(plain, "x");
  WriteBytes(held, "x");
  // Open without delete sharing, as a program holds its data files.
  HANDLE holder = CreateFileW(Cp936ToWide(held).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);

  // The order matters: the first case deletes the file that the second then misses. The third
  // lacks the folder too, for which the system has another error code, yet the result must be the
  // same NotFound.
  struct Case {
    std::string path;
    RemoveResult expected;
    bool remains;
  } cases[] = {
      {plain, RemoveResult::Removed, false},
      {plain, RemoveResult::NotFound, false},
      {folder_ / "missing\\x.exe", RemoveResult::NotFound, false},
      {held, RemoveResult::InUse, true},
  };
  for (const Case& c : cases) {
    // The first argument is a folder with a trailing backslash, and the path to remove lies below
    // it.
    EXPECT_EQ(files_.RemoveFile(folder_.Path() + "\\", c.path), c.expected) << c.path;
    EXPECT_EQ(Exists(c.path), c.remains) << c.path;
  }
  CloseHandle(holder);
  // The same call succeeds once the handle is closed, so the handle alone was the cause of InUse.
  EXPECT_EQ(files_.RemoveFile(folder_.Path() + "\\", held), RemoveResult::Removed);
}

TEST_F(FilesAdapter, RemoveEmptyDirectoryLeavesAFolderWithContent) {
  const std::string empty = folder_ / kProduct;
  const std::string full = folder_ / (kProduct + "2");
  MakeFolder(empty);
  MakeFolder(full);
  WriteBytes(full + "\\user.txt", "keep me");

  const std::string anchor = folder_.Path() + "\\";
  // The full folder must be refused without touching its content, which the next check reads back.
  EXPECT_EQ(files_.RemoveEmptyDirectory(anchor, full), RemoveResult::NotEmpty);
  EXPECT_EQ(ReadBytes(full + "\\user.txt"), "keep me");
  EXPECT_EQ(files_.RemoveEmptyDirectory(anchor, empty + "\\"), RemoveResult::Removed) << "a trailing backslash is fine";
  EXPECT_FALSE(Exists(empty));
  // The folder went in the call before, so a repeated removal reports NotFound and not a failure
  // of another kind.
  EXPECT_EQ(files_.RemoveEmptyDirectory(anchor, empty), RemoveResult::NotFound);
}

TEST_F(FilesAdapter, WriteNewTextFileWritesExactlyTheBytes) {
  const std::string path = folder_ / (kSei + ".bat");
  // Mixes CRLF with a lone LF, bytes above 0x7F and a null, each of which a text-mode or
  // string-based writer could change or stop at. The null is added as a string of length one
  // because a literal would end there.
  const std::string bytes = std::string("@echo off\r\n:loop\r\ndel \"") + kProduct + kSei + "\"\r\n\x80\xFF" +
                            std::string(1, '\0') + "end\n";
  // The first content is longer than the second, so a file that was overwritten but not shortened
  // would show leftover x's.
  files_.WriteNewTextFile(path, std::string(5000, 'x'));
  // Windows refuses to open a read-only file for writing, so replacing it takes more than opening
  // it again.
  SetFileAttributesW(Cp936ToWide(path).c_str(), FILE_ATTRIBUTE_READONLY);
  files_.WriteNewTextFile(path, bytes);
  EXPECT_EQ(ReadBytes(path), bytes) << "replaced, not appended, no line-end translation";
}

TEST_F(FilesAdapter, WriteNewTextFileFailureNamesThePathAndTheReason) {
  // The folders in between do not exist, so the file cannot be created.
  const std::string path = folder_ / (kProduct + "\\missing\\deleteFile.bat");
  try {
    files_.WriteNewTextFile(path, "x");
    FAIL() << "no error";
  } catch (const engine::FileWriteError& e) {
    std::string what = e.what();
    EXPECT_EQ(what.rfind(path + ": ", 0), 0u) << what;
    // The 2 stands for ": ", so something must follow the path and the separator.
    EXPECT_GT(what.size(), path.size() + 2) << "the system's reason follows";
  }
}

TEST_F(FilesAdapter, SystemFoldersAndFullPaths) {
  std::string windows = files_.WindowsDirectory();
  std::string system = files_.SystemDirectory();
  ASSERT_GE(windows.size(), 3u);
  EXPECT_EQ(windows.substr(1, 2), ":\\");
  EXPECT_NE(windows.back(), '\\');
  // With "C:\Windows", 10 characters, the first 11 of the system folder must be "C:\Windows\". The
  // added backslash keeps a folder such as "C:\Windows2" from passing.
  EXPECT_TRUE(text936::SameText(system.substr(0, windows.size() + 1), windows + "\\")) << system;
  EXPECT_TRUE(files_.FileExists(system + "\\cmd.exe"));

  // The current directory belongs to the whole process, so it is kept here to be put back.
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  ASSERT_TRUE(SetCurrentDirectoryW(Cp936ToWide(folder_.Path()).c_str()));
  // The trail byte 0x5C of 誠 must not be taken for a separator by ".." below.
  std::string full = files_.FullPath(kSei + "\\..\\" + kService + ".bat");
  std::string justName = files_.FullPath("deleteFile.bat");
  // Restored before the checks, so that a failing one cannot leave it changed. Windows also does
  // not delete a folder that is a process's current directory.
  SetCurrentDirectoryW(previous);
  EXPECT_EQ(full, folder_ / (kService + ".bat"));
  EXPECT_EQ(justName, folder_ / "deleteFile.bat");
}

// ---------------------------------------------------------------------------
// Processes

// A product file, 产品\服务.exe, running twice.
class ProcessesAdapter : public testing::Test {
 protected:
  // The program has to be in place before either child starts from it. Both must have started, or
  // the tests below would look for ids that do not exist.
  void SetUp() override {
    MakeFolder(product_);
    CopyProbe(program_);
    first_ = std::make_unique<Child>("\"" + program_ + "\" first");
    second_ = std::make_unique<Child>("\"" + program_ + "\" second");
    ASSERT_TRUE(first_->Started() && second_->Started());
  }
  // The children are given up before the members are destroyed, since the scratch folder holds the
  // program file they run from.
  void TearDown() override {
    first_.reset();
    second_.reset();
  }

  // The ids of the processes whose program file is the product file.
  static std::set<uint32_t> IdsRunning(const std::vector<engine::ProcessEntry>& entries, const std::string& file) {
    std::set<uint32_t> ids;
    for (const auto& e : entries)
      if (text936::AsciiUpper(e.programFile) == text936::AsciiUpper(file)) ids.insert(e.id);
    return ids;
  }

  ScratchFolder folder_{"vorix-processes"};
  // This and the next path are built from the members above them, so the order of declaration must
  // stay.
  const std::string product_ = folder_ / kProduct;
  const std::string program_ = product_ + "\\" + kService + ".exe";
  std::unique_ptr<Child> first_, second_;
};

TEST_F(ProcessesAdapter, BothInstancesAreTerminatedAndTheFileCanThenBeDeleted) {
  win32::Processes processes;
  win32::FileSystem files;
  std::set<uint32_t> running = IdsRunning(processes.Enumerate(), program_);
  EXPECT_EQ(running, (std::set<uint32_t>{first_->Id(), second_->Id()}));
  // Shows that the file is really locked at this point. Without it, the successful removal at the
  // end would say nothing about Terminate.
  EXPECT_EQ(files.RemoveFile(folder_.Path() + "\\", program_), RemoveResult::InUse) << "a running program's file";

  // A stale id among them changes nothing.
  std::vector<uint32_t> ids(running.begin(), running.end());
  // Stands for a process that ended between listing and terminating. It must neither fail the call
  // nor keep the other two from being ended.
  ids.push_back(0x7FFFFFF0u);
  processes.Terminate(ids, 5000);
  // Asked at once, without a waiting loop, so a Terminate that returned too early would fail here.
  EXPECT_TRUE(first_->HasEnded()) << "Terminate returns after the processes have ended";
  EXPECT_TRUE(second_->HasEnded());
  EXPECT_EQ(first_->ExitCode(), 0u);
  EXPECT_EQ(second_->ExitCode(), 0u);
  EXPECT_EQ(files.RemoveFile(folder_.Path() + "\\", program_), RemoveResult::Removed);
  EXPECT_TRUE(IdsRunning(processes.Enumerate(), program_).empty());
}

TEST_F(ProcessesAdapter, EnumerationIsNotLimitedByItsFirstBuffer) {
  // Starts with room for one id. At least the two children and this process are running, so the
  // list must grow to hold them.
  win32::Processes oneIdAtFirst(1);
  std::vector<engine::ProcessEntry> entries = oneIdAtFirst.Enumerate();
  EXPECT_EQ(IdsRunning(entries, program_), (std::set<uint32_t>{first_->Id(), second_->Id()}));
}

// An uninstaller standing among the files it removes must not end itself.
TEST_F(ProcessesAdapter, EnumerationLeavesOutTheCallingProcess) {
  wchar_t self[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::vector<engine::ProcessEntry> entries = win32::Processes().Enumerate();
  // The calling process is checked by its id and then by its program file, which would also catch
  // an entry listed under a wrong id.
  EXPECT_FALSE(std::any_of(entries.begin(), entries.end(),
                           [](const auto& e) { return e.id == GetCurrentProcessId(); }));
  EXPECT_TRUE(IdsRunning(entries, WideToCp936(std::wstring(self, n))).empty());
  // Guards against an empty list, with which both checks above would pass.
  EXPECT_EQ(IdsRunning(entries, program_).size(), 2u);
}

// A PSAPI.dll beside the program and in its current directory, as a product
// could leave one where the uninstaller runs: the process list needs no
// PSAPI, and loads none. The decoy leaves a file beside itself when loaded.
TEST(ProcessList, LoadsNoPsapiWhateverLiesBesideTheProgram) {
  ScratchFolder root("vorix-psapi");
  const std::string program = root / "app\\psapi_child.exe";
  const std::string current = root / "current";
  // One decoy lies in the program's own folder and one in its current directory, the two places in
  // a DLL search that a product could reach.
  for (const std::string& folder : {root / "app", current}) {
    MakeFolder(folder);
    ASSERT_TRUE(CopyFileW(Cp936ToWide(MARKER_DLL).c_str(), Cp936ToWide(folder + "\\PSAPI.dll").c_str(), FALSE));
  }
  ASSERT_TRUE(CopyFileW(Cp936ToWide(PSAPI_CHILD_EXE).c_str(), Cp936ToWide(program).c_str(), FALSE));

  // The child starts in the second folder, so that the decoy there counts too.
  const Captured run = RunAndCapture("\"" + program + "\"", current);
  // A child that failed would also leave no trace of PSAPI, so its success is required first.
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  EXPECT_EQ(run.output, "") << "PSAPI was loaded";
  // Looks for the decoy's own trace as well, which does not depend on what the child reports.
  for (const std::string& folder : {root / "app", current})
    EXPECT_FALSE(Exists(folder + "\\PSAPI.dll.loaded")) << folder;
}

// ---------------------------------------------------------------------------
// Launcher

class LauncherAdapter : public testing::Test {
 protected:
  ScratchFolder folder_{"vorix-launch"};
  // A folder with a blank and Chinese in its name, as under Program Files.
  const std::string program_ = folder_ / (kProduct + " " + kSei) + "\\" + kService + ".exe";
  const std::string report_ = folder_ / "report.txt";
  win32::Launcher launcher_;
  win32::Processes processes_;

  void SetUp() override {
    MakeFolder(folder_ / (kProduct + " " + kSei));
    CopyProbe(program_);
  }
  void TearDown() override {
    // Probes still sleeping would hold the folder.
    std::vector<uint32_t> ids;
    // Finds the probes by their program file, because Launch hands back no process id.
    for (const auto& e : processes_.Enumerate())
      if (text936::AsciiUpper(e.programFile) == text936::AsciiUpper(program_)) ids.push_back(e.id);
    processes_.Terminate(ids, 5000);
  }
};

TEST_F(LauncherAdapter, StartsTheCommandLineWithTheShowModeAndDoesNotWait) {
  // The probe gets its settings through the environment, which a started program inherits from
  // this process. They must be set before Launch.
  ScopedEnvironment report(L"PROBE_REPORT", Cp936ToWide(report_));
  ScopedEnvironment sleep(L"PROBE_SLEEP_MS", L"30000");
  const std::string commandLine = "\"" + program_ + "\" -remove " + kSei;
  // Each probe sleeps 30 seconds, so a launcher that waited for even one could not stay under 10.
  // The wide gap keeps a slow machine from failing the test.
  ULONGLONG before = GetTickCount64();
  ASSERT_TRUE(launcher_.Launch(commandLine, engine::ShowMode::Show));
  ASSERT_TRUE(launcher_.Launch(commandLine, engine::ShowMode::Hide));
  EXPECT_LT(GetTickCount64() - before, 10000u) << "the launcher waited for the program";

  // The programs run on their own and report when they get there, so the test waits until both
  // reports are in.
  ASSERT_TRUE(WaitUntil([&] { return ReadProbeReports(report_).size() == 2; }, 20000));
  std::vector<ProbeReport> reports = ReadProbeReports(report_);
  // The two may report in either order. Sorted by show mode as text, SW_HIDE ("0") comes before
  // SW_SHOW ("5").
  std::sort(reports.begin(), reports.end(), [](auto& a, auto& b) { return a.show < b.show; });
  EXPECT_EQ(reports[0].show, std::to_wstring(SW_HIDE));
  EXPECT_EQ(reports[1].show, std::to_wstring(SW_SHOW));
  // The quotes and the argument in Chinese must arrive exactly as they were passed.
  for (const ProbeReport& r : reports) EXPECT_EQ(r.commandLine, Cp936ToWide(commandLine));
}

TEST_F(LauncherAdapter, AScriptsArgumentsStartNoSecondProgram) {
  // The command interpreter runs the script; unescaped, "&" would end the
  // script's command line and start the program after it.
  ScopedEnvironment report(L"PROBE_REPORT", Cp936ToWide(report_));
  const std::string script = folder_ / (kProduct + " " + kSei) + "\\un.bat";
  const std::string ran = folder_ / "ran.txt";
  WriteBytes(script, "@echo ran> \"" + ran + "\"\r\n");
  // Without escaping, the interpreter would read this as two commands: the script with "-q", then
  // the probe with "injected", which would write the report file.
  const std::optional<std::string> commandLine =
      engine::UninstallCommandLine(script, "-q & \"" + program_ + "\" injected");
  ASSERT_TRUE(commandLine.has_value());
  ASSERT_TRUE(launcher_.Launch(*commandLine, engine::ShowMode::Hide));
  // Must come first: if the script had not run, the missing report would prove nothing. Only then
  // do three more seconds without a report show that no second program started.
  ASSERT_TRUE(WaitUntil([&] { return Exists(ran); }, 20000)) << "the script did not run";
  EXPECT_FALSE(WaitUntil([&] { return Exists(report_); }, 3000)) << "a second program started";
}

TEST_F(LauncherAdapter, AProgramThatCannotStartIsReported) {
  const engine::Done missing = launcher_.Launch("\"" + folder_ / "missing.exe" + "\" -remove", engine::ShowMode::Show);
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.reason, win32::ErrorText(ERROR_FILE_NOT_FOUND)) << "the system's reason";
  // With no program named, no particular error is expected, only a failure that carries some
  // reason.
  const engine::Done empty = launcher_.Launch("", engine::ShowMode::Hide);
  EXPECT_FALSE(empty);
  EXPECT_FALSE(empty.reason.empty());
}

}  // namespace
