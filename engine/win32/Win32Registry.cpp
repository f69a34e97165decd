#include "engine/win32/Win32Registry.h"

#include <windows.h>

#include "platform/text/Wide.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32Error.h"

namespace win32 {
namespace {

HKEY RootKey(engine::RegRoot root) {
  return root == engine::RegRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

RegistryKey OpenKey(HKEY parent, const std::wstring& path, REGSAM access) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(parent, path.c_str(), 0, access, &key) != ERROR_SUCCESS) return {};
  return RegistryKey(key);
}

// The names of the direct subkeys of an open key; std::nullopt when they cannot
// all be read.
std::optional<std::vector<std::wstring>> ListSubkeys(HKEY key) {
  DWORD count = 0, longest = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr) != ERROR_SUCCESS)
    return std::nullopt;
  std::vector<std::wstring> names;
  std::wstring name(longest + 1, L'\0');
  for (DWORD i = 0;; ++i) {
    DWORD length = static_cast<DWORD>(name.size());
    LONG status = RegEnumKeyExW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status == ERROR_MORE_DATA) {  // a longer name was added meanwhile
      name.resize(name.size() * 2);
      --i;
      continue;
    }
    if (status != ERROR_SUCCESS) return std::nullopt;
    names.emplace_back(name.data(), length);
  }
  return names;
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
    auto children = ListSubkeys(key.get());
    if (!children) return {false, "its subkeys cannot be listed"};
    for (const std::wstring& child : *children) {
      engine::Done gone = DeleteTree(key.get(), child);
      if (!gone && result) {
        const bool deeper = gone.reason.rfind("subkey ", 0) == 0;
        result = {false, "subkey " + text936::WideToCp936(child) +
                             (deeper ? "\\" + gone.reason.substr(7) : ": " + gone.reason)};
      }
    }
  }
  if (!result) return result;
  const LONG status = RegDeleteKeyW(parent, name.c_str());
  return status == ERROR_SUCCESS ? engine::Done{true, {}} : failed(status);
}

}  // namespace

bool Registry::CreateKey(engine::RegRoot root, const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(RootKey(root), text936::Cp936ToWide(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return false;
  RegistryKey created(key);
  return true;
}

bool Registry::KeyExists(engine::RegRoot root, const std::string& path) {
  return static_cast<bool>(OpenKey(RootKey(root), text936::Cp936ToWide(path), KEY_READ));
}

std::optional<std::vector<std::string>> Registry::SubkeyNames(engine::RegRoot root, const std::string& path) {
  RegistryKey key = OpenKey(RootKey(root), text936::Cp936ToWide(path), KEY_READ);
  if (!key) return std::nullopt;
  auto wide = ListSubkeys(key.get());
  if (!wide) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(wide->size());
  for (const std::wstring& name : *wide) names.push_back(text936::WideToCp936(name));
  return names;
}

std::optional<std::string> Registry::ReadString(engine::RegRoot root, const std::string& path,
                                                const std::string& valueName) {
  RegistryKey key = OpenKey(RootKey(root), text936::Cp936ToWide(path), KEY_QUERY_VALUE);
  if (!key) return std::nullopt;
  std::wstring name = text936::Cp936ToWide(valueName);
  std::wstring data(64, L'\0');
  for (;;) {
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    LONG status = RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                                   &bytes);
    if (status == ERROR_MORE_DATA) {
      data.resize(bytes / sizeof(wchar_t) + 1);
      continue;
    }
    if (status != ERROR_SUCCESS) return std::nullopt;
    if (type != REG_SZ && type != REG_EXPAND_SZ) throw engine::ValueTypeError(path + "\\" + valueName);
    // The stored data need not end with a terminator, or may carry several.
    data.resize(bytes / sizeof(wchar_t));
    data.resize(std::wstring_view(data.c_str()).size());
    return text936::WideToCp936(data);
  }
}

engine::Done Registry::DeleteKeyTree(engine::RegRoot root, const std::string& path) {
  return DeleteTree(RootKey(root), text936::Cp936ToWide(path));
}

}  // namespace win32
