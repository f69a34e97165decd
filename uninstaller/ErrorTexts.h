// The texts of the wizard's error boxes, code page 936. A box says first, in
// Chinese, what happened and what the person can do; the component's own
// text (the exception's, often English and technical) follows as the detail.
// The log keeps the component's text as it is.
#pragma once

#include <string>

namespace uninstaller {

// Where in the program's sequence the error ended a step.
enum class TErrorStage {
  Description,  // the description file did not load: nothing can be removed
  Run,          // the run stopped: what it removed stays removed, the rest stays
  Close,        // the self-removal batch could not be written
};

// The box's text: what happened at `stage` and what to do, the log's place
// when there is a log (`logPath` not empty), then `detail`.
std::string ErrorMessage(TErrorStage stage, const std::string& detail, const std::string& logPath);

}  // namespace uninstaller
