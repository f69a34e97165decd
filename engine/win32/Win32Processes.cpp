#include "engine/win32/Win32Processes.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <utility>

#include "platform/text/Wide.h"
#include "platform/win32/GrowingBuffer.h"
#include "platform/win32/Handles.h"

namespace win32 {
namespace {

std::vector<DWORD> ProcessIds(size_t capacity) {
  std::vector<DWORD> ids(std::max<size_t>(capacity, 1));
  for (;;) {
    DWORD bytes = static_cast<DWORD>(ids.size() * sizeof(DWORD));
    DWORD filled = 0;
    if (!K32EnumProcesses(ids.data(), bytes, &filled)) return {};
    // A full buffer may have cut the list short: ask again with more room.
    if (filled < bytes) {
      ids.resize(filled / sizeof(DWORD));
      return ids;
    }
    ids.resize(ids.size() * 2);
  }
}

// The full path of the process's program file; empty when the process cannot
// be asked. The question needs the least access there is, and reads nothing
// out of the process itself, so it works across 32 and 64 bits.
std::wstring ProgramFile(DWORD id) {
  KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
  if (!process) return {};
  return GrowingWide([&](wchar_t* buffer, DWORD size) -> DWORD {
    DWORD length = size;
    if (QueryFullProcessImageNameW(process.get(), 0, buffer, &length)) return length;
    return GetLastError() == ERROR_INSUFFICIENT_BUFFER ? size : 0;
  });
}

}  // namespace

std::vector<engine::ProcessEntry> Processes::Enumerate() {
  std::vector<engine::ProcessEntry> entries;
  const DWORD self = GetCurrentProcessId();
  for (DWORD id : ProcessIds(idCapacity_)) {
    if (id == self) continue;
    std::wstring file = ProgramFile(id);
    if (!file.empty()) entries.push_back({id, text936::WideToCp936(file)});
  }
  return entries;
}

void Processes::Terminate(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) {
  std::vector<KernelHandle> owned;
  std::vector<HANDLE> ending;
  for (uint32_t id : ids) {
    KernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
    if (!process || !TerminateProcess(process.get(), 0)) continue;
    ending.push_back(process.get());
    owned.push_back(std::move(process));
  }
  // One deadline for all of them; WaitForMultipleObjects takes 64 handles at a time.
  ULONGLONG deadline = GetTickCount64() + maxWaitMs;
  for (size_t first = 0; first < ending.size(); first += MAXIMUM_WAIT_OBJECTS) {
    DWORD count = static_cast<DWORD>(std::min<size_t>(ending.size() - first, MAXIMUM_WAIT_OBJECTS));
    ULONGLONG now = GetTickCount64();
    DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    WaitForMultipleObjects(count, ending.data() + first, TRUE, left);
  }
}

}  // namespace win32
