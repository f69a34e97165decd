// The run on a thread of its own, so that the window's thread stays free to
// show the progress and answer at once. What the run returns, or throws, is
// carried back to the thread that joins it.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <thread>

#include "engine/Ports.h"

namespace engine {

class TRunThread {
 public:
  // Starts `run` on a thread of its own. `ended` is called on that thread as
  // its last act, when the result is ready for Join (a window posts itself a
  // message there); it must not throw.
  TRunThread(std::function<RunResult()> run, std::function<void()> ended);
  // Waits for the run, if Join has not.
  ~TRunThread();
  TRunThread(const TRunThread&) = delete;
  TRunThread& operator=(const TRunThread&) = delete;

  // Waits for the run to end; returns what it returned, or throws what it threw.
  RunResult Join();

 private:
  std::optional<RunResult> result_;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace engine
