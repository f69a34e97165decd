// The uninstaller's start: from creating its process to the wizard window
// shown, for a description of 50,000 file records, under Wine. The window is
// then closed through its cancel path (no run, no batch) and the next round
// starts; the driver prints every time and the median.
//   start_bench UNINST_EXE [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/LargeDescription.h"
#include "platform/text/Wide.h"
#include "engine/DescriptionFile.h"

namespace {

// Passed to FindShown through the LPARAM of EnumWindows: process selects the windows to consider,
// and window stays null until one matches.
struct Found {
  DWORD process;
  HWND window = nullptr;
};

// Returning TRUE continues the enumeration and FALSE ends it at the first match, so later windows
// cannot overwrite the result.
BOOL CALLBACK FindShown(HWND w, LPARAM param) {
  auto* f = reinterpret_cast<Found*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  // GetParent also returns the owner of a popup, so owned dialogs are passed over along with child
  // windows.
  if (pid != f->process || !IsWindowVisible(w) || GetParent(w)) return TRUE;
  // The wizard's own window: its caption holds the product name.
  wchar_t text[64] = {};
  GetWindowTextW(w, text, 64);
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  if (std::wstring(text).rfind(L"Bench", 0) != 0) return TRUE;
  f->window = w;
  return FALSE;
}

// Sorts its own copy, so the caller's order survives. An even count averages the middle pair: 1,
// 2, 4, 9 gives 3. The vector must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: start_bench UNINST_EXE [ROUNDS]\n");
    return 2;
  }
  const std::wstring uninst = text936::Cp936ToWide(argv[1]);
  // atoi yields 0 for text that is not a number; the lower bound of 1 then still gives Median a
  // value.
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring description = std::wstring(temp) + L"start-bench.desc";
  const std::string bytes = engine::PackDescription(bench::LargeDescription());
  HANDLE h = CreateFileW(description.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(h);

  std::vector<double> times;
  for (int round = 1; round <= rounds; ++round) {
    // Rebuilt each round because CreateProcessW may write into the command line buffer. The quotes
    // keep paths with spaces whole.
    std::wstring line = L"\"" + uninst + L"\" \"" + description + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    // Started before CreateProcessW so that process creation is part of the measured time.
    auto start = std::chrono::steady_clock::now();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
      std::fprintf(stderr, "cannot start the uninstaller\n");
      return 1;
    }
    Found found{process.dwProcessId};
    // A zero timeout only polls: WAIT_TIMEOUT means the process is still running, so an early exit
    // ends the loop with window null.
    while (!found.window && WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) {
      EnumWindows(FindShown, reinterpret_cast<LPARAM>(&found));
      if (!found.window) Sleep(1);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!found.window) {
      std::fprintf(stderr, "the uninstaller ended without showing its window\n");
      return 1;
    }
    // Posting returns without waiting for the window to handle the message; the exit is then
    // awaited for up to 30 seconds, outside the measured time.
    PostMessageW(found.window, WM_CLOSE, 0, 0);
    WaitForSingleObject(process.hProcess, 30000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::printf("round %d  %.3f s\n", round, seconds);
    std::fflush(stdout);
    times.push_back(seconds);
  }
  DeleteFileW(description.c_str());
  std::printf("\nmedian over %d rounds, %d file records: %.3f s from start to the wizard shown\n", rounds, bench::kFiles,
              Median(times));
  return 0;
}
