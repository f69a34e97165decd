// The text a W call writes into a caller's buffer, with the buffer grown until
// the whole text fits: one rule for both kinds of such calls.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace win32 {

// The longest path the W calls take.
inline constexpr size_t kLongestPath = 32768;

// `call(buffer, size)` gets the buffer and its size in characters and answers
// with a length: the text's when it fits; when it does not, either the size
// the text needs (GetWindowsDirectoryW, GetFullPathNameW, GetTempPathW) or
// the buffer's size less at most one, the text cut (GetModuleFileNameW,
// GetModuleFileNameExW). So only a length at least one short of the buffer's
// last character is taken for the whole text. Empty when the call answers 0
// (it failed) or the text would pass kLongestPath.
template <class Call>
std::wstring GrowingWide(Call call) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = call(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return {};
    if (length + 1 < buffer.size()) return buffer.substr(0, length);
    if (buffer.size() >= kLongestPath) return {};
    buffer.resize(std::min(kLongestPath, std::max<size_t>(length + 2, buffer.size() * 2)));
  }
}

// The full path of a loaded module's file; the program's own for nullptr.
inline std::wstring ModuleFileName(HMODULE module = nullptr) {
  return GrowingWide([&](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(module, buffer, size); });
}

}  // namespace win32
