// Ports for running the engine without a window and without its pauses: the
// dry run of desctool and the removal benchmark.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Ports.h"

namespace engine {

class NoPauses : public IClock {
 public:
  void Sleep(uint32_t) override {}
};

class NoWindow : public IProgress {
 public:
  void EnterRunningState() override {}
  void SetStatus(const std::string&) override {}
  void SetMaximum(int) override {}
  void SetPosition(int) override {}
  void PumpMessages() override {}
  void CloseWindow() override {}
};

}  // namespace engine
