#include "engine/win32/Win32Processes.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <utility>

#include "platform/text/Wide.h"
#include "platform/win32/GrowingBuffer.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Error.h"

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

struct WindowSearch {
  DWORD id;
  std::vector<HWND> found;
};

BOOL CALLBACK CollectShownWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<WindowSearch*>(param);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->id && IsWindowVisible(window)) search->found.push_back(window);
  return TRUE;
}

// The visible top-level windows of the process, owned ones included: the
// main window of many programs is owned by a hidden one of their own.
std::vector<HWND> ShownWindows(DWORD id) {
  WindowSearch search{id, {}};
  EnumWindows(CollectShownWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits until every handle is signalled, at most `maxWaitMs` for all of them
// together; WaitForMultipleObjects takes 64 handles at a time.
void WaitForAll(const std::vector<HANDLE>& handles, uint32_t maxWaitMs) {
  const ULONGLONG deadline = GetTickCount64() + maxWaitMs;
  for (size_t first = 0; first < handles.size(); first += MAXIMUM_WAIT_OBJECTS) {
    DWORD count = static_cast<DWORD>(std::min<size_t>(handles.size() - first, MAXIMUM_WAIT_OBJECTS));
    ULONGLONG now = GetTickCount64();
    DWORD left = now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    WaitForMultipleObjects(count, handles.data() + first, TRUE, left);
  }
}

bool HasEnded(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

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

std::vector<std::string> Processes::WindowTitles(uint32_t id) {
  std::vector<std::string> titles;
  for (HWND window : ShownWindows(id)) {
    // A window of another process gives the title the system keeps for it:
    // no message goes to the window, so a hung program cannot hold this up.
    titles.push_back(text936::WideToCp936(GrowingWide([&](wchar_t* buffer, DWORD size) {
      return static_cast<DWORD>(GetWindowTextW(window, buffer, static_cast<int>(size)));
    })));
  }
  return titles;
}

// The query and the end message are what Windows sends an application at
// sign-out, and what the Restart Manager sends before files in use are
// replaced: the program saves, or asks its user to. WM_CLOSE follows, as
// taskkill without /F sends it, because many programs save and leave only
// when their window is closed.
void Processes::AskToClose(uint32_t id, uint32_t maxWaitMs) {
  if (!Watch(id)) return;
  const ULONGLONG deadline = GetTickCount64() + maxWaitMs;
  auto left = [&] {
    ULONGLONG now = GetTickCount64();
    return now < deadline ? static_cast<UINT>(deadline - now) : 0u;
  };
  for (HWND window : ShownWindows(id)) {
    DWORD_PTR answer = FALSE;
    const bool answered = SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP,
                                              SMTO_ABORTIFHUNG, left(), &answer) != 0;
    SendMessageTimeoutW(window, WM_ENDSESSION, answered && answer, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG, left(),
                        nullptr);
    PostMessageW(window, WM_CLOSE, 0, 0);
  }
}

std::vector<uint32_t> Processes::StillRunning(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) {
  std::vector<HANDLE> handles;
  for (uint32_t id : ids) {
    if (HANDLE process = Watch(id)) handles.push_back(process);
  }
  WaitForAll(handles, maxWaitMs);
  std::vector<uint32_t> running;
  for (uint32_t id : ids) {
    HANDLE process = Watch(id);
    // One that cannot be opened has ended, or is out of reach: it is left to the end.
    if (!process || !HasEnded(process)) running.push_back(id);
  }
  return running;
}

std::vector<engine::NotEnded> Processes::Terminate(const std::vector<uint32_t>& ids, uint32_t maxWaitMs) {
  std::vector<engine::NotEnded> failed;
  std::vector<HANDLE> ending;
  std::vector<uint32_t> endingIds;
  for (uint32_t id : ids) {
    HANDLE process = Watch(id);
    if (!process) {
      const DWORD error = GetLastError();
      // An id that names no process any more: it has ended.
      if (error != ERROR_INVALID_PARAMETER) failed.push_back({id, ErrorText(error)});
      continue;
    }
    if (!TerminateProcess(process, 0) && !HasEnded(process)) {
      failed.push_back({id, ErrorText(GetLastError())});
      continue;
    }
    ending.push_back(process);
    endingIds.push_back(id);
  }
  WaitForAll(ending, maxWaitMs);
  for (size_t i = 0; i < ending.size(); ++i) {
    if (!HasEnded(ending[i])) failed.push_back({endingIds[i], "still running after " + std::to_string(maxWaitMs) + " ms"});
  }
  for (uint32_t id : ids) watched_.erase(id);
  return failed;
}

HANDLE Processes::Watch(uint32_t id) {
  auto it = watched_.find(id);
  if (it == watched_.end()) {
    KernelHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    if (!process) return nullptr;
    it = watched_.emplace(id, std::move(process)).first;
  }
  return it->second.get();
}

}  // namespace win32
