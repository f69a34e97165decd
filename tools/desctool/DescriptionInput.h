// Reading a description file the way the uninstaller reads it, so that
// desctool refuses what the program refuses, with the program's messages.
#pragma once

#include <memory>
#include <string>

#include "engine/DescriptionFile.h"
#include "engine/ProductInfo.h"
#include "platform/xml/XmlDocument.h"

namespace desctool {

// The description file, opened for its tail only. Throws std::runtime_error
// when it cannot be opened or does not end with the description trailer.
std::unique_ptr<engine::IFileReader> OpenDescription(const std::string& path);

// The install description loaded into `document` as the window loads it, and
// the product information it takes from it. Throws what the program's load
// throws, with a hint on how to look further.
engine::ProductInfo LoadDescriptionFile(const std::string& path, xml::Document& document);

}  // namespace desctool
