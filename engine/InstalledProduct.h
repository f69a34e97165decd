// The installed product as this machine records it: what the run needs of
// the registry and the shell folders, read once before the run changes
// anything, the way the description is read into its records. Every read
// tells "not there" from "could not be read"; what could not be read stops
// the run before it starts, never sends it down the road of a product
// without it.
#pragma once

#include <string>
#include <vector>

#include "engine/Ports.h"

namespace engine {

// Registry places the run reads. HKLM: the installed products, the uninstall
// entries, the profile list. The shell folders: below HKCU for the current
// user, below HKEY_USERS\<SID> for a loaded profile, and below HKLM for all
// users ("Common Programs", "Common Desktop").
inline constexpr char kInstalledProductsKey[] = "Software\\Vorix\\Install\\";
inline constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr char kExplorerKey[] = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer";
inline constexpr char kShellFoldersKey[] = "Software\\MicroSoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
inline constexpr char kProfileListKey[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";

// Where a profile keeps its folders when its registry is not loaded: the
// system's default layout below the profile folder.
inline constexpr char kDefaultProgramsBelowProfile[] = "\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs";
inline constexpr char kDefaultDesktopBelowProfile[] = "\\Desktop";
// The all-users folders when the shell has recorded none: below ProgramData
// and the Public profile.
inline constexpr char kDefaultCommonPrograms[] = "\\Microsoft\\Windows\\Start Menu\\Programs";
inline constexpr char kAllUsers[] = "all users";

// The folders the shortcut rule works in for one person.
struct TProfileFolders {
  // Whose: empty for the account the program runs as; under the system
  // account a profile's SID, or kAllUsers.
  std::string profile;
  std::string programs;  // the Programs folder; empty when none is recorded
  std::string desktop;   // the Desktop folder; empty when none is recorded
  // Under the system account: whether the profile's registry was loaded
  // (its shell folders) or its folders follow the default layout.
  bool loaded = true;
};

struct TInstalledProduct {
  // Subkeys of the installed-products key, this product's included.
  int installedCount = 0;
  // The product code is among them, letter case ignored.
  bool registered = false;
  // "Dir" of the product's subkey, as recorded; empty when there is none.
  std::string installDir;
  // "FastName" of the uninstall entry: one more shortcut, without ".LNK";
  // empty when there is none.
  std::string fastName;
  // The program runs as LocalSystem: the shortcuts of every profile go, not
  // those of the system's own.
  bool localSystem = false;
  // The current user's folders; under the system account every user
  // profile's, then all users'. Empty when the product is not registered.
  std::vector<TProfileFolders> profiles;
};

// What the run does with the installed product.
enum class InstalledDecision {
  NotRegistered,     // nothing: the product is not registered here
  RegistrationOnly,  // no install folder is recorded: only the registration goes
  Remove,            // the whole product
};

// True when `productCode` is among the installed-products subkeys, letter case ignored.
bool IsRegistered(const std::vector<std::string>& installedProducts, const std::string& productCode);

// Reads the record for the product of `productCode`. The installed-products
// key and the Explorer key are opened with creation, as the installer
// expects them there. A product that is not registered is read no further.
// Throws RunError naming the key or value and the system's reason when one
// cannot be created or read for any reason but its absence.
TInstalledProduct ReadInstalledProduct(IRegistry& registry, IAccount& account, const std::string& productCode);

InstalledDecision Decide(const TInstalledProduct& product);
// The decision as the log and desctool's plan give it.
const char* DecisionText(InstalledDecision decision);

// The record as the log and desctool's plan give it, a line each.
std::vector<std::string> DescribeInstalledProduct(const TInstalledProduct& product);

// How the log names a shortcut of this profile: "shortcut", or under the
// system account "shortcut of " and the profile.
std::string ShortcutKind(const TProfileFolders& profile);

}  // namespace engine
