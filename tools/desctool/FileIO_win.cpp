#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "platform/text/Wide.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Error.h"
#include "tools/desctool/FileIO.h"

namespace desctool {

namespace {

std::runtime_error FileError(const char* what, const std::string& path) {
  return std::runtime_error(std::string(what) + " " + path + ": " + win32::ErrorText(GetLastError()));
}

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  win32::KernelHandle f(CreateFileW(text936::Cp936ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) throw FileError("cannot open", path);
  std::string bytes;
  char buf[65536];
  DWORD n = 0;
  while (true) {
    if (!ReadFile(f.get(), buf, sizeof buf, &n, nullptr)) throw FileError("cannot read", path);
    if (n == 0) break;
    bytes.append(buf, n);
  }
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  win32::KernelHandle f(CreateFileW(text936::Cp936ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) throw FileError("cannot create", path);
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20)), written = 0;
    if (!WriteFile(f.get(), bytes.data() + done, chunk, &written, nullptr)) throw FileError("cannot write", path);
    done += written;
  }
  if (!f.Close()) throw FileError("cannot write", path);
}

std::string ToConsole(const std::string& cp936) { return cp936; }

}  // namespace desctool
