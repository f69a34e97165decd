// What follows a run that came to its end, the same for the wizard and the
// quiet run: what stayed is told (the wizard's box, or the log), then, as the
// program closes, the close rule may start the self-removal batch.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "engine/UninstallEngine.h"
#include "engine/win32/Win32Log.h"
#include "uninstaller/CommandLine.h"

namespace uninstaller {

// The message for what the run left behind, naming the log; none when nothing stayed.
std::optional<std::string> WhatStayed(const engine::TUninstallEngine& engine, const win32::FileLog& log);

// The close rule with the command line the program was started with; a
// batch that cannot be written goes to `report`.
void RemoveItselfIfArmed(engine::TUninstallEngine& engine, const TCommandLine& commandLine,
                         const std::function<void(const std::exception&)>& report);

}  // namespace uninstaller
