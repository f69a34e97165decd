/*
 * Stamps each line with the local time and then drops it, keeps it in memory or writes it to a
 * file as UTF-8, depending on what was asked for so far. Held and later lines end in the same
 * Write. The switch from holding to writing comes after the file was created, so a failed open
 * leaves the held lines in place.
 */
#include "engine/win32/Win32Log.h"

#include <windows.h>

#include <cstdio>
#include <stdexcept>

#include "platform/text/Wide.h"
#include "platform/win32/Win32Error.h"

namespace win32 {

std::string LogTime(const SYSTEMTIME& time) {
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%03u", time.wYear, time.wMonth, time.wDay, time.wHour,
                time.wMinute, time.wSecond, time.wMilliseconds);
  return text;
}

void FileLog::Open(const std::string& path) {
  // Others may read the log while the run writes it.
  KernelHandle file(CreateFileW(text936::Cp936ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) throw std::runtime_error("the log " + path + " cannot be written: " + ErrorText(GetLastError()));
  file_ = std::move(file);
  path_ = path;
  holding_ = false;
  // The held lines carry their stamps already; going through Line would stamp them again.
  for (const std::string& line : held_) Write(line);
  held_.clear();
}

void FileLog::Line(const std::string& text) {
  if (!file_ && !holding_) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::string line = LogTime(now) + " " + text;
  if (file_) {
    Write(line);
  } else {
    held_.push_back(std::move(line));
  }
}

// Straight to the system, no buffer of the program's own: what it has
// taken outlives the process.
void FileLog::Write(const std::string& text) {
  const std::wstring wide = text936::Cp936ToWide(text) + L"\r\n";
  // With no output buffer the first call only measures, and the string is sized to that byte
  // count.
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                       nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(file_.get(), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

}  // namespace win32
