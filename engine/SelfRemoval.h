// The uninstaller removes itself once its run is over: it cannot delete its
// own running program file, so it writes a small batch that keeps trying
// until the program has ended, and starts it hidden.
#pragma once

#include <functional>
#include <string>

#include "engine/Ports.h"
#include "engine/RunOutcome.h"

namespace engine {

// The close rule: after a run, and only when the description file was named
// on the command line as argument 1, exactly as the program loaded it; an
// uninstaller that found its description by its own path removes nothing of
// itself.
bool CloseRuleArms(bool runStarted, const std::string& descriptionFile, const std::string& argument1);

// A run that stopped on an error, or left something it could neither remove
// nor schedule, keeps the uninstaller and its description for the run that
// finishes the job.
bool KeepsTheUninstaller(Ending ending);

// Writes the self-removal batch into the current directory and starts it
// hidden; `programPath` is the running program's full path. Throws RunError
// when the batch cannot be written; nothing is started then. True when the
// batch was started. `note` takes the log's line.
bool StartSelfRemoval(IFileSystem& files, ILauncher& launcher, const std::string& programPath,
                      const std::string& descriptionFile, const std::function<void(const std::string&)>& note);

}  // namespace engine
