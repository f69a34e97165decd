// The product's installed layout: the folder table and the file table, resolved
// from the description's folder trees and file records against the folders of
// this machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/InstallDescription.h"
#include "engine/Tables.h"

namespace engine {

// The suite's shared folder, below the root of the Windows directory's drive.
inline constexpr char kSystemFolderSuffix[] = "Program Files\\R8\\";

// The suite's shared folder on this machine: the drive root of the Windows
// directory (C:\ of C:\WINDOWS) and kSystemFolderSuffix.
std::string SystemFolderOn(const std::string& windowsDirectory);

// The folders a layout stands on, each as this machine records it.
struct LayoutRoots {
  std::string installDir;    // the product's install folder, ending with "\"
  std::string systemFolder;  // the suite's shared folder, ending with "\"
  // The Programs folders the start-menu tree is laid out in, one for each
  // profile whose shortcuts the run removes, in the order of the profiles;
  // an empty one is not recorded.
  std::vector<std::string> programs;
};

class TLayout {
 public:
  // Fills both tables: the install tree (use count 1), the system tree (use
  // count `installedCount`), the start-menu tree in each Programs folder,
  // then one row per file record, and one for each profile for a file placed
  // in a start-menu folder. Throws RunError for a file record whose Type
  // names no folder and for an empty Programs folder, or none; the rows added
  // so far stay.
  void Build(const TInstallDescription& description, const LayoutRoots& roots, int installedCount);

  const TFolderTable& Folders() const { return folders_; }
  const TFolderTable& Files() const { return files_; }

  // The folder that `path` was built on: the longest of the roots that starts
  // it. Throws RunError for a path outside all of them.
  const std::string& AnchorOf(const std::string& path) const;
  // The same, nullptr for a path outside all of them.
  const std::string* FindAnchor(const std::string& path) const;

  // The folder row of `tag` in the start-menu tree of profile `profile` (its
  // index in LayoutRoots::programs). A tag of the install or the system tree
  // names one folder for all profiles: the first profile has it, the others
  // none. Null when no row has the tag.
  const TFolder* FolderOf(size_t profile, std::string_view tag) const;

  // True when a file row the run removes has this path (see TFolderTable::HasRemovedPath).
  bool IsRemovedTarget(const std::string& path) const { return files_.HasRemovedPath(path); }

 private:
  // Appends one row for every folder below `folder`, pre-order, siblings in
  // document order.
  void AddFolderTree(const std::string& parentPath, const FolderRecord& folder, int useCount);

  TFolderTable folders_;
  TFolderTable files_;
  // The folders the layout stands on, each ending with "\". They may be links;
  // nothing below them is removed through one.
  std::vector<std::string> anchors_;
  // Where the start-menu trees begin in the folder table, and the rows of each.
  size_t startMenuBegin_ = 0;
  size_t startMenuRows_ = 0;
  size_t profiles_ = 0;
};

}  // namespace engine
