// "-Q": the run of "-F" without a window and without a box, for deployment
// tools, which read only the exit code and the log. Every message goes to
// the log.
#pragma once

#include <string>

#include "engine/win32/Win32Ports.h"
#include "uninstaller/UnistallUnit.h"

namespace uninstaller {

// Loads `descriptionFile`, runs the removal and the close rule as the window
// does with "-F", and returns the exit code.
int RunQuietly(const TCommandLine& commandLine, const std::string& descriptionFile, win32::SystemPorts& system);

}  // namespace uninstaller
