// Conversions through the Windows code-page API, for the Windows build.
#include <windows.h>

#include "platform/text/Encoding.h"
#include "platform/text/EncodingBackend.h"
#include "platform/text/Wide.h"

namespace text936 {
namespace {

constexpr UINT kCp936 = 936;

UINT CodePage(EncodingFamily family) {
  switch (family) {
    case EncodingFamily::Gb18030: return 54936;
    case EncodingFamily::Latin1: return 28591;
    case EncodingFamily::Ascii: return 20127;
    case EncodingFamily::Cp1252: return 1252;
    default: throw EncodingError("unsupported encoding");
  }
}

std::wstring ToWide(std::string_view bytes, UINT codePage, DWORD flags) {
  if (bytes.empty()) return {};
  int n = MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) throw EncodingError("malformed text");
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n);
  return out;
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Code page 936 has no character beyond the basic plane. Windows would put a
// "?" for each half of a surrogate pair; one character must give one "?".
std::wstring OneUnitPerCharacter(std::wstring_view wide) {
  std::wstring out;
  out.reserve(wide.size());
  for (size_t i = 0; i < wide.size(); ++i) {
    wchar_t c = wide[i];
    if (IsHighSurrogate(c) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1])) {
      out += L'?';
      ++i;
    } else {
      out += IsHighSurrogate(c) || IsLowSurrogate(c) ? L'?' : c;
    }
  }
  return out;
}

}  // namespace

std::string WideToCp936(std::wstring_view wide) {
  if (wide.empty()) return {};
  const std::wstring basicPlane = OneUnitPerCharacter(wide);
  // No best-fit mapping: a look-alike such as a full-width solidus must never
  // turn into a path separator.
  const DWORD flags = WC_NO_BEST_FIT_CHARS;
  const int size = static_cast<int>(basicPlane.size());
  int n = WideCharToMultiByte(kCp936, flags, basicPlane.data(), size, nullptr, 0, "?", nullptr);
  std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(kCp936, flags, basicPlane.data(), size, out.data(), n, "?", nullptr);
  return out;
}

namespace backend {

std::u16string DecodeToUtf16(std::string_view bytes, EncodingFamily family) {
  std::wstring w = ToWide(bytes, CodePage(family), MB_ERR_INVALID_CHARS);
  return std::u16string(w.begin(), w.end());
}

std::u16string DecodeCp936Codes(std::string_view codes) {
  std::wstring w = ToWide(codes, kCp936, MB_ERR_INVALID_CHARS);
  return std::u16string(w.begin(), w.end());
}

}  // namespace backend

std::wstring Cp936ToWide(std::string_view cp936) { return ToWide(cp936, kCp936, 0); }

}  // namespace text936
