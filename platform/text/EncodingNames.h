// Encoding names as XML declarations write them, sorted into the families the
// converters handle. Shared by the Windows and the iconv converter.
#pragma once

#include <string>
#include <string_view>

#include "platform/text/Text936.h"

namespace text936 {

enum class EncodingFamily { Cp936, Gb18030, Utf8, Utf16, Utf16Le, Utf16Be, Latin1, Ascii, Cp1252, Unknown };

inline EncodingFamily ClassifyEncoding(std::string_view name) {
  std::string n = AsciiUpper(name);
  if (n == "GB2312" || n == "GBK" || n == "CP936" || n == "MS936" || n == "WINDOWS-936" ||
      n == "EUC-CN" || n == "X-GBK")
    return EncodingFamily::Cp936;
  if (n == "GB18030") return EncodingFamily::Gb18030;
  if (n == "UTF-8" || n == "UTF8") return EncodingFamily::Utf8;
  if (n == "UTF-16" || n == "UTF16" || n == "UCS-2" || n == "ISO-10646-UCS-2") return EncodingFamily::Utf16;
  if (n == "UTF-16LE") return EncodingFamily::Utf16Le;
  if (n == "UTF-16BE") return EncodingFamily::Utf16Be;
  if (n == "ISO-8859-1" || n == "LATIN1" || n == "ISO_8859-1") return EncodingFamily::Latin1;
  if (n == "US-ASCII" || n == "ASCII") return EncodingFamily::Ascii;
  if (n == "WINDOWS-1252" || n == "CP1252") return EncodingFamily::Cp1252;
  return EncodingFamily::Unknown;
}

}  // namespace text936
