/*
 * Runs a callable on a thread and keeps its result or exception for Join.
 */
#include "engine/RunThread.h"

#include <utility>

namespace engine {

// thread_ is the last member, so result_ and failure_ exist before the thread that writes them
// starts.
TRunThread::TRunThread(std::function<RunResult()> run, std::function<void()> ended)
    : thread_([this, run = std::move(run), ended = std::move(ended)] {
        try {
          result_ = run();
        } catch (...) {
          failure_ = std::current_exception();
        }
        if (ended) ended();
      }) {}

TRunThread::~TRunThread() {
  if (thread_.joinable()) thread_.join();
}

RunResult TRunThread::Join() {
  if (thread_.joinable()) thread_.join();
  if (failure_) std::rethrow_exception(failure_);
  return *result_;
}

}  // namespace engine
