#include "engine/ProgressPacer.h"

#include <utility>

namespace engine {

TProgressPacer::TProgressPacer(IProgress& progress, IClock& clock, std::function<void(const std::string&)> note)
    : progress_(progress), clock_(clock), note_(std::move(note)) {}

void TProgressPacer::Step(int units, const std::string& text) {
  ShowStatus(text);
  total_ += units;
  if (total_ <= maximum_) progress_.SetPosition(total_);
  if (stepStarts_) {
    PumpMessages();
  } else {
    PumpOnceASliceHasPassed();
  }
}

void TProgressPacer::ShowStatus(const std::string& text) {
  progress_.SetStatus(text);
  if (text != lastStatus_) note_("status: " + text);
  lastStatus_ = text;
}

// Each pump asks the system for the window's messages, a round trip even when
// there are none; within a step a time slice keeps the window as lively as a
// pump per item would, and a step of many files pays a pump per slice, not
// one per file. The slice is counted from the end of a pump, so that the run
// keeps working while the user drags the window.
void TProgressPacer::PumpMessages() {
  progress_.PumpMessages();
  lastPumpMs_ = clock_.NowMs();
  stepStarts_ = false;
}

// Within a step, and while a large layout is built.
void TProgressPacer::PumpOnceASliceHasPassed() {
  if (clock_.NowMs() - lastPumpMs_ >= kPumpSliceMs) PumpMessages();
}

void TProgressPacer::EndStep() {
  PumpMessages();
  stepStarts_ = true;
}

void TProgressPacer::Pause(uint32_t ms) {
  EndStep();
  clock_.Sleep(ms);
}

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
