#include "platform/xml/DocumentEncoding.h"

#include <algorithm>
#include <string_view>

#include "platform/text/Encoding.h"
#include "platform/text/EncodingNames.h"
#include "platform/xml/XmlDocument.h"

namespace xml {

namespace {

using text936::EncodingFamily;

struct ByteOrderMark {
  std::string_view bytes;
  const char* encoding;
  EncodingFamily family;
};

constexpr ByteOrderMark kMarks[] = {
    {"\xEF\xBB\xBF", "UTF-8", EncodingFamily::Utf8},
    {"\xFF\xFE", "UTF-16LE", EncodingFamily::Utf16Le},
    {"\xFE\xFF", "UTF-16BE", EncodingFamily::Utf16Be},
};

std::string ToUtf8(std::string_view bytes, std::string_view encoding) {
  try {
    return text936::ToUtf8(bytes, encoding);
  } catch (const text936::EncodingError& e) {
    throw ParseError(1, 1, e.what());
  }
}

// XML makes a mark and a declaration that disagree a fatal error: going by
// either one, the document would read differently here than in a parser that
// goes by the other. A plain "UTF-16" leaves the byte order to the mark.
void RefuseContradiction(const ByteOrderMark& mark, const std::string& declared) {
  if (declared.empty()) return;
  const EncodingFamily family = text936::ClassifyEncoding(declared);
  if (family == mark.family || (family == EncodingFamily::Utf16 && mark.family != EncodingFamily::Utf8)) return;
  throw ParseError(1, 1, std::string("the byte-order mark says ") + mark.encoding + " but the declaration says \"" +
                             declared + "\"");
}

}  // namespace

bool DecodeDocument(std::string& bytes) {
  for (const ByteOrderMark& mark : kMarks) {
    if (std::string_view(bytes).substr(0, mark.bytes.size()) != mark.bytes) continue;
    if (mark.family == EncodingFamily::Utf8)
      bytes.erase(0, mark.bytes.size());
    else
      bytes = ToUtf8(std::string_view(bytes).substr(mark.bytes.size()), mark.encoding);
    RefuseContradiction(mark, ReadDeclaration(bytes).encoding);
    return false;
  }
  std::string encoding = ReadDeclaration(bytes).encoding;
  if (encoding.empty()) return false;
  switch (text936::ClassifyEncoding(encoding)) {
    case EncodingFamily::Unknown:
      throw ParseError(1, 1, "unsupported encoding \"" + encoding + "\"");
    case EncodingFamily::Utf16:
    case EncodingFamily::Utf16Le:
    case EncodingFamily::Utf16Be:
      throw ParseError(1, 1, "a UTF-16 document without a byte-order mark");
    case EncodingFamily::Cp936:
      return true;
    case EncodingFamily::Utf8:
      return false;
    default:
      // ASCII reads the same in every encoding a declaration may name here.
      if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return false;
      bytes = ToUtf8(bytes, encoding);
      return false;
  }
}

}  // namespace xml
