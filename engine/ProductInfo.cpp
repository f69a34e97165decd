#include "engine/ProductInfo.h"

#include <utility>

#include "engine/DescriptionNames.h"
#include "platform/text/Text936.h"

namespace engine {

void LoadDescriptionText(std::string text, xml::Document& document) {
  try {
    document.Load(std::move(text));
  } catch (const std::exception& e) {
    throw DescriptionError(std::string("the install description is not readable XML: ") + e.what());
  }
}

namespace {

std::string RequireText(const xml::Node& element) {
  try {
    return element.Text();
  } catch (const xml::NodeError&) {
    throw DescriptionError("the " + element.Name() + " element of the install description holds more than text");
  }
}

}  // namespace

ProductInfo ReadProductInfo(const xml::Document& document) {
  const xml::Node* root = document.DocumentElement();
  if (!root) throw DescriptionError("no install description is loaded");
  const xml::Node& info = RequireChild<DescriptionError>(*root, names::kPrdInfo);
  ProductInfo product;
  product.name = RequireText(RequireChild<DescriptionError>(info, names::kPrdNm));
  product.caption = product.name + kCaptionSuffix;
  product.code = RequireText(RequireChild<DescriptionError>(info, names::kPrdCode));
  // The code names one subkey of the installed-products key and of the
  // uninstall key; empty, or with a separator, it would name the key above
  // (every product's registration) or one of another product.
  if (product.code.empty() || text936::LastDelimiter(product.code, "\\/") != std::string::npos)
    throw DescriptionError("the product code \"" + product.code + "\" of the install description is not a key name");
  return product;
}

}  // namespace engine
