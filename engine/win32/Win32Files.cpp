#include "engine/win32/Win32Files.h"

#include <windows.h>

#include <stdexcept>

#include "platform/text/Wide.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Error.h"

namespace win32 {
namespace {

engine::RemoveResult Outcome(BOOL succeeded) {
  if (succeeded) return engine::RemoveResult::Removed;
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return engine::RemoveResult::NotFound;
    // A running program's file refuses deletion with access denied, an open
    // file without delete sharing with a sharing violation.
    case ERROR_SHARING_VIOLATION:
    case ERROR_ACCESS_DENIED:
      return engine::RemoveResult::InUse;
    default:
      return engine::RemoveResult::Failed;
  }
}

// The text a buffer-filling W call gives, with the buffer grown until it fits.
// `call` gets the buffer size in characters and answers like GetWindowsDirectoryW.
template <class Call>
std::string GrowingText(Call call) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    UINT length = call(buffer.data(), static_cast<UINT>(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) return text936::WideToCp936(std::wstring_view(buffer.data(), length));
    buffer.resize(length + 1);
  }
}

// True when a command script in code page 936 names `path` as the command
// interpreter reads it: in the console's code page, which starts as the OEM one.
bool ScriptCanName(std::wstring_view path) {
  if (GetOEMCP() == 936) return true;
  for (wchar_t c : path)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

bool FileSystem::FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(text936::Cp936ToWide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

engine::RemoveResult FileSystem::RemoveFile(const std::string& path) {
  return Outcome(DeleteFileW(text936::Cp936ToWide(path).c_str()));
}

engine::RemoveResult FileSystem::RemoveEmptyDirectory(const std::string& path) {
  return Outcome(RemoveDirectoryW(text936::Cp936ToWide(path).c_str()));
}

void FileSystem::WriteTextFile(const std::string& path, const std::string& bytes) {
  KernelHandle file(CreateFileW(text936::Cp936ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) throw std::runtime_error(path + ": " + ErrorText(GetLastError()));
  DWORD written = 0;
  BOOL wrote = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  DWORD error = wrote && written != bytes.size() ? ERROR_DISK_FULL : GetLastError();
  bool closed = file.Close();
  if (!closed) error = GetLastError();
  if (!wrote || !closed || written != bytes.size()) throw std::runtime_error(path + ": " + ErrorText(error));
}

std::string FileSystem::WindowsDirectory() {
  return GrowingText([](wchar_t* buffer, UINT size) { return GetWindowsDirectoryW(buffer, size); });
}

std::string FileSystem::SystemDirectory() {
  return GrowingText([](wchar_t* buffer, UINT size) { return GetSystemDirectoryW(buffer, size); });
}

std::string FileSystem::FullPath(const std::string& path) {
  std::wstring wide = text936::Cp936ToWide(path);
  return GrowingText([&](wchar_t* buffer, UINT size) { return GetFullPathNameW(wide.c_str(), size, buffer, nullptr); });
}

std::string FileSystem::PathForCommandScript(const std::string& path) {
  std::wstring wide = text936::Cp936ToWide(path);
  if (ScriptCanName(wide)) return path;
  std::string shortPath =
      GrowingText([&](wchar_t* buffer, UINT size) { return GetShortPathNameW(wide.c_str(), buffer, size); });
  return !shortPath.empty() && ScriptCanName(text936::Cp936ToWide(shortPath)) ? shortPath : path;
}

}  // namespace win32
