#include <stdexcept>

#include "tools/desctool/DescriptionInput.h"
#include "tools/desctool/Plan.h"

namespace desctool {

// Planning reads the machine's registry and shell folders: Windows only. The
// file is still checked, so that a file the program refuses is never taken
// for one that merely needs Windows.
int RunPlan(const std::string& descriptionPath, bool) {
  ReadDescriptionFile(descriptionPath);
  throw std::runtime_error("plan needs the Windows build of desctool");
}

}  // namespace desctool
