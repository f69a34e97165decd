// Ports for running the engine without a window and without its pauses: the
// dry run of desctool and the removal benchmark.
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
  void PumpMessages() override {}
};

}  // namespace engine
