/*
 * Turns registry calls into results that tell a value, an absence and a failure apart. Code page
 * 936 paths are widened and opened under one of three roots, and what is read goes back as code
 * page 936. The reading methods share OpenKey, with Failed to sort its errors; deletion recurses
 * through DeleteTree, which lists children the same way SubkeyNames does.
 */
#include "engine/win32/Win32Registry.h"

#include <windows.h>

#include "platform/text/Wide.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Error.h"

namespace win32 {
namespace {

HKEY RootKey(engine::RegRoot root) {
  switch (root) {
    case engine::RegRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case engine::RegRoot::CurrentUser: return HKEY_CURRENT_USER;
    case engine::RegRoot::Users: return HKEY_USERS;
  }
  return HKEY_CURRENT_USER;
}

// Both "not found" codes mean an absence. Any other status, such as access denied, must not pass
// for one, so it keeps the system's text.
template <typename T>
engine::RegRead<T> Failed(LONG status) {
  if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) return engine::RegRead<T>::Missing();
  return engine::RegRead<T>::Denied(ErrorText(static_cast<unsigned long>(status)));
}

// The key opened, or the status of the failure.
LONG OpenKey(HKEY parent, const std::wstring& path, REGSAM access, RegistryKey& key) {
  HKEY opened = nullptr;
  const LONG status = RegOpenKeyExW(parent, path.c_str(), 0, access, &opened);
  if (status == ERROR_SUCCESS) key = RegistryKey(opened);
  return status;
}

// The names of the direct subkeys of an open key; the status of the
// failure when they cannot all be read.
LONG ListSubkeys(HKEY key, std::vector<std::wstring>& names) {
  DWORD count = 0, longest = 0;
  const LONG info = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
  if (info != ERROR_SUCCESS) return info;
  // The reported length leaves out the terminator: a longest name of 5 characters needs a buffer
  // of 6.
  std::wstring name(longest + 1, L'\0');
  for (DWORD i = 0;; ++i) {
    // Set anew each round, because the call replaces the buffer size with the length of the name.
    DWORD length = static_cast<DWORD>(name.size());
    LONG status = RegEnumKeyExW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_MORE_DATA) {  // a longer name was added meanwhile
      name.resize(name.size() * 2);
      // Undoes the loop's increment, so the same index is asked again with the larger buffer. At
      // index 0 the unsigned value wraps round and comes back to 0.
      --i;
      continue;
    }
    if (status != ERROR_SUCCESS) return status;
    names.emplace_back(name.data(), length);
  }
  return ERROR_SUCCESS;
}

// Subkeys before their parent, so that every RegDeleteKeyW meets a leaf. The
// reason is the system's, for the key itself or for the first subkey (named
// from this key down) that could not go; the other subkeys are still tried,
// so that as little as possible stays.
engine::Done DeleteTree(HKEY parent, const std::wstring& name) {
  auto failed = [](LONG status) { return engine::Done{false, ErrorText(static_cast<unsigned long>(status))}; };
  engine::Done result{true, {}};
  {
    HKEY opened = nullptr;
    const LONG status = RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &opened);
    if (status != ERROR_SUCCESS) return failed(status);
    RegistryKey key(opened);
    // All names are collected before the first child goes: deleting while enumerating by index
    // would shift the rest and skip some.
    std::vector<std::wstring> children;
    if (ListSubkeys(key.get(), children) != ERROR_SUCCESS) return {false, "its subkeys cannot be listed"};
    for (const std::wstring& child : children) {
      engine::Done gone = DeleteTree(key.get(), child);
      if (!gone && result) {
        // A reason that starts with "subkey " comes from further down, so this child's name joins
        // the path in it: "subkey B: denied" below A becomes "subkey A\B: denied". 7 is the length
        // of that prefix.
        const bool deeper = gone.reason.rfind("subkey ", 0) == 0;
        result = {false, "subkey " + text936::WideToCp936(child) +
                             (deeper ? "\\" + gone.reason.substr(7) : ": " + gone.reason)};
      }
    }
  }
  // RegDeleteKeyW refuses a key that still has subkeys, so the child's reason is the useful one.
  if (!result) return result;
  const LONG status = RegDeleteKeyW(parent, name.c_str());
  return status == ERROR_SUCCESS ? engine::Done{true, {}} : failed(status);
}

}  // namespace

// A key that exists already is opened and counts as done; missing parents are created along the
// way.
engine::Done Registry::CreateKey(engine::RegRoot root, const std::string& path) {
  HKEY key = nullptr;
  const LONG status = RegCreateKeyExW(RootKey(root), text936::Cp936ToWide(path).c_str(), 0, nullptr,
                                      REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return {false, ErrorText(static_cast<unsigned long>(status))};
  RegistryKey created(key);
  return {true, {}};
}

// The value is only ever true: a key that is not there comes back as Missing, one that cannot be
// opened as Denied.
engine::RegRead<bool> Registry::KeyState(engine::RegRoot root, const std::string& path) {
  RegistryKey key;
  const LONG status = OpenKey(RootKey(root), text936::Cp936ToWide(path), KEY_READ, key);
  return status == ERROR_SUCCESS ? engine::RegRead<bool>::Of(true) : Failed<bool>(status);
}

engine::RegRead<std::vector<std::string>> Registry::SubkeyNames(engine::RegRoot root, const std::string& path) {
  using Read = engine::RegRead<std::vector<std::string>>;
  RegistryKey key;
  LONG status = OpenKey(RootKey(root), text936::Cp936ToWide(path), KEY_READ, key);
  if (status != ERROR_SUCCESS) return Failed<std::vector<std::string>>(status);
  std::vector<std::wstring> wide;
  status = ListSubkeys(key.get(), wide);
  // The key was there a moment ago: a failure now is no absence.
  if (status != ERROR_SUCCESS) return Read::Denied(ErrorText(static_cast<unsigned long>(status)));
  std::vector<std::string> names;
  names.reserve(wide.size());
  for (const std::wstring& name : wide) names.push_back(text936::WideToCp936(name));
  return Read::Of(std::move(names));
}

engine::RegRead<std::string> Registry::ReadString(engine::RegRoot root, const std::string& path,
                                                  const std::string& valueName) {
  using Read = engine::RegRead<std::string>;
  RegistryKey key;
  const LONG opened = OpenKey(RootKey(root), text936::Cp936ToWide(path), KEY_QUERY_VALUE, key);
  if (opened != ERROR_SUCCESS) return Failed<std::string>(opened);
  std::wstring name = text936::Cp936ToWide(valueName);
  std::wstring data(64, L'\0');
  for (;;) {
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    LONG status = RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                   &bytes);
    if (status == ERROR_MORE_DATA) {
      // `bytes` now holds the size needed. The extra character covers an odd count, which the
      // division rounds down: 201 bytes give 100 + 1 characters, room for 202. The loop asks
      // again, as the value may have grown once more.
      data.resize(bytes / sizeof(wchar_t) + 1);
      continue;
    }
    if (status != ERROR_SUCCESS) return Failed<std::string>(status);
    if (type != REG_SZ && type != REG_EXPAND_SZ) return Read::Denied("not a string value (type " + std::to_string(type) + ")");
    // The stored data need not end with a terminator, or may carry several.
    data.resize(bytes / sizeof(wchar_t));
    // Cuts at the first terminator, so "ab" followed by two terminators stays "ab".
    data.resize(std::wstring_view(data.c_str()).size());
    return Read::Of(text936::WideToCp936(data));
  }
}

// A key that is absent from the start is reported as not done, because opening it fails.
engine::Done Registry::DeleteKeyTree(engine::RegRoot root, const std::string& path) {
  return DeleteTree(RootKey(root), text936::Cp936ToWide(path));
}

}  // namespace win32
