// "-Q": the run of "-F" without a window and without a box, for deployment
// tools, which read only the exit code and the log. Every message goes to
// the log.
#pragma once

#include <string>

#include "engine/win32/Win32Ports.h"
#include "uninstaller/CommandLine.h"

namespace uninstaller {

// Drives the program's sequence (RunSequence.h) with `descriptionFile`, from
// loading to the close rule, and returns the exit code.
int RunQuietly(const TCommandLine& commandLine, const std::string& descriptionFile, win32::SystemPorts& system);

}  // namespace uninstaller
