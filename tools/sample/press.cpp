// Presses a button of a window of another program the way a mouse click
// arrives there: BM_CLICK posted to the button, so the program's own message
// path handles it. For driving the uninstaller in the sample run.
//   samplepress "WINDOW TITLE" "BUTTON TEXT" [WAIT_MS]
// An empty title looks in every shown top-level window (a box whose title is
// not known). Exit code 0 when the button was found and pressed, 1 otherwise.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

struct Search {
  const wchar_t* text;
  HWND button = nullptr;
};

BOOL CALLBACK FindButton(HWND child, LPARAM param) {
  auto* s = reinterpret_cast<Search*>(param);
  wchar_t cls[16] = {}, text[64] = {};
  GetClassNameW(child, cls, 16);
  GetWindowTextW(child, text, 64);
  if (_wcsicmp(cls, L"Button") == 0 && std::wcscmp(text, s->text) == 0 && IsWindowVisible(child)) {
    s->button = child;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK SearchShownWindow(HWND window, LPARAM param) {
  if (IsWindowVisible(window)) EnumChildWindows(window, FindButton, param);
  return reinterpret_cast<Search*>(param)->button == nullptr;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const DWORD wait = argc > 3 ? std::wcstoul(argv[3], nullptr, 10) : 20000;
  for (ULONGLONG end = GetTickCount64() + wait; GetTickCount64() <= end; Sleep(100)) {
    Search s{argv[2]};
    if (*argv[1]) {
      HWND window = FindWindowW(nullptr, argv[1]);
      if (!window || !IsWindowVisible(window)) continue;
      EnumChildWindows(window, FindButton, reinterpret_cast<LPARAM>(&s));
    } else {
      EnumWindows(SearchShownWindow, reinterpret_cast<LPARAM>(&s));
    }
    if (s.button && IsWindowEnabled(s.button)) return PostMessageW(s.button, BM_CLICK, 0, 0) ? 0 : 1;
  }
  return 1;
}
