// Rules for 8-bit code page 936 text (GB2312/GBK), the program's text everywhere.
//
// A double-byte character is a lead byte 0x81..0xFE followed by a trail byte
// 0x40..0xFE. A trail byte can equal an ASCII byte such as "\" (0x5C) or "a",
// so every rule here walks the text character by character, never byte by byte.
#pragma once

#include <string>
#include <string_view>

namespace text936 {

inline bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The value of an ASCII hexadecimal digit of either case; -1 for any other byte.
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Byte length of the character that starts at s[i]: 2 for a double-byte
// character, else 1 (a lead byte at the very end counts as one byte).
inline size_t CharLength(std::string_view s, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

// Index of the last single-byte character of `s` that is one of `delimiters`;
// std::string_view::npos when there is none.
size_t LastDelimiter(std::string_view s, std::string_view delimiters);

// The extension of a path: from the last "." that comes after the last "\" or
// ":" to the end, dot included; empty when there is no such dot.
std::string_view ExtractFileExt(std::string_view path);

// The path less its extension (see ExtractFileExt); unchanged when it has none.
std::string_view RemoveFileExt(std::string_view path);

// ASCII letters a..z turned to A..Z; nothing else changes.
std::string AsciiUpper(std::string_view s);

// The text with leading and trailing bytes of code 32 or less removed.
std::string_view Trim(std::string_view s);

// Case folding of the Chinese locale's case-insensitive comparison: the ASCII,
// full-width Latin, Greek, Cyrillic and Roman-numeral letters of GBK are turned
// to upper case. Two texts compare equal without regard to letter case exactly
// when their folded forms are equal, so the folded form serves as an index key.
std::string FoldCase(std::string_view s);

// Equal without regard to letter case, as FoldCase defines it.
bool SameText(std::string_view a, std::string_view b);

}  // namespace text936
