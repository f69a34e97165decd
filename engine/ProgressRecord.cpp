#include "engine/ProgressRecord.h"

#include <utility>

namespace engine {

TProgressRecord::TProgressRecord(std::function<bool(const std::string&)> ask) : ask_(std::move(ask)) {}

std::optional<TShownProgress> TProgressRecord::Take() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!changed_) return std::nullopt;
  changed_ = false;
  return shown_;
}

void TProgressRecord::EnterRunningState() {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.position = 0;
  changed_ = true;
}

// A file step calls these once a file: they only note, and tell the window
// nothing until it asks.
void TProgressRecord::SetStatus(const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (shown_.status == text) return;
  shown_.status = text;
  changed_ = true;
}

void TProgressRecord::SetMaximum(int maximum) {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.maximum = maximum;
  changed_ = true;
}

void TProgressRecord::SetPosition(int position) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (shown_.position == position) return;
  shown_.position = position;
  changed_ = true;
}

}  // namespace engine
