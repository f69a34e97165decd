#pragma once

#include <string>
#include <vector>

namespace desctool {

// The command line after the program name, as code page 936 text (Windows) or
// the bytes given (Linux). Returns the exit code.
int Main(const std::vector<std::string>& args);

}  // namespace desctool
