#pragma once

#include <string>

namespace desctool {

// Prints what an uninstall run of the description file would do on this
// machine, changing nothing; output in UTF-8 off the console when `utf8`.
// Refuses a file the uninstaller would not load. Returns the exit code.
int RunPlan(const std::string& descriptionPath, bool utf8);

}  // namespace desctool
