// How a document's bytes are brought to a form the parser reads: its encoding
// taken from the byte-order mark or the XML declaration, which must agree.
#pragma once

#include <string>

namespace xml {

// Brings the document to a form that keeps every character: GB2312/GBK and
// UTF-8 stay as they are (a UTF-8 byte-order mark dropped), anything else
// becomes UTF-8. Returns true for code page 936 text. Throws ParseError for an
// encoding it cannot read, and for a byte-order mark the declaration
// contradicts.
bool DecodeDocument(std::string& bytes);

}  // namespace xml
