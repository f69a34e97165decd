// Loading the install description and what the window takes from it at creation.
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

// Inflates the install description of the open description file and loads it
// into `document`. Throws DescriptionError, naming what is wrong; a document
// that does not parse is reported with its line and column.
void LoadDescription(IFileReader& file, xml::Document& document);

// The second half of LoadDescription: the inflated text into `document`.
void LoadDescriptionText(std::string text, xml::Document& document);

// The product name, caption and code. Throws DescriptionError when PrdInfo,
// PrdNm or PrdCode is missing or holds anything but text, and when the code is
// empty or holds "\" or "/".
ProductInfo ReadProductInfo(const xml::Document& document);

}  // namespace engine
