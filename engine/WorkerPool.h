// A few threads that work through the indices 0..count-1 together, each index
// once and in no set order. The thread that starts them stays free: it waits a
// slice at a time and learns from the pool how far the work has come, so that
// it can keep a window alive meanwhile.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class TWorkerPool {
 public:
  // What one worker does with an index. Each worker has a job of its own, made
  // on the starting thread, and drops it when no index is left: what the job
  // keeps from one index to the next (open handles) lasts as long as its worker.
  using Job = std::function<void(size_t index)>;

  // Starts `workers` threads (one at least, none beyond `count`) over the
  // indices, each with the job that `newJob` makes for it.
  TWorkerPool(size_t count, unsigned workers, const std::function<Job()>& newJob);
  // Hands out no further index and waits for the jobs under way, so that a
  // caller that leaves by an exception leaves no worker behind.
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // How many indices are done, whichever they are.
  size_t Completed() const { return completed_.load(std::memory_order_acquire); }
  // True once the job for `index` has returned: what it wrote for that index
  // can then be read on the calling thread.
  bool Done(size_t index) const { return done_[index].load(std::memory_order_acquire); }
  // Waits until every index is done and every worker has dropped its job, or
  // `ms` have passed; true when both are so. What the jobs kept is let go on
  // their workers' threads, so that a caller that waits a slice at a time
  // keeps its window alive meanwhile too. A job that threw stops the pool,
  // and its exception comes out here.
  bool WaitForAll(uint32_t ms);

 private:
  void Work(Job job);

  const size_t count_;
  std::unique_ptr<std::atomic<bool>[]> done_;
  std::atomic<size_t> next_{0};
  std::atomic<size_t> completed_{0};
  std::atomic<size_t> dropped_{0};  // workers whose job is gone
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable allDone_;
  std::exception_ptr failure_;
  std::vector<std::thread> threads_;
};

}  // namespace engine
