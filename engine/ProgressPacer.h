// The run's progress as the window shows it: the status line, the bar's total
// against its maximum, and the run's pauses. The run publishes what it comes
// to and goes on; when the window shows it is the window's affair.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Ports.h"

namespace engine {

class TProgressPacer {
 public:
  // `note` takes the log's lines.
  TProgressPacer(IProgress& progress, IClock& clock, std::function<void(const std::string&)> note);

  // Shows the text and adds the units to the total, which the bar shows while
  // it is within the maximum.
  void Step(int units, const std::string& text);
  // Shows the status line's text; the log names each text once, where its
  // step begins.
  void ShowStatus(const std::string& text);
  // The run waits `ms`, with what it has shown so far on the window.
  void Pause(uint32_t ms);

  // The bar's maximum, a progress bar's own (100) until one is set.
  void SetMaximum(int maximum);
  // The bar full, whatever the total.
  void FillBar();
  // Back to no units and no status shown, for a run that starts again.
  void Restart();

 private:
  IProgress& progress_;
  IClock& clock_;
  std::function<void(const std::string&)> note_;
  int total_ = 0;
  int maximum_ = 100;
  std::string lastStatus_;
};

}  // namespace engine
