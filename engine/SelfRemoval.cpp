#include "engine/SelfRemoval.h"

#include <stdexcept>

#include "engine/BatchFile.h"
#include "engine/RunError.h"

namespace engine {

bool CloseRuleArms(bool runStarted, const std::string& descriptionFile, const std::string& argument1) {
  return runStarted && !descriptionFile.empty() && descriptionFile == argument1;
}

bool KeepsTheUninstaller(Ending ending) { return ending == Ending::Stopped || ending == Ending::Incomplete; }

bool StartSelfRemoval(IFileSystem& files, ILauncher& launcher, const std::string& programPath,
                      const std::string& descriptionFile, const std::function<void(const std::string&)>& note) {
  const std::string batchPath = files.FullPath(kBatchFileName);
  const std::string systemDirectory = files.SystemDirectory();
  try {
    files.WriteNewTextFile(batchPath, SelfRemovalBatch(files.PathForCommandScript(programPath),
                                                       files.PathForCommandScript(descriptionFile),
                                                       files.PathForCommandScript(systemDirectory)));
  } catch (const FileWriteError& e) {
    throw RunError(std::string("the self-removal batch cannot be written: ") + e.what());
  }
  // Started by its bare name in this same current directory, which the
  // command interpreter inherits: the directory's path never stands on its
  // command line, where "%" and "!" in it would be expanded.
  const Done started = launcher.Launch(BatchCommandLine(systemDirectory), ShowMode::Hide);
  note("self-removal batch " + batchPath +
       (started ? ": started" : ": FAILED, could not be started (" + started.reason + ")"));
  return static_cast<bool>(started);
}

}  // namespace engine
