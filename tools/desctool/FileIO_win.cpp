/*
 * Does the file and console work through Win32, with paths turned from code page 936 into wide
 * text for the calls made here. WriteText sends wide characters straight to a console and leaves
 * pipes and files to WriteBytes, which goes through the C runtime's streams. Those streams must
 * already be in binary mode for bytes to pass unchanged; wmain sets that before it calls Main.
 */
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "engine/win32/Win32DescriptionFile.h"
#include "platform/text/Wide.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Error.h"
#include "tools/desctool/FileIO.h"

namespace desctool {

namespace {

std::runtime_error FileError(const char* what, const std::string& path) {
  // The reason comes from GetLastError, so call this before another Win32 call can replace it.
  return std::runtime_error(std::string(what) + " " + path + ": " + win32::ErrorText(GetLastError()));
}

HANDLE OpenToRead(const std::string& path) {
  // Other readers are let in, but the open fails while another handle has the file open for
  // writing.
  return CreateFileW(text936::Cp936ToWide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

HANDLE HandleOf(Stream stream) { return GetStdHandle(stream == Stream::Out ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE); }

}  // namespace

std::string ReadFileBytes(const std::string& path) {
  win32::KernelHandle f(OpenToRead(path));
  if (!f.get()) throw FileError("cannot open", path);
  std::string bytes;
  char buf[65536];
  DWORD n = 0;
  while (true) {
    if (!ReadFile(f.get(), buf, sizeof buf, &n, nullptr)) throw FileError("cannot read", path);
    // A successful read of zero bytes is how ReadFile reports the end of the file.
    if (n == 0) break;
    bytes.append(buf, n);
  }
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  win32::KernelHandle f(CreateFileW(text936::Cp936ToWide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.get()) throw FileError("cannot create", path);
  size_t done = 0;
  while (done < bytes.size()) {
    // At most 1 MiB a call, which also keeps the remainder within a DWORD: 2,500,000 bytes are
    // asked for as 1,048,576, 1,048,576 and 402,848. Empty input skips the loop and leaves an
    // empty file.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20)), written = 0;
    if (!WriteFile(f.get(), bytes.data() + done, chunk, &written, nullptr)) throw FileError("cannot write", path);
    done += written;
  }
}

// The uninstaller's own reader, shared: desctool only looks.
std::unique_ptr<engine::IFileReader> OpenForReading(const std::string& path) {
  return std::make_unique<win32::DescriptionFileReader>(path, engine::FileSharing::ReadShared);
}

// A console shows every character through the wide call, whatever its code
// page; a pipe or a file gets bytes in the encoding asked for.
void WriteText(Stream stream, const std::string& cp936, bool utf8) {
  HANDLE h = HandleOf(stream);
  DWORD mode = 0;
  // Succeeds for a console handle only, which tells a console from a redirected stream.
  if (GetConsoleMode(h, &mode)) {
    std::wstring wide = text936::Cp936ToWide(cp936);
    DWORD written = 0;
    WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  WriteBytes(stream, utf8 ? InUtf8(cp936) : cp936);
}

void WriteBytes(Stream stream, const std::string& bytes) {
  std::FILE* f = stream == Stream::Out ? stdout : stderr;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Flushed at once, because WriteText's console route bypasses this buffer and later text could
  // otherwise overtake these bytes.
  std::fflush(f);
}

}  // namespace desctool
