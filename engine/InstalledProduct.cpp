/*
 * Finds out from the registry how a product stands on this machine and whose shortcut folders
 * belong to its removal. ReadInstalledProduct collects everything into one TInstalledProduct:
 * first whether the product code is among the registered ones, then its folder and shortcut name,
 * then the profiles, from EveryProfile under LocalSystem and from the current user's shell folders
 * otherwise. Decide and DescribeInstalledProduct work from that record alone and read nothing
 * themselves. A key or value that cannot be read raises RunError, so a failed read is not mistaken
 * for an absent product.
 */
#include "engine/InstalledProduct.h"

#include <set>

#include "engine/PathNames.h"
#include "engine/RunError.h"
#include "platform/text/Text936.h"

namespace engine {

namespace {

const char* RootName(RegRoot root) {
  switch (root) {
    case RegRoot::LocalMachine: return "HKLM\\";
    case RegRoot::CurrentUser: return "HKCU\\";
    case RegRoot::Users: return "HKEY_USERS\\";
  }
  return "";
}

// For keys that have to be open before their contents are read; a failure carries the registry's
// own reason into the error.
void OpenWithCreation(IRegistry& registry, RegRoot root, const std::string& path) {
  const Done opened = registry.CreateKey(root, path);
  if (!opened) {
    throw RunError(std::string("the registry key ") + RootName(root) + path + " could not be opened: " + opened.reason);
  }
}

// Only Unreadable is an error here; any other result hands on the list as the registry returned
// it.
std::vector<std::string> Subkeys(IRegistry& registry, RegRoot root, const std::string& path) {
  RegRead<std::vector<std::string>> names = registry.SubkeyNames(root, path);
  if (names.found == RegFound::Unreadable) {
    throw RunError(std::string("the subkeys of ") + RootName(root) + path + " could not be read: " + names.reason);
  }
  // A member of a local is not moved implicitly on return; without std::move the whole list would
  // be copied.
  return std::move(names.value);
}

// The text of a string value; empty when the key or the value is not there.
std::string Text(IRegistry& registry, RegRoot root, const std::string& path, const char* name) {
  RegRead<std::string> value = registry.ReadString(root, path, name);
  if (value.found == RegFound::Unreadable) {
    throw RunError(std::string("the registry value ") + name + " of " + RootName(root) + path +
                   " could not be read: " + value.reason);
  }
  return std::move(value.value);
}

// A folder of another account is used only when it is a full path once
// expanded: a relative one, or one with a name the environment does not
// know, would be taken from the uninstaller's current directory.
std::string FullFolder(IAccount& account, const std::string& recorded) {
  std::string folder = account.ExpandEnvironment(recorded);
  while (folder.size() > 1 && folder.back() == '\\') folder.pop_back();
  return IsAbsolutePath(folder) ? folder : std::string();
}

// The suffix is joined without a separator and must bring its own. An unknown folder stays empty,
// since the bare suffix would pass for a recorded path.
std::string Below(const std::string& folder, const char* suffix) {
  return folder.empty() ? std::string() : folder + suffix;
}

// The services' own accounts (LocalSystem, LocalService, NetworkService)
// have profiles too; nobody installs a product from them.
bool IsUserProfile(const std::string& name) {
  if (name.size() < 4 || !text936::SameText(name.substr(0, 4), "S-1-")) return false;
  // The hive of a user's classes is loaded beside the user's own.
  constexpr char kClasses[] = "_Classes";
  // sizeof counts the terminating zero, so kClasses gives 9 for 8 characters, and the length test
  // keeps the substr position from wrapping below zero. "S-1-5-21-7_Classes" has 18 characters;
  // its last 8, from position 10, match and the name is refused.
  if (name.size() > sizeof kClasses && text936::SameText(name.substr(name.size() - (sizeof kClasses - 1)), kClasses))
    return false;
  for (const char* service : {"S-1-5-18", "S-1-5-19", "S-1-5-20"}) {
    if (text936::SameText(name, service)) return false;
  }
  return true;
}

// Every user profile of the machine: those whose registry is loaded by their
// shell folders (the default layout filling in what is not recorded), the
// others by the profile folder of the profile list; then all users. A
// profile without a Programs folder to go by is left out.
std::vector<TProfileFolders> EveryProfile(IRegistry& registry, IAccount& account) {
  auto profileFolder = [&](const std::string& sid) {
    return FullFolder(account, Text(registry, RegRoot::LocalMachine, std::string(kProfileListKey) + "\\" + sid,
                                    "ProfileImagePath"));
  };
  std::vector<TProfileFolders> profiles;
  // Case-folded SIDs of the loaded profiles. They are entered before their folders are looked up,
  // so a loaded profile left out for want of a Programs folder does not return through the profile
  // list below.
  std::set<std::string> seen;
  for (const std::string& sid : Subkeys(registry, RegRoot::Users, "")) {
    if (!IsUserProfile(sid)) continue;
    seen.insert(text936::FoldCase(sid));
    const std::string key = sid + "\\" + kShellFoldersKey;
    TProfileFolders profile{sid, Text(registry, RegRoot::Users, key, "Programs"),
                            Text(registry, RegRoot::Users, key, "Desktop"), true};
    // The profile list is consulted only when something is missing, and each folder is filled in
    // separately: a recorded Programs folder stays even if Desktop has to be derived.
    if (profile.programs.empty() || profile.desktop.empty()) {
      const std::string folder = profileFolder(sid);
      if (profile.programs.empty()) profile.programs = Below(folder, kDefaultProgramsBelowProfile);
      if (profile.desktop.empty()) profile.desktop = Below(folder, kDefaultDesktopBelowProfile);
    }
    // An empty Desktop does not exclude a profile, so users of the list must expect one.
    if (!profile.programs.empty()) profiles.push_back(std::move(profile));
  }
  for (const std::string& sid : Subkeys(registry, RegRoot::LocalMachine, kProfileListKey)) {
    if (!IsUserProfile(sid) || seen.count(text936::FoldCase(sid))) continue;
    const std::string folder = profileFolder(sid);
    if (folder.empty()) continue;
    profiles.push_back(
        {sid, folder + kDefaultProgramsBelowProfile, folder + kDefaultDesktopBelowProfile, false});
  }

  // The shell records the all-users folders once asked for them; before
  // that they stand where the profile list's ProgramData and Public say.
  auto commonBase = [&](const char* listValue, const char* variable) {
    // The environment variable is tried only when the profile list gives no full path; if that
    // fails too, the result is empty and Below keeps it so.
    std::string folder = FullFolder(account, Text(registry, RegRoot::LocalMachine, kProfileListKey, listValue));
    return folder.empty() ? FullFolder(account, variable) : folder;
  };
  TProfileFolders all{kAllUsers, Text(registry, RegRoot::LocalMachine, kShellFoldersKey, "Common Programs"),
                      Text(registry, RegRoot::LocalMachine, kShellFoldersKey, "Common Desktop"), true};
  if (all.programs.empty()) all.programs = Below(commonBase("ProgramData", "%ProgramData%"), kDefaultCommonPrograms);
  if (all.desktop.empty()) all.desktop = Below(commonBase("Public", "%PUBLIC%"), kDefaultDesktopBelowProfile);
  if (!all.programs.empty()) profiles.push_back(std::move(all));
  return profiles;
}

std::string OrNone(const std::string& text) { return text.empty() ? "(none recorded)" : text; }

}  // namespace

// SameText rather than ==, because registry key names do not differ by case.
bool IsRegistered(const std::vector<std::string>& installedProducts, const std::string& productCode) {
  for (const std::string& name : installedProducts) {
    if (text936::SameText(name, productCode)) return true;
  }
  return false;
}

// For an unregistered product only installedCount and registered are filled in; the other fields
// keep their defaults. Throws RunError when a key cannot be opened or a value cannot be read.
TInstalledProduct ReadInstalledProduct(IRegistry& registry, IAccount& account, const std::string& productCode) {
  TInstalledProduct product;
  OpenWithCreation(registry, RegRoot::LocalMachine, kInstalledProductsKey);
  const std::vector<std::string> products = Subkeys(registry, RegRoot::LocalMachine, kInstalledProductsKey);
  product.installedCount = static_cast<int>(products.size());
  product.registered = IsRegistered(products, productCode);
  if (!product.registered) return product;

  // The code is appended directly, so both key constants must end in a backslash for this to name
  // the product's own subkey.
  product.installDir = Text(registry, RegRoot::LocalMachine, kInstalledProductsKey + productCode, "Dir");
  product.fastName = Text(registry, RegRoot::LocalMachine, kUninstallKey + productCode, "FastName");
  product.localSystem = account.IsLocalSystem();
  if (product.localSystem) {
    product.profiles = EveryProfile(registry, account);
  } else {
    OpenWithCreation(registry, RegRoot::CurrentUser, kExplorerKey);
    // The empty profile name marks the current user. Unlike in EveryProfile, no default layout is
    // substituted and the entry is added even when both folders are empty.
    product.profiles.push_back({std::string(), Text(registry, RegRoot::CurrentUser, kShellFoldersKey, "Programs"),
                                Text(registry, RegRoot::CurrentUser, kShellFoldersKey, "Desktop"), true});
  }
  return product;
}

// Registration is tested first: an unregistered product also has an empty installDir and would
// otherwise count as RegistrationOnly.
InstalledDecision Decide(const TInstalledProduct& product) {
  if (!product.registered) return InstalledDecision::NotRegistered;
  if (product.installDir.empty()) return InstalledDecision::RegistrationOnly;
  return InstalledDecision::Remove;
}

const char* DecisionText(InstalledDecision decision) {
  switch (decision) {
    case InstalledDecision::NotRegistered: return "the product is not registered here: nothing changes";
    case InstalledDecision::RegistrationOnly: return "no install folder is recorded: only the registration goes";
    case InstalledDecision::Remove: return "the product is removed";
  }
  return "";
}

std::vector<std::string> DescribeInstalledProduct(const TInstalledProduct& product) {
  std::vector<std::string> lines = {
      "installed: " + std::to_string(product.installedCount),
      std::string("registered: ") + (product.registered ? "yes" : "no"),
  };
  if (!product.registered) return lines;
  lines.push_back("folder:    " + OrNone(product.installDir));
  // The empty case is split off so that ".LNK" is not attached to the "(none recorded)"
  // placeholder.
  lines.push_back("uninstall shortcut: " + (product.fastName.empty() ? OrNone({}) : product.fastName + ".LNK"));
  lines.push_back(product.localSystem ? "account:   LocalSystem: the shortcuts of every user profile and of all users"
                                      : "account:   the current user");
  for (const TProfileFolders& profile : product.profiles) {
    std::string line = profile.profile.empty() ? "shortcut folders" : "shortcut folders of " + profile.profile;
    line += ": Programs " + OrNone(profile.programs) + ", Desktop " + OrNone(profile.desktop);
    if (!profile.loaded) line += " (profile not loaded: the default layout)";
    lines.push_back(std::move(line));
  }
  return lines;
}

// Gives "shortcut" for the current user, whose profile name is empty, and for example "shortcut of
// S-1-5-21-7" for a named profile.
std::string ShortcutKind(const TProfileFolders& profile) {
  return profile.profile.empty() ? "shortcut" : "shortcut of " + profile.profile;
}

}  // namespace engine
