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

  startMenuBegin_ = folders_.Count();
  anchors_ = {roots.installDir, roots.systemFolder};
  if (roots.programs.empty()) throw RunError("the user's Programs folder is not recorded in the registry");
  for (const std::string& programs : roots.programs) {
    if (programs.empty()) throw RunError("the user's Programs folder is not recorded in the registry");
    const std::string programsFolder = IncludeTrailingBackslash(programs);
    AddFolderTree(programsFolder, description.StartMenuTree(), 1);
    anchors_.push_back(programsFolder);
  }
  profiles_ = roots.programs.size();
  startMenuRows_ = (folders_.Count() - startMenuBegin_) / profiles_;

  for (size_t i = 0; i < description.FileCount(); ++i) {
    FileRecord record = description.File(i);
    if (!folders_.Find(record.type)) {
      throw RunError("a file of the install description is placed in folder \"" + record.type +
                     "\", which it does not have");
    }
    const std::string extension(text936::ExtractFileExt(record.fileName));
    for (size_t profile = 0; profile < profiles_; ++profile) {
      if (const TFolder* folder = FolderOf(profile, record.type)) {
        files_.Add(TFolder{record.fileName, folder->Path + record.newName + extension, folder->UseCount});
      }
    }
  }
}

// The start-menu trees are laid out alike, one after another: the first row
// of a tag lies in the first tree, or before all of them.
const TFolder* TLayout::FolderOf(size_t profile, std::string_view tag) const {
  const TFolder* first = folders_.Find(tag);
  if (!first) return nullptr;
  const size_t index = static_cast<size_t>(first - folders_.Rows().data());
  if (index < startMenuBegin_) return profile == 0 ? first : nullptr;
  return &folders_.Row(startMenuBegin_ + profile * startMenuRows_ + (index - startMenuBegin_));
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
