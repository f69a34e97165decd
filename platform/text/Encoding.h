// Conversions between code page 936 and other encodings. The program never goes
// through the machine's ANSI code page: every conversion names its code page.
//
// Code page 936 is read as Windows reads it when it refuses what is not
// text, on every platform: 0x80 is the euro sign, 0xFF is no character, and the
// double-byte codes GBK leaves to users or leaves open are Windows' private-use
// characters (AAA1 is U+E000). Going the other way nothing is approximated: a
// character without its own code has no code page 936 form.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace text936 {

struct EncodingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// One decoded character: its code point and how many bytes it took; a length
// of 0 means the bytes there are not a character of the encoding.
struct Character {
  char32_t code;
  size_t length;
};

// The code page 936 character at s[at]. A lead byte 0x81..0xFE needs a trail
// byte 0x40..0xFE other than 0x7F; 0xFF stands for nothing.
Character DecodeCp936(std::string_view s, size_t at);

// Writes the code page 936 form of `code` (one or two bytes) at `out` and
// returns its length; 0 when code page 936 has no such character.
size_t EncodeCp936(char32_t code, char* out);

// The UTF-8 character at s[at]. Overlong forms, surrogates, code points beyond
// U+10FFFF and cut-short sequences are not characters.
Character DecodeUtf8(std::string_view s, size_t at);

void AppendUtf8(std::string& out, char32_t code);

// Converts `bytes` in the encoding named as in an XML declaration (GB2312, GBK,
// CP936, GB18030, UTF-8, UTF-16 with or without a byte-order mark, UTF-16LE,
// UTF-16BE, ISO-8859-1, US-ASCII, windows-1252; letter case ignored) to UTF-8,
// keeping every character. Throws EncodingError for an unknown encoding or
// malformed input.
std::string ToUtf8(std::string_view bytes, std::string_view encoding);

// Code page 936 to UTF-8 and back. Throws EncodingError for malformed input and
// for a character code page 936 lacks, naming it.
std::string Cp936ToUtf8(std::string_view cp936);
std::string Utf8ToCp936(std::string_view utf8);

// "U+20AC": how errors name a character.
std::string CodePointName(char32_t code);

}  // namespace text936
