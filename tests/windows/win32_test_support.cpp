/*
 * Sets up and inspects the real Windows machine for tests: files, links, registry values,
 * environment variables, child processes and their windows. Paths arrive as code page 936 bytes
 * and are widened at each call into the W functions of the system. Most failed set-up steps are
 * reported to GoogleTest here, while the query helpers just return false or an empty result. The
 * scoped classes change something in the constructor and undo it in the destructor, so their order
 * of declaration in a test is the reverse order of clean-up. Link handling takes one of two
 * routes, chosen by whether HostPath finds Wine underneath.
 */
#include "tests/windows/win32_test_support.h"

#include <gtest/gtest.h>

#include "engine/win32/Win32Processes.h"
#include "platform/text/Wide.h"

using text936::Cp936ToWide;
using text936::WideToCp936;

namespace testsupport {

ScratchFolder::ScratchFolder(const std::string& name) {
  wchar_t temp[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, temp);
  // GetTempPathW returns the length without the terminator and a path that ends in a backslash, so
  // the name follows directly. The process id keeps test programs that run side by side apart.
  path_ = WideToCp936(std::wstring(temp, n)) + name + "-" + std::to_string(GetCurrentProcessId());
  // An earlier process with the same id may have left its folder behind; the test must start from
  // an empty one.
  RemoveTree(path_);
  MakeFolder(path_);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

// Deletes depth first and ignores failures, so a path that does not exist is simply done.
void RemoveTree(const std::string& path) {
  std::wstring wide = Cp936ToWide(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  // This test comes before the directory test because a link to a folder carries both attributes,
  // and the recursion below would empty the target.
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {  // never into a link's target
    RemoveLink(path);
    return;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    // DeleteFileW refuses a read-only file, so the attribute is cleared first.
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(wide.c_str());
    return;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((wide + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") RemoveTree(path + "\\" + WideToCp936(name));
    } while (FindNextFileW(search, &found));
    // The search handle keeps the folder in use and must be closed before the folder is removed,
    // which works only once it is empty.
    FindClose(search);
  }
  RemoveDirectoryW(wide.c_str());
}

// Creates the last folder of the path only; its parent must exist. A failed assertion leaves this
// helper, not the test that called it.
void MakeFolder(const std::string& path) {
  std::wstring wide = Cp936ToWide(path);
  ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) << path;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  HANDLE file = CreateFileW(Cp936ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Closed before the assertion below, which returns from the function on a short write and would
  // otherwise leave the file locked.
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size()) << path;
}

std::string ReadBytes(const std::string& path) {
  // Sharing both reading and writing lets a test read a file that another handle still has open
  // for writing, such as a log during a run.
  HANDLE file = CreateFileW(Cp936ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes(GetFileSize(file, nullptr), '\0');
  DWORD n = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr);
  CloseHandle(file);
  bytes.resize(n);
  return bytes;
}

bool Exists(const std::string& path) {
  return GetFileAttributesW(Cp936ToWide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Opens the key or creates it. The check is an EXPECT because ASSERT cannot be used in a function
// that returns a value; after a failure the wrapper holds a null key, which callers test.
win32::RegistryKey CreateRegistryKey(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, Cp936ToWide(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS)
      << path;
  return win32::RegistryKey(key);
}

void SetRegistryValue(HKEY root, const std::string& path, const wchar_t* name, DWORD type, const void* data,
                      DWORD bytes) {
  win32::RegistryKey key = CreateRegistryKey(root, path);
  ASSERT_TRUE(key) << path;
  EXPECT_EQ(RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS) << path;
}

void SetRegistryString(HKEY root, const std::string& path, const wchar_t* name, const std::string& value) {
  const std::wstring wide = Cp936ToWide(value);
  // The size of a REG_SZ value is in bytes and includes the terminator: "ab" gives (2 + 1) * 2 =
  // 6.
  SetRegistryValue(root, path, name, REG_SZ, wide.c_str(), static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
}

bool RegistryKeyExists(HKEY root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, Cp936ToWide(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  win32::RegistryKey owner(key);
  return true;
}

// The result is ignored, so clean-up may call this for a key that was never created.
void DeleteRegistryTree(HKEY root, const std::string& path) { RegDeleteTreeW(root, Cp936ToWide(path).c_str()); }

ScopedRegistryValue::ScopedRegistryValue(HKEY root, const std::string& path, const wchar_t* name,
                                         const std::string& value)
    : root_(root), path_(path), name_(name) {
  {
    win32::RegistryKey key = CreateRegistryKey(root_, path_);
    wchar_t old[1024];
    DWORD bytes = sizeof old - sizeof(wchar_t), type = 0;
    hadOld_ = key && RegQueryValueExW(key.get(), name_.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(old),
                                      &bytes) == ERROR_SUCCESS && type == REG_SZ;
    // The stored terminator is counted as well: "ab" takes 6 bytes and gives 3 characters. The
    // destructor therefore writes size() * 2 bytes back without adding one.
    if (hadOld_) old_.assign(old, bytes / sizeof(wchar_t));
  }
  SetRegistryString(root_, path_, name_.c_str(), value);
}

ScopedRegistryValue::~ScopedRegistryValue() {
  HKEY opened = nullptr;
  // Opens without creating: when the test has deleted the key, there is nothing to restore and the
  // key stays gone.
  if (RegOpenKeyExW(root_, Cp936ToWide(path_).c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS) return;
  win32::RegistryKey key(opened);
  if (hadOld_)
    RegSetValueExW(key.get(), name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.data()),
                   static_cast<DWORD>(old_.size() * sizeof(wchar_t)));
  else
    RegDeleteValueW(key.get(), name_.c_str());
}

namespace {

// The host's name of a path, under Wine; empty on Windows.
std::wstring HostPath(const std::string& path) {
  using UnixName = char*(CDECL*)(const wchar_t*);
  // Only Wine's kernel32 exports this function, so a null pointer means real Windows.
  auto unixName = reinterpret_cast<UnixName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (!unixName) return {};
  char* name = unixName(Cp936ToWide(path).c_str());
  if (!name) return {};
  std::string utf8(name);
  // Wine allocates the name on the process heap and leaves it to the caller to free, hence the
  // copy just before.
  HeapFree(GetProcessHeap(), 0, name);
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

// Runs a host program (under Wine) and waits for it; its exit code does not
// come through Wine, so callers check what it did.
bool RunHostProgram(const wchar_t* program, std::wstring line) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return true;
}

}  // namespace

bool MakeLink(const std::string& link, const std::string& target, bool folder) {
  std::wstring hostLink = HostPath(link), hostTarget = HostPath(target);
  if (!hostLink.empty() && !hostTarget.empty()) {
    // The exit code of ln is not available, so success is judged by the link appearing within 2
    // seconds. Z: is the drive on which Wine shows the host's root folder.
    return RunHostProgram(L"Z:\\bin\\ln", L"ln -s \"" + hostTarget + L"\" \"" + hostLink + L"\"") &&
           WaitUntil([&] { return Exists(link); }, 2000);
  }
  // Windows fixes the kind of a link when it is created, so `folder` matters here, while ln works
  // it out without help.
  DWORD flags = (folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0) | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  return CreateSymbolicLinkW(Cp936ToWide(link).c_str(), Cp936ToWide(target).c_str(), flags) && Exists(link);
}

void RemoveLink(const std::string& link) {
  std::wstring hostLink = HostPath(link);
  if (!hostLink.empty()) {
    // Listed by its folder even when its target is gone, unlike Exists.
    auto listed = [&] {
      WIN32_FIND_DATAW found;
      HANDLE search = FindFirstFileW(Cp936ToWide(link).c_str(), &found);
      if (search == INVALID_HANDLE_VALUE) return false;
      FindClose(search);
      return true;
    };
    if (RunHostProgram(L"Z:\\bin\\rm", L"rm -f \"" + hostLink + L"\"")) WaitUntil([&] { return !listed(); }, 2000);
    return;
  }
  std::wstring wide = Cp936ToWide(link);
  // RemoveDirectoryW removes a folder link without touching its target and fails on a file link,
  // which DeleteFileW then removes.
  if (!RemoveDirectoryW(wide.c_str())) DeleteFileW(wide.c_str());
}

void CopyProbe(const std::string& path) {
  // FALSE allows overwriting, so the probe can replace a placeholder that a fixture has already
  // written there.
  ASSERT_TRUE(CopyFileW(Cp936ToWide(PROBE_EXE).c_str(), Cp936ToWide(path).c_str(), FALSE))
      << "cannot copy the probe to " << path;
}

Child::Child(const std::string& commandLine, const std::string& currentDirectory) {
  std::wstring line = Cp936ToWide(commandLine);
  const std::wstring directory = Cp936ToWide(currentDirectory);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // With no program name given, Windows takes it from the start of the line, so a path with blanks
  // needs quotes. A null directory means the current one of this process.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      directory.empty() ? nullptr : directory.c_str(), &startup, &info_)) {
    // A null process handle marks a child that never started; Started, HasEnded and the destructor
    // rely on it.
    info_ = {};
    ADD_FAILURE() << "cannot start " << commandLine;
    return;
  }
  CloseHandle(info_.hThread);
}

Child::~Child() {
  if (!info_.hProcess) return;
  if (!HasEnded()) TerminateProcess(info_.hProcess, 1);
  // TerminateProcess returns before the process is gone. Waiting lets go of its program file,
  // which could not be deleted from a scratch folder before.
  WaitForSingleObject(info_.hProcess, 5000);
  CloseHandle(info_.hProcess);
}

// A process that is listed without its program file does not count yet. The open handle keeps
// Windows from giving the id to another process.
bool Child::ShowsAsRunning() const {
  for (const engine::ProcessEntry& p : win32::Processes().Enumerate())
    if (p.id == info_.dwProcessId) return !p.programFile.empty();
  return false;
}

bool Child::HasEnded(DWORD waitMs) const {
  return info_.hProcess && WaitForSingleObject(info_.hProcess, waitMs) == WAIT_OBJECT_0;
}

// Meaningful once HasEnded is true: for a running process Windows reports 259 (STILL_ACTIVE).
DWORD Child::ExitCode() const {
  DWORD code = ~0u;
  GetExitCodeProcess(info_.hProcess, &code);
  return code;
}

namespace {

struct WindowSearch {
  DWORD process;
  std::vector<HWND> found;
};

// An enumeration callback: a stdcall function, which a lambda is not on i686.
BOOL CALLBACK AddShownWindow(HWND w, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == search->process && IsWindowVisible(w)) search->found.push_back(w);
  // TRUE continues the enumeration, so all matching windows are gathered.
  return TRUE;
}

}  // namespace

std::vector<HWND> ShownWindowsOf(DWORD process) {
  WindowSearch search{process, {}};
  EnumWindows(AddShownWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND ShownWindowOf(DWORD process, const wchar_t* windowClass) {
  HWND match = nullptr;
  for (HWND w : ShownWindowsOf(process)) {
    wchar_t name[64] = {};
    GetClassNameW(w, name, 64);
    // The loop does not stop at a match, so the last one enumerated wins.
    if (!windowClass || std::wstring(name) == windowClass) match = w;
  }
  return match;
}

Captured RunAndCapture(const std::string& commandLine, const std::string& currentDirectory) {
  Captured run;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    ADD_FAILURE() << "no pipe";
    return run;
  }
  // The pipe was created with both ends inheritable; the child is to get only the write end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process{};
  std::wstring line = Cp936ToWide(commandLine);
  const std::wstring directory = Cp936ToWide(currentDirectory);
  BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  // While this process holds a write end, ReadFile never sees the end of the pipe and the loop
  // below would not finish.
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    ADD_FAILURE() << "cannot start " << commandLine;
    return run;
  }
  // The output is drained before the wait: a child that fills the pipe blocks until someone reads,
  // so waiting first could hang both.
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(readEnd, buffer, sizeof buffer, &n, nullptr) && n > 0) run.output.append(buffer, n);
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &run.exitCode);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(readEnd);
  return run;
}

ScopedEnvironment::ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
  wchar_t old[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(name, old, MAX_PATH);
  hadOld_ = length > 0 && length < MAX_PATH;
  if (hadOld_) old_.assign(old, length);
  SetEnvironmentVariableW(name, value.c_str());
}

// A null value deletes the variable, which is how one that was not set before goes away again.
ScopedEnvironment::~ScopedEnvironment() { SetEnvironmentVariableW(name_.c_str(), hadOld_ ? old_.c_str() : nullptr); }

std::vector<ProbeReport> ReadProbeReports(const std::string& path) {
  std::string bytes = ReadBytes(path);
  std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
  std::vector<ProbeReport> reports;
  // Only lines closed by a line feed count, so a last line still being written is left out.
  for (size_t start = 0, end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
    std::wstring line = text.substr(start, end - start);
    size_t blank = line.find(L' ');
    // Splits at the first blank only: "1 a.exe -x" gives show "1" and command line "a.exe -x".
    // Without a blank the whole line is the show mode.
    reports.push_back({line.substr(0, blank), blank == std::wstring::npos ? L"" : line.substr(blank + 1)});
  }
  return reports;
}

}  // namespace testsupport
