/*
 * Shares out indices through one atomic counter: each worker takes the next number, runs its own
 * job on it and marks it done. The first exception a job throws is kept, stops the other workers
 * and is rethrown to the waiting thread. The stop flag is looked at only between indices, so a job
 * under way runs to its end.
 */
#include "engine/WorkerPool.h"

#include <algorithm>
#include <chrono>

namespace engine {

TWorkerPool::TWorkerPool(size_t count, unsigned workers, const std::function<Job()>& newJob)
    : count_(count), done_(new std::atomic<bool>[count]) {
  for (size_t i = 0; i < count; ++i) done_[i].store(false, std::memory_order_relaxed);
  const size_t threads = std::min<size_t>(std::max(1u, workers), count);
  threads_.reserve(threads);
  try {
    for (size_t i = 0; i < threads; ++i) threads_.emplace_back(&TWorkerPool::Work, this, newJob());
  } catch (...) {
    // No destructor runs when a constructor throws, and destroying a joinable thread ends the
    // process.
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
    throw;
  }
}

TWorkerPool::~TWorkerPool() {
  stop_ = true;
  for (std::thread& thread : threads_) thread.join();
}

void TWorkerPool::Work(Job job) {
  try {
    Job own = std::move(job);
    for (size_t index; !stop_ && (index = next_.fetch_add(1)) < count_;) {
      own(index);
      done_[index].store(true, std::memory_order_release);
      completed_.fetch_add(1, std::memory_order_acq_rel);
    }
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_) failure_ = std::current_exception();
    stop_ = true;
  }
  // The job, and whatever it held, is gone by now.
  std::lock_guard<std::mutex> lock(mutex_);
  // Counted under the mutex, so that a waiter between its test and its sleep cannot miss the
  // wake-up.
  dropped_.fetch_add(1, std::memory_order_acq_rel);
  allDone_.notify_all();
}

bool TWorkerPool::WaitForAll(uint32_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto all = [this] { return Completed() == count_ && dropped_.load(std::memory_order_acquire) == threads_.size(); };
  allDone_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return failure_ || all(); });
  if (failure_) std::rethrow_exception(failure_);
  return all();
}

}  // namespace engine
