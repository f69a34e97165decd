// How the run reads the install description: the elements and attributes it
// requires, each missing one an error that stops the run and names it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "engine/RunError.h"
#include "platform/xml/XmlDocument.h"

namespace engine {

// The child element `name` of `parent`.
const xml::Node& RequireChild(const xml::Node& parent, const char* name);
// The element reached from `root` through the children named in turn.
const xml::Node& Descend(const xml::Node& root, std::initializer_list<const char*> names);
// A child where the run expects an element (a folder or a record); text there
// makes the description unusable like a missing attribute does.
const xml::Node& ElementChild(const xml::Node& parent, size_t index);
std::string RequireAttribute(const xml::Node& record, const char* name);
// The attribute's value; empty when the record has none.
std::string OptionalAttribute(const xml::Node& record, const char* name);

}  // namespace engine
