// The install description's document and what the window takes from it at creation.
#pragma once

#include <string>

#include "engine/DescriptionFile.h"
#include "platform/xml/XmlDocument.h"

namespace engine {

// " 卸载": the window caption is the product name followed by this.
inline constexpr char kCaptionSuffix[] = " \xD0\xB6\xD4\xD8";

struct ProductInfo {
  std::string name;     // text of PrdInfo/PrdNm
  std::string caption;  // name + kCaptionSuffix
  std::string code;     // text of PrdInfo/PrdCode
};

// The inflated install description into `document`. Throws DescriptionError;
// a document that does not parse is reported with its line and column.
void LoadDescriptionText(std::string text, xml::Document& document);

// The product name, caption and code. Throws DescriptionError when PrdInfo,
// PrdNm or PrdCode is missing or holds anything but text, and when the code is
// empty or holds "\" or "/".
ProductInfo ReadProductInfo(const xml::Document& document);

}  // namespace engine
