// Ports for running the engine without a window: NoWindow for every run that
// nobody watches ("-Q", desctool's dry run, the removal benchmark), NoPauses
// for those that need not wait either (the dry run, the benchmark; "-Q"
// keeps the run's pauses, which give launched commands their time).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "engine/Ports.h"

namespace engine {

class NoPauses : public IClock {
 public:
  void Sleep(uint32_t) override {}
  uint64_t NowMs() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
  }
};

class NoWindow : public IProgress {
 public:
  void EnterRunningState() override {}
  void LeaveRunningState() override {}
  // Nobody watches: the run goes on.
  bool AllowClosing(const std::string&) override { return true; }
  void SetStatus(const std::string&) override {}
  void SetMaximum(int) override {}
  void SetPosition(int) override {}
};

}  // namespace engine
