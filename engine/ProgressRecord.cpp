/*
 * Keeps one copy of status, maximum and position under a mutex: the setters overwrite it and Take
 * copies it out. Changed decides on a wake, and no second one goes out until Shown clears
 * wakeWaiting_. So Shown must follow a wake even when Take came back empty, or the wakes stop.
 */
#include "engine/ProgressRecord.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace engine {

TProgressRecord::TProgressRecord(std::function<bool(const std::string&)> ask, std::function<void()> wake)
    : ask_(std::move(ask)), wake_(std::move(wake)) {}

std::optional<TShownProgress> TProgressRecord::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!changed_) return std::nullopt;
  changed_ = false;
  takenPosition_ = shown_.position;
  return shown_;
}

void TProgressRecord::Shown() {
  std::unique_lock<std::mutex> lock(mutex_);
  wakeWaiting_ = false;
  if (showWaiting_) Wake(lock);
}

void TProgressRecord::Changed(std::unique_lock<std::mutex>& lock, bool shows) {
  changed_ = true;
  showWaiting_ = showWaiting_ || shows;
  if (showWaiting_ && !wakeWaiting_) Wake(lock);
}

void TProgressRecord::Wake(std::unique_lock<std::mutex>& lock) {
  wakeWaiting_ = true;
  showWaiting_ = false;
  // Unlocked before the callback, which may then call into the record without deadlock; the flags
  // are already set for whoever gets in meanwhile.
  lock.unlock();
  wake_();
}

void TProgressRecord::EnterRunningState() {
  std::unique_lock<std::mutex> lock(mutex_);
  shown_.position = 0;
  Changed(lock, true);
}

// A file step calls these once a file: most calls only note, under a lock
// that the window's thread holds only to copy the record.
void TProgressRecord::SetStatus(const std::string& text) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (shown_.status == text) return;
  shown_.status = text;
  Changed(lock, true);
}

void TProgressRecord::SetMaximum(int maximum) {
  std::unique_lock<std::mutex> lock(mutex_);
  shown_.maximum = maximum;
  Changed(lock, true);
}

void TProgressRecord::SetPosition(int position) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (shown_.position == position) return;
  shown_.position = position;
  // At a maximum of 250 the step is 250 / 100 = 2: with 10 taken last, 11 is only noted and 12
  // wakes.
  const int step = std::max(1, shown_.maximum / kShownBarSteps);
  Changed(lock, std::abs(position - takenPosition_) >= step || position == shown_.maximum);
}

}  // namespace engine
