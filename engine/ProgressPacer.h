// The run's progress on the window: the status line, the bar's total against
// its maximum, and when the window gets its messages. The window's thread
// does the run, so the window is alive only where the run lets it process its
// messages: at every step's start and end, before every pause, and within a
// step once a time slice has passed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Ports.h"

namespace engine {

// Within a step of many items the window gets its messages once this much time
// has passed since it last had them.
inline constexpr uint32_t kPumpSliceMs = 10;

class TProgressPacer {
 public:
  // `note` takes the log's lines.
  TProgressPacer(IProgress& progress, IClock& clock, std::function<void(const std::string&)> note);

  // Shows the text and adds the units to the total, which the bar shows while
  // it is within the maximum; then lets the window process its messages: at
  // the start of a step always, within a step once kPumpSliceMs have passed
  // since the last time.
  void Step(int units, const std::string& text);
  // Shows the status line's text; the log names each text once, where its
  // step begins.
  void ShowStatus(const std::string& text);
  // Lets the window process its messages now; the next step of the bar is
  // within the step.
  void PumpMessages();
  // The same, once kPumpSliceMs have passed since the last time.
  void PumpOnceASliceHasPassed();
  // Lets the window show where a step ended; the next step of the bar starts
  // a step.
  void EndStep();
  // Blocks the window for `ms`, once it has had everything it was waiting for.
  void Pause(uint32_t ms);

  // The bar's maximum, a progress bar's own (100) until one is set.
  void SetMaximum(int maximum);
  // The bar full, whatever the total.
  void FillBar();
  // The units added so far.
  int Total() const { return total_; }
  // Back to no units and no status shown, for a run that starts again.
  void Restart();

 private:
  IProgress& progress_;
  IClock& clock_;
  std::function<void(const std::string&)> note_;
  int total_ = 0;
  int maximum_ = 100;
  // When the window last processed its messages, and whether the next step
  // of the bar starts a step of the run.
  uint64_t lastPumpMs_ = 0;
  bool stepStarts_ = true;
  std::string lastStatus_;
};

}  // namespace engine
