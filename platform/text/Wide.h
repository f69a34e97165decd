// Code page 936 text to and from the UTF-16 of the Windows W API. Windows only.
#pragma once

#include <string>
#include <string_view>

namespace text936 {

// Never throws: a malformed byte becomes U+FFFD (or "?" on the way back), so a
// path read from outside always reaches the system call it was meant for.
std::wstring Cp936ToWide(std::string_view cp936);
std::string WideToCp936(std::wstring_view wide);

}  // namespace text936
