// Any bytes given to the XML DOM either load or fail with ParseError, and a
// loaded document answers every look-up without crashing.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/xml/XmlDocument.h"

namespace {

void Walk(const xml::Node& node) {
  (void)node.Name();
  if (!node.IsElement()) {
    (void)node.Value();
    return;
  }
  try {
    (void)node.Text();
  } catch (const xml::NodeError&) {
  }
  (void)node.Attribute("Tag");
  (void)node.FindChild("Rec");
  for (size_t i = 0; i < node.ChildCount(); ++i) Walk(node.Child(i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  xml::Document document;
  try {
    document.Load(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const xml::ParseError&) {
    return 0;
  }
  if (document.DocumentElement()) Walk(*document.DocumentElement());
  return 0;
}
