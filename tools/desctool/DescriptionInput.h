// Reading a description file the way the uninstaller reads it, so that
// desctool refuses what the program refuses, with the program's messages.
#pragma once

#include <memory>
#include <string>

#include "engine/DescriptionReader.h"

namespace desctool {

// The description file, opened for its tail only. Throws std::runtime_error
// when it cannot be opened or does not end with the description trailer.
std::unique_ptr<engine::IFileReader> OpenDescription(const std::string& path);

// The description file read as the uninstaller reads it, opened once. Throws
// std::runtime_error with what the program's read says, and a hint on how to
// look further.
engine::DescriptionRead ReadDescriptionFile(const std::string& path);

}  // namespace desctool
