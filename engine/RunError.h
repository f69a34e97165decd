// An error that stops the run (or the close rule); what() is the text the
// window shows in its message box. What the run did before stays done.
#pragma once

#include <stdexcept>

namespace engine {

struct RunError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace engine
