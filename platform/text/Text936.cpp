/*
 * Finds path parts and changes letter case in code page 936 text. The loops advance by CharLength,
 * so a trail byte that looks like a letter or a backslash is not taken for one. Case changes
 * replace bytes in place and keep the length, which SameText relies on.
 */
#include "platform/text/Text936.h"

namespace text936 {

// Walks from the front, because from the back a trail byte cannot be told from a single-byte
// character.
size_t LastDelimiter(std::string_view s, std::string_view delimiters) {
  size_t found = std::string_view::npos;
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    if (CharLength(s, i) == 1 && delimiters.find(s[i]) != std::string_view::npos) found = i;
  }
  return found;
}

static size_t ExtensionStart(std::string_view path) {
  // In "a.b\c" the last delimiter is the backslash, so there is no extension and the result is the
  // path's size.
  size_t dot = LastDelimiter(path, ".\\:");
  return dot != std::string_view::npos && path[dot] == '.' ? dot : path.size();
}

std::string_view ExtractFileExt(std::string_view path) { return path.substr(ExtensionStart(path)); }

std::string_view RemoveFileExt(std::string_view path) { return path.substr(0, ExtensionStart(path)); }

std::string AsciiUpper(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); i += CharLength(out, i)) {
    if (out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 'a' + 'A');
  }
  return out;
}

std::string_view Trim(std::string_view s) {
  size_t begin = 0, end = s.size();
  while (begin < end && static_cast<unsigned char>(s[begin]) <= 32) ++begin;
  while (end > begin && static_cast<unsigned char>(s[end - 1]) <= 32) --end;
  return s.substr(begin, end - begin);
}

// The lower-case letters of GBK that have an upper-case partner, as
// (lead byte, first trail, last trail, offset to the upper-case trail).
struct DoubleByteCaseRange {
  unsigned char lead, first, last;
  // Added to the trail byte: A2 A1 becomes A2 F1, since 0xA1 + 0x50 = 0xF1.
  int toUpper;
};
static constexpr DoubleByteCaseRange kLowerCaseRanges[] = {
    {0xA2, 0xA1, 0xAA, 0x50},   // Roman numerals i..x -> I..X
    {0xA3, 0xE1, 0xFA, -0x20},  // full-width a..z -> A..Z
    {0xA6, 0xC1, 0xD8, -0x20},  // Greek alpha..omega
    {0xA7, 0xD1, 0xF1, -0x30},  // Cyrillic a..ya
};

std::string FoldCase(std::string_view s) {
  std::string out(s);
  for (size_t i = 0; i < out.size(); i += CharLength(out, i)) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (CharLength(out, i) == 1) {
      if (c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 'a' + 'A');
      continue;
    }
    // A length of 2 guarantees that this byte exists.
    unsigned char trail = static_cast<unsigned char>(out[i + 1]);
    for (const auto& r : kLowerCaseRanges) {
      if (c == r.lead && trail >= r.first && trail <= r.last) {
        out[i + 1] = static_cast<char>(trail + r.toUpper);
        break;
      }
    }
  }
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  // Folding never changes a length, so unequal sizes settle the answer without building two
  // strings.
  return a.size() == b.size() && FoldCase(a) == FoldCase(b);
}

}  // namespace text936
