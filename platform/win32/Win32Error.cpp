/*
 * Asks Windows for an error code's message, converts and trims it, and falls back to the number.
 */
#include "platform/win32/Win32Error.h"

#include <windows.h>

#include "platform/text/Text936.h"
#include "platform/text/Wide.h"

namespace win32 {

std::string ErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length ? text936::WideToCp936(std::wstring_view(buffer, length)) : std::string();
  // FormatMessageW allocated this buffer itself; after a failure it is still null, which LocalFree
  // accepts.
  LocalFree(buffer);
  text = std::string(text936::Trim(text));
  return text.empty() ? "system error " + std::to_string(code) : text;
}

}  // namespace win32
