// What the command line asks of a run beyond the description and its mode: a
// log. Small rules on the arguments as the command line's reader has split
// them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/win32/Win32Log.h"

namespace uninstaller {

// Windows Installer's code for a log that cannot be written.
inline constexpr int kExitLogFailure = 1622;  // ERROR_INSTALL_LOG_FAILURE

// The log the arguments after the description ask for: "/LOG=PATH" names its
// file, "/LOG" alone asks for one in the temporary folder named after the
// product (an empty path); std::nullopt when there is none. "/LOG" in any
// letter case; the last one counts.
std::optional<std::string> LogRequest(const std::vector<std::string>& afterDescription);

// Starts the log `request` asks for: the named file is opened at once, a
// log in the temporary folder waits for the product's code (PlaceHeldLog).
// Throws std::runtime_error when the named file cannot be written.
void StartLog(win32::FileLog& log, const std::optional<std::string>& request);

// Gives a log that waits for its name its file in the user's temporary
// folder: the product code, or "uninst" without one, with ".log". A log that
// cannot be written there is given up: the run does not depend on it.
void PlaceHeldLog(win32::FileLog& log, const std::string& productCode);

}  // namespace uninstaller
