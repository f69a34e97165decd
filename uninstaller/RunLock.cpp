#include "uninstaller/RunLock.h"

#include <windows.h>

#include <cstdint>

#include "platform/text/Text936.h"
#include "platform/text/Wide.h"

namespace uninstaller {

namespace {

// A kernel object's name may not hold "\" and is at most MAX_PATH long: the
// key is named by a hash of its text, letter case folded as the file system
// and the registry fold product codes and paths.
std::string KeyHash(const std::string& key) {
  uint64_t hash = 1469598103934665603ull;  // 64-bit FNV-1a
  for (unsigned char c : text936::AsciiUpper(key)) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[17];
  for (int i = 15; i >= 0; --i, hash >>= 4) text[i] = "0123456789ABCDEF"[hash & 0xF];
  text[16] = '\0';
  return text;
}

}  // namespace

bool TRunLock::HoldProduct(const std::string& productCode) { return Hold(product_, "Product", productCode); }

bool TRunLock::HoldDescriptionFile(const std::string& fullPath) { return Hold(file_, "File", fullPath); }

bool TRunLock::Hold(win32::KernelHandle& lock, const std::string& kind, const std::string& key) {
  const std::wstring name = text936::Cp936ToWide("Global\\Vorix.Uninstall." + kind + "." + KeyHash(key));
  SetLastError(ERROR_SUCCESS);
  lock = win32::KernelHandle(CreateMutexW(nullptr, FALSE, name.c_str()));
  const DWORD error = GetLastError();
  // Another user's run makes the object one this user may not open; any
  // other failure leaves the run without the lock rather than without a run.
  if (!lock) return error != ERROR_ACCESS_DENIED;
  if (error == ERROR_ALREADY_EXISTS) {
    lock = win32::KernelHandle();
    return false;
  }
  return true;
}

}  // namespace uninstaller
