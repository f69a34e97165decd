/*
 * Converts text between code page 936, UTF-8 and UTF-16, one character at a time, and leaves
 * GB18030 and the single-byte encodings to the platform backend. Code page 936 goes through one
 * lookup table, built on first use from the backend's answers and only read after that. The
 * decoders report a bad sequence as length 0; the whole-text functions step by the returned length
 * and turn a 0 into an EncodingError. UTF-16 input and the backend's output share one path through
 * surrogate pairing to AppendUtf8.
 */
#include "platform/text/Encoding.h"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/text/EncodingBackend.h"
#include "platform/text/Text936.h"

namespace text936 {
namespace {

// 191 trail slots per lead byte. The slot for 0x7F is kept so that the index stays plain
// arithmetic; it is never filled.
constexpr unsigned kFirstTrail = 0x40, kTrails = 0xFE - kFirstTrail + 1;

bool IsTrailByte(unsigned char c) { return c >= kFirstTrail && c <= 0xFE && c != 0x7F; }

// Both directions of code page 936, built once from the platform's converter:
// Windows' own table there, glibc's GBK with Windows' private-use characters on
// Linux. 0 marks a code or a character without a counterpart.
struct Cp936Table {
  // Only 0x80 gets an entry here. The slots of the lead bytes and of 0xFF stay 0.
  char16_t single[0x80];                  // 0x80..0xFF
  char16_t pair[(0xFE - 0x81 + 1) * kTrails];  // lead 0x81..0xFE, trail 0x40..0xFE
  uint16_t code[0x10000];                 // the code of each character of the basic plane

  // The caller must have checked both bytes, or the index leaves the array. AA A1 gives (0xAA -
  // 0x81) * 191 + (0xA1 - 0x40) = 41 * 191 + 97 = 7928.
  static size_t PairIndex(unsigned char lead, unsigned char trail) { return (lead - 0x81u) * kTrails + (trail - kFirstTrail); }
};

std::unique_ptr<Cp936Table> BuildTable() {
  // make_unique zeroes the arrays, and the "no counterpart" mark relies on that.
  auto table = std::make_unique<Cp936Table>();
  // The lone single-byte code goes first, then the pairs in code order; the backend's numbering of
  // private-use characters depends on that order.
  std::string codes = "\x80";
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
    for (unsigned trail = kFirstTrail; trail <= 0xFE; ++trail)
      if (IsTrailByte(static_cast<unsigned char>(trail))) {
        codes += static_cast<char>(lead);
        codes += static_cast<char>(trail);
      }
  const std::u16string units = backend::DecodeCp936Codes(codes);
  // One unit must come back per code, or every later entry would shift. With 126 leads and 190
  // trails there are 23940 pairs, so 47881 bytes must give 23941 units: 23941 * 2 = 47881 + 1.
  if (units.size() * 2 != codes.size() + 1) throw EncodingError("the platform's code page 936 is not Windows'");
  size_t next = 0;
  // Walks the same codes again beside the units: `next` moves by one per code, `i` by one or two
  // bytes.
  for (size_t i = 0; i < codes.size(); ++i) {
    const auto lead = static_cast<unsigned char>(codes[i]);
    const bool pair = IsLeadByte(lead);
    const char16_t unit = units[next++];
    if (pair) {
      const auto trail = static_cast<unsigned char>(codes[++i]);
      table->pair[Cp936Table::PairIndex(lead, trail)] = unit;
      // If two codes gave the same character, the later one would be kept for encoding.
      table->code[unit] = static_cast<uint16_t>(lead << 8 | trail);
    } else {
      table->single[lead - 0x80] = unit;
      table->code[unit] = lead;
    }
  }
  return table;
}

const Cp936Table& Table() {
  // Built once even when threads race for it. If BuildTable throws, the pointer stays unset and
  // the next call tries again.
  static const std::unique_ptr<Cp936Table> table = BuildTable();
  return *table;
}

std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) throw EncodingError("UTF-16 text of an odd number of bytes");
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
    out[i] = static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // Three bytes per unit is the upper bound: a surrogate pair takes four bytes for two units.
  out.reserve(text.size() * 3);
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The increment consumes the low
      // half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      throw EncodingError("a lone surrogate in UTF-16 text");
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace

// `at` must lie inside `s`; the first byte is read unchecked.
Character DecodeCp936(std::string_view s, size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  if (c < 0x80) return {c, 1};
  if (!IsLeadByte(c)) {
    const char16_t unit = Table().single[c - 0x80];
    return {unit, unit ? 1u : 0u};
  }
  // A lead byte at the very end is an error here, although CharLength counts it as a one-byte
  // character.
  if (at + 1 >= s.size() || !IsTrailByte(static_cast<unsigned char>(s[at + 1]))) return {0, 0};
  const char16_t unit = Table().pair[Cp936Table::PairIndex(c, static_cast<unsigned char>(s[at + 1]))];
  return {unit, unit ? 2u : 0u};
}

// `out` needs room for two bytes, and no terminator is written.
size_t EncodeCp936(char32_t code, char* out) {
  if (code < 0x80) {
    out[0] = static_cast<char>(code);
    return 1;
  }
  if (code > 0xFFFF) return 0;
  const uint16_t bytes = Table().code[code];
  if (bytes == 0) return 0;
  // The smallest pair is 0x8140, so a value up to 0xFF can only be a single byte, such as 0x80 for
  // the euro sign.
  if (bytes <= 0xFF) {
    out[0] = static_cast<char>(bytes);
    return 1;
  }
  out[0] = static_cast<char>(bytes >> 8);
  out[1] = static_cast<char>(bytes & 0xFF);
  return 2;
}

Character DecodeUtf8(std::string_view s, size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  if (c < 0x80) return {c, 1};
  size_t length;
  char32_t code, least;
  // C0 and C1 could only start overlong forms, and F5 and above only code points past U+10FFFF, so
  // none of them is a lead.
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2, code = c & 0x1F, least = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3, code = c & 0x0F, least = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4, code = c & 0x07, least = 0x10000;
  } else {
    return {0, 0};
  }
  // Needs `at` below s.size(), or the unsigned subtraction wraps.
  if (s.size() - at < length) return {0, 0};
  for (size_t k = 1; k < length; ++k) {
    const auto t = static_cast<unsigned char>(s[at + k]);
    if ((t & 0xC0) != 0x80) return {0, 0};
    // E4 B8 AD builds up as 0x4, 0x138, 0x4E2D.
    code = code << 6 | (t & 0x3F);
  }
  // `least` catches overlong forms: E0 80 80 yields 0, below 0x800.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
  return {code, length};
}

// Does not check `c`: surrogates and values beyond U+10FFFF must be rejected by the caller, as the
// decoders here do.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string ToUtf8(std::string_view bytes, std::string_view encoding) {
  switch (ClassifyEncoding(encoding)) {
    case EncodingFamily::Unknown:
      throw EncodingError("unsupported encoding \"" + std::string(encoding) + "\"");
    case EncodingFamily::Cp936:
      return Cp936ToUtf8(bytes);
    case EncodingFamily::Utf8:
      // The body runs before the step, so a zero length throws instead of looping forever.
      for (size_t i = 0; i < bytes.size(); i += DecodeUtf8(bytes, i).length)
        if (DecodeUtf8(bytes, i).length == 0) throw EncodingError("malformed UTF-8 text");
      return std::string(bytes);
    case EncodingFamily::Utf16: {
      // Without a mark the text is taken as little-endian. The two families with a named byte
      // order skip this step, so a leading mark there stays as U+FEFF.
      const bool bigEndian = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
      if (bigEndian || (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE')) bytes.remove_prefix(2);
      return Utf16ToUtf8(DecodeUtf16(bytes, bigEndian));
    }
    case EncodingFamily::Utf16Le:
      return Utf16ToUtf8(DecodeUtf16(bytes, false));
    case EncodingFamily::Utf16Be:
      return Utf16ToUtf8(DecodeUtf16(bytes, true));
    default:
      return Utf16ToUtf8(backend::DecodeToUtf16(bytes, ClassifyEncoding(encoding)));
  }
}

std::string Cp936ToUtf8(std::string_view cp936) {
  std::string out;
  out.reserve(cp936.size());
  for (size_t i = 0; i < cp936.size();) {
    const Character c = DecodeCp936(cp936, i);
    if (c.length == 0) throw EncodingError("malformed GB2312/GBK text");
    AppendUtf8(out, c.code);
    i += c.length;
  }
  return out;
}

std::string Utf8ToCp936(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const Character c = DecodeUtf8(utf8, i);
    if (c.length == 0) throw EncodingError("malformed UTF-8 text");
    char bytes[2];
    const size_t n = EncodeCp936(c.code, bytes);
    if (n == 0) throw EncodingError("the character " + CodePointName(c.code) + " has no GB2312/GBK form");
    out.append(bytes, n);
    i += c.length;
  }
  return out;
}

std::string CodePointName(char32_t code) {
  char name[16];
  // Pads to four digits but does not cut: 0x41 is U+0041, 0x1F600 is U+1F600.
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
  return name;
}

}  // namespace text936
