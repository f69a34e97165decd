// A screen reader's view of another program's window, read through MSAA from
// this process as NVDA or JAWS read it: AccessibleObjectFromWindow on the
// window, then AccessibleChildren down the tree, with each object's name,
// role and place. Output (UTF-8), one line per object that has a name:
//   ROLE<TAB>NAME<TAB>LEFT,TOP,WIDTH,HEIGHT   (place relative to the window)
// Modes:
//   screen_reader tree TITLE         the tree of the shown window TITLE
//   screen_reader hold TITLE         the tree, then once the window has gone
//                                    the object asked again: "gone: <hr>" and
//                                    exit 0 when it answers an error
//   screen_reader names TITLE MS     the names that change in that window's
//                                    process during MS ms, a line each
//                                    ("name: NAME")
// Exit code 1: no such window within 20 s.
#include <windows.h>

#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

// MinGW's IID_IAccessible is an import thunk that Wine refuses.
constexpr IID kIIDAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

void Write(const std::wstring& line) {
  std::wstring text = line + L"\n";
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

HWND FindShown(const wchar_t* title) {
  for (int i = 0; i < 200; ++i, Sleep(100)) {
    HWND w = FindWindowW(nullptr, title);
    if (w && IsWindowVisible(w)) return w;
  }
  return nullptr;
}

std::wstring Name(IAccessible* object, VARIANT id) {
  BSTR name = nullptr;
  std::wstring text;
  if (object->get_accName(id, &name) == S_OK && name) text = name;
  SysFreeString(name);
  return text;
}

void Describe(IAccessible* object, VARIANT id, RECT window) {
  const std::wstring name = Name(object, id);
  if (name.empty()) return;
  VARIANT role;
  VariantInit(&role);
  object->get_accRole(id, &role);
  LONG x = 0, y = 0, w = 0, h = 0;
  object->accLocation(&x, &y, &w, &h, id);
  Write(std::to_wstring(role.vt == VT_I4 ? role.lVal : -1) + L"\t" + name + L"\t" +
        std::to_wstring(x - window.left) + L"," + std::to_wstring(y - window.top) + L"," + std::to_wstring(w) + L"," +
        std::to_wstring(h));
}

void Walk(IAccessible* object, RECT window, int depth) {
  VARIANT self;
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  Describe(object, self, window);
  LONG count = 0;
  if (FAILED(object->get_accChildCount(&count)) || count <= 0 || depth > 8) return;
  VARIANT children[64];
  LONG got = 0;
  if (FAILED(AccessibleChildren(object, 0, count < 64 ? count : 64, children, &got))) return;
  for (LONG i = 0; i < got; ++i) {
    if (children[i].vt == VT_DISPATCH && children[i].pdispVal) {
      IAccessible* child = nullptr;
      if (SUCCEEDED(children[i].pdispVal->QueryInterface(kIIDAccessible, reinterpret_cast<void**>(&child)))) {
        Walk(child, window, depth + 1);
        child->Release();
      }
    } else if (children[i].vt == VT_I4) {
      Describe(object, children[i], window);
    }
    VariantClear(&children[i]);
  }
}

IAccessible* ClientObject(HWND window) {
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), kIIDAccessible,
                                        reinterpret_cast<void**>(&object))))
    return nullptr;
  return object;
}

DWORD watchedProcess = 0;

void CALLBACK NameChanged(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD, DWORD) {
  IAccessible* accessible = nullptr;
  VARIANT id;
  VariantInit(&id);
  if (FAILED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child), &accessible,
                                       &id)))
    return;
  Write(L"name: " + Name(accessible, id));
  accessible->Release();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::wstring mode = argv[1];
  HWND window = FindShown(argv[2]);
  if (!window) return 1;
  if (mode == L"names") {
    GetWindowThreadProcessId(window, &watchedProcess);
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, NameChanged,
                                         watchedProcess, 0, WINEVENT_OUTOFCONTEXT);
    const ULONGLONG end = GetTickCount64() + (argc > 3 ? _wtoi(argv[3]) : 10000);
    while (GetTickCount64() < end) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
      MSG m;
      while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
    }
    UnhookWinEvent(hook);
    return 0;
  }
  IAccessible* object = ClientObject(window);
  if (!object) return 3;
  RECT r{};
  GetWindowRect(window, &r);
  Walk(object, r, 0);
  int code = 0;
  if (mode == L"hold") {
    while (IsWindow(window)) Sleep(100);
    LONG count = 0;
    const HRESULT hr = object->get_accChildCount(&count);
    wchar_t text[32];
    swprintf(text, 32, L"gone: 0x%08lX", static_cast<unsigned long>(hr));
    Write(text);
    code = FAILED(hr) ? 0 : 4;
  }
  object->Release();
  return code;
}
