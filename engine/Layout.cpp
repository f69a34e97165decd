#include "engine/Layout.h"

#include "engine/PathNames.h"
#include "engine/RunError.h"
#include "platform/text/Text936.h"

namespace engine {

std::string SystemFolderOn(const std::string& windowsDirectory) {
  return UpToFirstBackslash(windowsDirectory) + kSystemFolderSuffix;
}

void TLayout::AddFolderTree(const std::string& parentPath, const FolderRecord& folder, int useCount) {
  for (const FolderRecord& sub : folder.subfolders) {
    std::string path = parentPath + sub.name + "\\";
    folders_.Add(TFolder{sub.tag, path, useCount});
    AddFolderTree(path, sub, useCount);
  }
}

// The names that become path components were checked when the description
// was read, and so was every record's required attribute.
void TLayout::Build(const TInstallDescription& description, const LayoutRoots& roots, int installedCount) {
  folders_.Add(TFolder{description.InstallTree().tag, roots.installDir, 1});
  AddFolderTree(roots.installDir, description.InstallTree(), 1);

  folders_.Add(TFolder{description.SystemTree().tag, roots.systemFolder, installedCount});
  AddFolderTree(roots.systemFolder, description.SystemTree(), installedCount);

  if (roots.programs.empty()) throw RunError("the user's Programs folder is not recorded in the registry");
  const std::string programsFolder = IncludeTrailingBackslash(roots.programs);
  AddFolderTree(programsFolder, description.StartMenuTree(), 1);
  anchors_ = {roots.installDir, roots.systemFolder, programsFolder};

  for (size_t i = 0; i < description.FileCount(); ++i) {
    FileRecord record = description.File(i);
    const TFolder* folder = folders_.Find(record.type);
    if (!folder) {
      throw RunError("a file of the install description is placed in folder \"" + record.type +
                     "\", which it does not have");
    }
    std::string path = folder->Path + record.newName + std::string(text936::ExtractFileExt(record.fileName));
    files_.Add(TFolder{std::move(record.fileName), std::move(path), folder->UseCount});
  }
}

// Every path the run removes was built on one of the anchors; the longest that
// starts it is the one it was built on, or lies below that one.
const std::string* TLayout::FindAnchor(const std::string& path) const {
  const std::string* best = nullptr;
  for (const std::string& anchor : anchors_) {
    if (path.compare(0, anchor.size(), anchor) == 0 && (!best || anchor.size() > best->size())) best = &anchor;
  }
  return best;
}

const std::string& TLayout::AnchorOf(const std::string& path) const {
  const std::string* anchor = FindAnchor(path);
  if (!anchor) throw RunError("the path " + path + " lies outside the product's folders");
  return *anchor;
}

}  // namespace engine
