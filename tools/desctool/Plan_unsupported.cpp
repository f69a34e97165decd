#include <cstdio>

#include "tools/desctool/Plan.h"

namespace desctool {

// Planning reads the machine's registry and shell folders: Windows only.
int RunPlan(const std::string&) {
  std::fputs("desctool: plan needs the Windows build of desctool\n", stderr);
  return 2;
}

}  // namespace desctool
