/*
 * Adds up the run's units and passes status and bar on to the progress port; the log gets a status
 * only when it differs from the one before.
 */
#include "engine/ProgressPacer.h"

#include <utility>

namespace engine {

TProgressPacer::TProgressPacer(IProgress& progress, IClock& clock, std::function<void(const std::string&)> note)
    : progress_(progress), clock_(clock), note_(std::move(note)) {}

void TProgressPacer::Step(int units, const std::string& text) {
  ShowStatus(text);
  total_ += units;
  // At a maximum of 100, a step of 2 from 99 leaves the bar at 99.
  if (total_ <= maximum_) progress_.SetPosition(total_);
}

void TProgressPacer::ShowStatus(const std::string& text) {
  progress_.SetStatus(text);
  if (text != lastStatus_) note_("status: " + text);
  lastStatus_ = text;
}

void TProgressPacer::Pause(uint32_t ms) { clock_.Sleep(ms); }

void TProgressPacer::SetMaximum(int maximum) {
  maximum_ = maximum;
  progress_.SetMaximum(maximum);
}

void TProgressPacer::FillBar() { progress_.SetPosition(maximum_); }

void TProgressPacer::Restart() {
  total_ = 0;
  lastStatus_.clear();
}

}  // namespace engine
