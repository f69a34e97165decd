// Conversions between code page 936 and other encodings. The program never goes
// through the machine's ANSI code page: every conversion names its code page.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace text936 {

struct EncodingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Converts `bytes` in the encoding named as in an XML declaration (GB2312, GBK,
// CP936, GB18030, UTF-8, UTF-16 with or without a byte-order mark, UTF-16LE,
// UTF-16BE, ISO-8859-1, US-ASCII, windows-1252; letter case ignored) to code
// page 936. A character code page 936 lacks becomes "?". Throws EncodingError
// for an unknown encoding or malformed input.
std::string ToCp936(std::string_view bytes, std::string_view encoding);

// Code page 936 to UTF-8 and back. Throws EncodingError for malformed input;
// a character code page 936 lacks becomes "?".
std::string Cp936ToUtf8(std::string_view cp936);
std::string Utf8ToCp936(std::string_view utf8);

// True when `s` is well-formed code page 936: every lead byte 0x81..0xFE is
// followed by a trail byte 0x40..0xFE other than 0x7F, and 0x80 and 0xFF stand
// nowhere else.
bool IsWellFormedCp936(std::string_view s);

// Where `s` first breaks that rule; std::string_view::npos when it does not.
size_t FindMalformedCp936(std::string_view s);

}  // namespace text936
