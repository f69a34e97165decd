// What each platform's converter supplies to Encoding.cpp.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/EncodingNames.h"

namespace text936::backend {

// Decodes `bytes` of a single-byte or multi-byte family (not the UTF-16 ones) to
// UTF-16. Throws EncodingError for malformed input.
std::u16string DecodeToUtf16(std::string_view bytes, EncodingFamily family);

// Encodes UTF-16 to code page 936; a character it lacks becomes "?".
std::string EncodeCp936(std::u16string_view text);

// Encodes UTF-16 to UTF-8.
std::string EncodeUtf8(std::u16string_view text);

}  // namespace text936::backend
