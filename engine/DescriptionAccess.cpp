/*
 * Reads children and attributes of the install description's XML tree, turning missing attributes
 * and misplaced text into RunError exceptions that name the element concerned.
 */
#include "engine/DescriptionAccess.h"

#include <optional>

#include "engine/DescriptionNames.h"

namespace engine {

const xml::Node& RequireChild(const xml::Node& parent, const char* name) {
  return RequireChild<RunError>(parent, name);
}

// Each name is looked up in the node found before it; an empty list returns root itself.
const xml::Node& Descend(const xml::Node& root, std::initializer_list<const char*> names) {
  const xml::Node* node = &root;
  for (const char* name : names) node = &RequireChild(*node, name);
  return *node;
}

const xml::Node& ElementChild(const xml::Node& parent, size_t index) {
  const xml::Node& child = parent.Child(index);
  if (!child.IsElement()) throw RunError("the " + parent.Name() + " element of the install description holds text");
  return child;
}

std::string RequireAttribute(const xml::Node& record, const char* name) {
  std::optional<std::string> value = record.Attribute(name);
  if (!value) throw RunError("a " + record.Name() + " record of the install description has no " + name + " attribute");
  return *value;
}

// A missing attribute and an empty one look the same to the caller.
std::string OptionalAttribute(const xml::Node& record, const char* name) {
  return record.Attribute(name).value_or(std::string());
}

}  // namespace engine
