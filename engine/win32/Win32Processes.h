// Running processes, and their program files, through kernel32 alone.
#pragma once

#include <cstddef>

#include "engine/Ports.h"

namespace win32 {

class Processes : public engine::IProcesses {
 public:
  // `idCapacity`: how many process ids the first enumeration call makes room
  // for; the buffer grows until every process fits.
  explicit Processes(size_t idCapacity = 1024) : idCapacity_(idCapacity) {}

  // Every process but this one whose program file could be told.
  std::vector<engine::ProcessEntry> Enumerate() override;
  void Terminate(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) override;

 private:
  size_t idCapacity_;
};

}  // namespace win32
