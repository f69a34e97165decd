/*
 * Tells whether the process token's user is LocalSystem, and fills environment variables into a
 * text. Both take the buffer size from the system's own answer.
 */
#include "engine/win32/Win32Account.h"

#include <windows.h>

#include <vector>

#include "platform/text/Wide.h"
#include "platform/win32/Handles.h"

namespace win32 {

bool IsLocalSystemSid(void* sid) { return IsWellKnownSid(static_cast<PSID>(sid), WinLocalSystemSid) != FALSE; }

bool Account::IsLocalSystem() {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return false;
  KernelHandle token(opened);
  DWORD bytes = 0;
  // Without a buffer this call fails and only reports the size. The SID read later lies inside
  // that buffer, so it must be checked while the buffer lives.
  GetTokenInformation(token.get(), TokenUser, nullptr, 0, &bytes);
  if (bytes == 0) return false;
  std::vector<BYTE> buffer(bytes);
  if (!GetTokenInformation(token.get(), TokenUser, buffer.data(), bytes, &bytes)) return false;
  return IsLocalSystemSid(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
}

std::string Account::ExpandEnvironment(const std::string& text) {
  const std::wstring wide = text936::Cp936ToWide(text);
  std::wstring expanded(wide.size() + 1, L'\0');
  for (;;) {
    const DWORD needed = ExpandEnvironmentStringsW(wide.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
    if (needed == 0) return text;
    if (needed <= expanded.size()) {
      // The count includes the closing null: for "abc" it is 4, and 3 characters stay.
      expanded.resize(needed - 1);
      return text936::WideToCp936(expanded);
    }
    expanded.resize(needed);
  }
}

}  // namespace win32
