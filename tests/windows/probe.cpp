// A stand-in for a product's program in the Windows tests. It appends one line
// to the file named by the environment variable PROBE_REPORT (when set): the
// show mode it was started with ("-" when none was given) and its command
// line, as UTF-16. With PROBE_HOLD set it opens that file without delete
// sharing, as a program holds its data files, and keeps it open. Then it waits
// PROBE_SLEEP_MS milliseconds (default 60000) and exits with code 7, so that a
// probe nobody terminates still ends, and one that was terminated (exit code
// 0) is told apart.
// With PROBE_WINDOW set it is instead a program the user works in: it shows a
// window of that title and runs until the window closes. Asked to close (the
// session-end query, WM_CLOSE) it saves: it writes the file named by
// PROBE_SAVED, then exits with code 42. With PROBE_ANSWER=refuse it answers
// the query with FALSE and swallows WM_CLOSE, as a hung editor would.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[MAX_PATH];
  DWORD length = GetEnvironmentVariableW(name, value, MAX_PATH);
  return length < MAX_PATH ? std::wstring(value, length) : std::wstring();
}

void Report(const std::wstring& path) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  std::wstring show = startup.dwFlags & STARTF_USESHOWWINDOW ? std::to_wstring(startup.wShowWindow) : L"-";
  std::wstring line = show + L" " + GetCommandLineW() + L"\n";
  HANDLE report = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (report == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(report, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(report);
}

constexpr int kSavedAndClosed = 42;

bool refuses = false;
std::wstring savedMarker;

void Save() {
  HANDLE file = CreateFileW(savedMarker.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, "saved", 5, &written, nullptr);
  CloseHandle(file);
}

LRESULT CALLBACK WorkWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      if (refuses) return FALSE;
      Save();
      return TRUE;
    case WM_CLOSE:
      if (refuses) return 0;
      Save();
      DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(kSavedAndClosed);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

int RunWindow(const std::wstring& title) {
  refuses = Environment(L"PROBE_ANSWER") == L"refuse";
  savedMarker = Environment(L"PROBE_SAVED");
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WorkWindow;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"ProbeWorkWindow";
  RegisterClassW(&windowClass);
  HWND window = CreateWindowW(L"ProbeWorkWindow", title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                              nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return 3;
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int wmain() {
  std::wstring report = Environment(L"PROBE_REPORT");
  if (!report.empty()) Report(report);
  std::wstring title = Environment(L"PROBE_WINDOW");
  if (!title.empty()) return RunWindow(title);
  std::wstring hold = Environment(L"PROBE_HOLD");
  // The test looks for the hold by opening the file for deletion: an open
  // that meets one of its looks is refused and tried again.
  for (int tries = 0; !hold.empty() && tries < 1000; ++tries) {
    HANDLE held = CreateFileW(hold.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (held != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) break;
    Sleep(10);
  }
  std::wstring sleep = Environment(L"PROBE_SLEEP_MS");
  Sleep(sleep.empty() ? 60000 : std::wcstoul(sleep.c_str(), nullptr, 10));
  return 7;
}
