// What each platform's converter supplies to Encoding.cpp.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/EncodingNames.h"

namespace text936::backend {

// Decodes `bytes` of GB18030 or a single-byte family to UTF-16. Throws
// EncodingError for malformed input.
std::u16string DecodeToUtf16(std::string_view bytes, EncodingFamily family);

// The characters of `codes`, every one a valid code page 936 code, each as the
// one UTF-16 unit Windows reads it as.
std::u16string DecodeCp936Codes(std::string_view codes);

}  // namespace text936::backend
