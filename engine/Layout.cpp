#include "engine/Layout.h"

#include <initializer_list>
#include <optional>

#include "engine/DescriptionAccess.h"
#include "engine/DescriptionNames.h"
#include "engine/PathNames.h"
#include "platform/text/Text936.h"

namespace engine {

namespace {

using namespace names;

void RequireSafeName(const std::string& name) {
  if (!IsSafePathComponent(name)) {
    throw RunError("the install description names a folder or file \"" + name + "\" that would lie outside its folder");
  }
}

}  // namespace

void TLayout::AddFolderTree(const std::string& parentPath, const xml::Node& folder, int useCount) {
  for (size_t i = 0; i < folder.ChildCount(); ++i) {
    const xml::Node& child = ElementChild(folder, i);
    RequireSafeName(child.Name());
    TFolder row{OptionalAttribute(child, kTag), parentPath + child.Name() + "\\", useCount};
    std::string path = row.Path;
    folders_.Add(std::move(row));
    AddFolderTree(path, child, useCount);
  }
}

void TLayout::Build(const xml::Node& root, const LayoutRoots& roots, int installedCount,
                    const std::function<void()>& afterRecord) {
  const xml::Node& productFolders = Descend(root, {kPrdFold, kFoldList});

  const xml::Node& installRoot = RequireChild(productFolders, kInstallFolderRoot);
  folders_.Add(TFolder{OptionalAttribute(installRoot, kTag), roots.installDir, 1});
  AddFolderTree(roots.installDir, installRoot, 1);

  const xml::Node& systemRoot = RequireChild(productFolders, kSystemFolderRoot);
  folders_.Add(TFolder{OptionalAttribute(systemRoot, kTag), roots.systemFolder, installedCount});
  AddFolderTree(roots.systemFolder, systemRoot, installedCount);

  if (roots.programs.empty()) throw RunError("the user's Programs folder is not recorded in the registry");
  const std::string programsFolder = IncludeTrailingBackslash(roots.programs);
  const xml::Node& startRoot = Descend(root, {kStartFold, kFoldList, kStartMenuRoot});
  AddFolderTree(programsFolder, startRoot, 1);
  anchors_ = {roots.installDir, roots.systemFolder, programsFolder};

  const xml::Node& fileList = Descend(root, {kPrdFold, kFileList});
  for (size_t i = 0; i < fileList.ChildCount(); ++i) {
    const xml::Node& record = ElementChild(fileList, i);
    const std::string type = RequireAttribute(record, kType);
    const TFolder* folder = folders_.Find(type);
    if (!folder) throw RunError("a file of the install description is placed in folder \"" + type + "\", which it does not have");
    std::string fileName = RequireAttribute(record, kFileName);
    const std::string newName = RequireAttribute(record, kNewName);
    RequireSafeName(newName);
    std::string path = folder->Path + newName + std::string(text936::ExtractFileExt(fileName));
    files_.Add(TFolder{std::move(fileName), std::move(path), folder->UseCount});
    if (afterRecord) afterRecord();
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

// Every name that the run turns into a path component is checked before the
// first deletion, so that a description naming "..\.." cannot make the run
// remove anything at all. Sections that are missing are left to the step that
// needs them, so that such a run stops at the same point as before.
void CheckNamesBecomingPaths(const xml::Node& root) {
  auto checkTree = [](const xml::Node& folder, auto& self) -> void {
    for (size_t i = 0; i < folder.ChildCount(); ++i) {
      const xml::Node& child = folder.Child(i);
      if (!child.IsElement()) continue;
      RequireSafeName(child.Name());
      self(child, self);
    }
  };
  auto checkRecords = [](const xml::Node* list) {
    if (!list) return;
    for (size_t i = 0; i < list->ChildCount(); ++i) {
      const xml::Node& record = list->Child(i);
      if (!record.IsElement()) continue;
      if (std::optional<std::string> name = record.Attribute(kNewName)) RequireSafeName(*name);
    }
  };
  auto child = [](const xml::Node* parent, const char* name) { return parent ? parent->FindChild(name) : nullptr; };

  const xml::Node* productFolders = child(child(&root, kPrdFold), kFoldList);
  for (const char* treeRoot : {kInstallFolderRoot, kSystemFolderRoot}) {
    if (const xml::Node* tree = child(productFolders, treeRoot)) checkTree(*tree, checkTree);
  }
  if (const xml::Node* tree = child(child(child(&root, kStartFold), kFoldList), kStartMenuRoot)) {
    checkTree(*tree, checkTree);
  }
  checkRecords(child(child(&root, kPrdFold), kFileList));
  checkRecords(child(child(&root, kStartFold), kFileList));
  checkRecords(child(&root, kDesktop));
}

}  // namespace engine
