#include "engine/win32/Win32Processes.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/text/Wide.h"
#include "platform/win32/GrowingBuffer.h"
#include "platform/win32/Handles.h"

namespace win32 {
namespace {

using EnumProcessesFn = BOOL(WINAPI*)(DWORD*, DWORD, DWORD*);
using EnumProcessModulesFn = BOOL(WINAPI*)(HANDLE, HMODULE*, DWORD, DWORD*);
using GetModuleFileNameExFn = DWORD(WINAPI*)(HANDLE, HMODULE, wchar_t*, DWORD);

struct Psapi {
  EnumProcessesFn enumProcesses = nullptr;
  EnumProcessModulesFn enumProcessModules = nullptr;
  GetModuleFileNameExFn moduleFileName = nullptr;
  bool Loaded() const { return enumProcesses && enumProcessModules && moduleFileName; }
};

template <class Fn>
Fn Function(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// Loaded on first use and kept. Only the system directory's copy: a PSAPI.dll
// planted next to the uninstaller or in the current directory would otherwise
// run inside a program that usually runs elevated.
const Psapi& LoadPsapi() {
  static const Psapi psapi = [] {
    Psapi p;
    const std::wstring folder =
        GrowingWide([](wchar_t* buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); });
    if (folder.empty()) return p;
    const std::wstring path = folder + L"\\PSAPI.dll";
    HMODULE library = LoadLibraryW(path.c_str());
    if (!library) return p;
    p.enumProcesses = Function<EnumProcessesFn>(library, "EnumProcesses");
    p.enumProcessModules = Function<EnumProcessModulesFn>(library, "EnumProcessModules");
    p.moduleFileName = Function<GetModuleFileNameExFn>(library, "GetModuleFileNameExW");
    return p;
  }();
  return psapi;
}

std::vector<DWORD> ProcessIds(const Psapi& psapi, size_t capacity) {
  std::vector<DWORD> ids(std::max<size_t>(capacity, 1));
  for (;;) {
    DWORD bytes = static_cast<DWORD>(ids.size() * sizeof(DWORD));
    DWORD filled = 0;
    if (!psapi.enumProcesses(ids.data(), bytes, &filled)) return {};
    // A full buffer may have cut the list short: ask again with more room.
    if (filled < bytes) {
      ids.resize(filled / sizeof(DWORD));
      return ids;
    }
    ids.resize(ids.size() * 2);
  }
}

// The full path of the process's first module, the program file; empty when
// the process cannot be inspected.
std::wstring ProgramFile(const Psapi& psapi, DWORD id) {
  KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
  if (!process) return {};
  HMODULE module = nullptr;
  DWORD needed = 0;
  if (!psapi.enumProcessModules(process.get(), &module, sizeof module, &needed)) return {};
  return GrowingWide([&](wchar_t* buffer, DWORD size) {
    return psapi.moduleFileName(process.get(), module, buffer, size);
  });
}

}  // namespace

std::vector<engine::ProcessEntry> Processes::Enumerate() {
  const Psapi& psapi = LoadPsapi();
  std::vector<engine::ProcessEntry> entries;
  if (!psapi.Loaded()) return entries;
  const DWORD self = GetCurrentProcessId();
  for (DWORD id : ProcessIds(psapi, idCapacity_)) {
    if (id == self) continue;
    std::wstring file = ProgramFile(psapi, id);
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
