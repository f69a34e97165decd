// Running processes, their program files and windows, through kernel32 and
// user32 alone.
#pragma once

#include <cstddef>
#include <map>

#include "engine/Ports.h"
#include "platform/win32/Handles.h"

namespace win32 {

class Processes : public engine::IProcesses {
 public:
  // `idCapacity`: how many process ids the first enumeration call makes room
  // for; the buffer grows until every process fits.
  explicit Processes(size_t idCapacity = 1024) : idCapacity_(idCapacity) {}

  // Every process but this one whose program file could be told.
  std::vector<engine::ProcessEntry> Enumerate() override;
  std::vector<std::string> WindowTitles(uint32_t id) override;
  void AskToClose(uint32_t id, uint32_t maxWaitMs) override;
  std::vector<uint32_t> StillRunning(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) override;
  std::vector<engine::NotEnded> Terminate(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) override;

 private:
  // A handle to the process, opened the first time it is needed and held
  // until the process is ended, so that its id cannot pass to another
  // process meanwhile. Null when it cannot be opened; GetLastError says why.
  HANDLE Watch(uint32_t id);

  size_t idCapacity_;
  std::map<uint32_t, KernelHandle> watched_;
};

}  // namespace win32
