#pragma once

#include <string>

namespace desctool {

// Prints what an uninstall run of the description file would do on this
// machine, changing nothing. Returns the exit code.
int RunPlan(const std::string& descriptionPath);

}  // namespace desctool
