// The run's pauses and its time, from the system's tick count.
#pragma once

#include "engine/Ports.h"

namespace win32 {

class Clock : public engine::IClock {
 public:
  void Sleep(uint32_t ms) override;
  uint64_t NowMs() override;
};

}  // namespace win32
