#include <windows.h>

#include <algorithm>
#include <stdexcept>

#include "tools/desctool/FileIO.h"
#include "platform/text/Wide.h"

namespace desctool {

namespace {

std::runtime_error FileError(const char* what, const std::string& path) {
  DWORD code = GetLastError();
  wchar_t* message = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                 code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string reason = message ? text936::WideToCp936(message) : "error " + std::to_string(code);
  if (message) LocalFree(message);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
  return std::runtime_error(std::string(what) + " " + path + ": " + reason);
}

class File {
 public:
  explicit File(HANDLE h) : h_(h) {}
  ~File() {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  File f(CreateFileW(text936::Cp936ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (f.get() == INVALID_HANDLE_VALUE) throw FileError("cannot open", path);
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
  File f(CreateFileW(text936::Cp936ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (f.get() == INVALID_HANDLE_VALUE) throw FileError("cannot create", path);
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20)), written = 0;
    if (!WriteFile(f.get(), bytes.data() + done, chunk, &written, nullptr)) throw FileError("cannot write", path);
    done += written;
  }
}

std::string ToConsole(const std::string& cp936) { return cp936; }

}  // namespace desctool
