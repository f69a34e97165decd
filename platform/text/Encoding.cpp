#include "platform/text/Encoding.h"

#include "platform/text/EncodingBackend.h"

namespace text936 {

size_t FindMalformedCp936(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) continue;
    if (c == 0x80 || c == 0xFF || i + 1 == s.size()) return i;
    unsigned char trail = static_cast<unsigned char>(s[i + 1]);
    if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return i;
    ++i;
  }
  return std::string_view::npos;
}

bool IsWellFormedCp936(std::string_view s) { return FindMalformedCp936(s) == std::string_view::npos; }

static std::u16string DecodeUtf16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) throw EncodingError("UTF-16 text of an odd number of bytes");
  std::u16string out(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(bytes[2 * i]), b = static_cast<unsigned char>(bytes[2 * i + 1]);
    out[i] = static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a));
  }
  return out;
}

std::string ToCp936(std::string_view bytes, std::string_view encoding) {
  EncodingFamily family = ClassifyEncoding(encoding);
  switch (family) {
    case EncodingFamily::Unknown:
      throw EncodingError("unsupported encoding \"" + std::string(encoding) + "\"");
    case EncodingFamily::Cp936:
      if (!IsWellFormedCp936(bytes)) throw EncodingError("malformed GB2312/GBK text");
      return std::string(bytes);
    case EncodingFamily::Utf16: {
      bool bigEndian = false;
      if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE && static_cast<unsigned char>(bytes[1]) == 0xFF) {
        bigEndian = true;
        bytes.remove_prefix(2);
      } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        bytes.remove_prefix(2);
      }
      return backend::EncodeCp936(DecodeUtf16(bytes, bigEndian));
    }
    case EncodingFamily::Utf16Le:
      return backend::EncodeCp936(DecodeUtf16(bytes, false));
    case EncodingFamily::Utf16Be:
      return backend::EncodeCp936(DecodeUtf16(bytes, true));
    default:
      return backend::EncodeCp936(backend::DecodeToUtf16(bytes, family));
  }
}

std::string Cp936ToUtf8(std::string_view cp936) {
  return backend::EncodeUtf8(backend::DecodeToUtf16(cp936, EncodingFamily::Cp936));
}

std::string Utf8ToCp936(std::string_view utf8) { return ToCp936(utf8, "UTF-8"); }

}  // namespace text936
