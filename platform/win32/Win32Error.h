// Texts of system error codes.
#pragma once

#include <string>

namespace win32 {

// The system's message for a GetLastError code, as code page 936 text without
// the trailing line break; the code in decimal when the system has no text.
std::string ErrorText(unsigned long code);

}  // namespace win32
