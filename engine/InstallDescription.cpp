#include "engine/InstallDescription.h"

#include <optional>
#include <utility>

#include "engine/DescriptionFile.h"
#include "engine/DescriptionNames.h"
#include "engine/PathNames.h"
#include "platform/text/Text936.h"

namespace engine {

namespace {

using namespace names;

const xml::Node& RequireChild(const xml::Node& parent, const char* name) {
  const xml::Node* child = parent.FindChild(name);
  if (!child) {
    throw DescriptionError("the install description has no " + std::string(name) + " element in " + parent.Name());
  }
  return *child;
}

const xml::Node& Descend(const xml::Node& root, std::initializer_list<const char*> path) {
  const xml::Node* node = &root;
  for (const char* name : path) node = &RequireChild(*node, name);
  return *node;
}

// A child where the run expects an element (a folder or a record); text there
// makes the description unusable like a missing attribute does.
const xml::Node& ElementChild(const xml::Node& parent, size_t index) {
  const xml::Node& child = parent.Child(index);
  if (!child.IsElement()) {
    throw DescriptionError("the " + parent.Name() + " element of the install description holds text");
  }
  return child;
}

std::string RequireAttribute(const xml::Node& record, const char* name) {
  std::optional<std::string> value = record.Attribute(name);
  if (!value) {
    throw DescriptionError("a " + record.Name() + " record of the install description has no " + name + " attribute");
  }
  return std::move(*value);
}

std::string OptionalAttribute(const xml::Node& record, const char* name) {
  return record.Attribute(name).value_or(std::string());
}

std::string RequireText(const xml::Node& element) {
  try {
    return element.Text();
  } catch (const xml::NodeError&) {
    throw DescriptionError("the " + element.Name() + " element of the install description holds more than text");
  }
}

// Every name that a run turns into a path component is checked at load, so
// that a description naming "..\.." cannot make a run remove anything at all.
const std::string& RequireSafeName(const std::string& name) {
  if (!IsSafePathComponent(name)) {
    throw DescriptionError("the install description names a folder or file \"" + name +
                           "\" that would lie outside its folder");
  }
  return name;
}

// The subfolders of `element`, at any depth, each element a folder.
void ReadSubfolders(const xml::Node& element, FolderRecord& folder) {
  folder.subfolders.reserve(element.ChildCount());
  for (size_t i = 0; i < element.ChildCount(); ++i) {
    const xml::Node& child = ElementChild(element, i);
    FolderRecord sub{RequireSafeName(child.Name()), OptionalAttribute(child, kTag), {}};
    ReadSubfolders(child, sub);
    folder.subfolders.push_back(std::move(sub));
  }
}

FolderRecord ReadTree(const xml::Node& root) {
  FolderRecord tree{root.Name(), OptionalAttribute(root, kTag), {}};
  ReadSubfolders(root, tree);
  return tree;
}

FileRecord ReadFileRecord(const xml::Node& record) {
  FileRecord file;
  file.type = RequireAttribute(record, kType);
  file.fileName = RequireAttribute(record, kFileName);
  file.newName = RequireAttribute(record, kNewName);
  return file;
}

// Start-menu records name their folder; desktop records stand in the desktop.
std::vector<ShortcutRecord> ReadShortcuts(const xml::Node& list, bool inFolder) {
  std::vector<ShortcutRecord> shortcuts;
  shortcuts.reserve(list.ChildCount());
  for (size_t i = 0; i < list.ChildCount(); ++i) {
    const xml::Node& record = ElementChild(list, i);
    ShortcutRecord shortcut;
    if (inFolder) shortcut.type = RequireAttribute(record, kType);
    shortcut.fileName = RequireAttribute(record, kFileName);
    shortcut.newName = OptionalAttribute(record, kNewName);
    RequireSafeName(shortcut.newName);
    shortcuts.push_back(std::move(shortcut));
  }
  return shortcuts;
}

std::vector<CommandRecord> ReadCommands(const xml::Node& list) {
  std::vector<CommandRecord> commands;
  commands.reserve(list.ChildCount());
  for (size_t i = 0; i < list.ChildCount(); ++i) {
    const xml::Node& record = ElementChild(list, i);
    commands.push_back({RequireAttribute(record, kFileName), OptionalAttribute(record, kNumber)});
  }
  return commands;
}

}  // namespace

void LoadDescriptionText(std::string text, xml::Document& document) {
  try {
    document.Load(std::move(text));
  } catch (const std::exception& e) {
    throw DescriptionError(std::string("the install description is not readable XML: ") + e.what());
  }
}

ProductInfo ReadProductInfo(const xml::Document& document) {
  const xml::Node* root = document.DocumentElement();
  if (!root) throw DescriptionError("no install description is loaded");
  const xml::Node& info = RequireChild(*root, kPrdInfo);
  ProductInfo product;
  product.name = RequireText(RequireChild(info, kPrdNm));
  product.caption = product.name + kCaptionSuffix;
  product.code = RequireText(RequireChild(info, kPrdCode));
  // The code names one subkey of the installed-products key and of the
  // uninstall key; empty, or with a separator, it would name the key above
  // (every product's registration) or one of another product.
  if (product.code.empty() || text936::LastDelimiter(product.code, "\\/") != std::string::npos)
    throw DescriptionError("the product code \"" + product.code + "\" of the install description is not a key name");
  return product;
}

// In the order a run needs them: the product, the folder trees and the files
// (the layout), the commands, the start-menu shortcuts, the desktop's.
TInstallDescription::TInstallDescription(xml::Document document) : document_(std::move(document)) {
  product_ = ReadProductInfo(document_);
  const xml::Node& root = *document_.DocumentElement();

  const xml::Node& productFolders = Descend(root, {kPrdFold, kFoldList});
  install_ = ReadTree(RequireChild(productFolders, kInstallFolderRoot));
  system_ = ReadTree(RequireChild(productFolders, kSystemFolderRoot));
  const xml::Node& startFolders = Descend(root, {kStartFold, kFoldList});
  startMenu_ = ReadTree(RequireChild(startFolders, kStartMenuRoot));

  const xml::Node& fileList = Descend(root, {kPrdFold, kFileList});
  for (size_t i = 0; i < fileList.ChildCount(); ++i) RequireSafeName(ReadFileRecord(ElementChild(fileList, i)).newName);

  commands_ = ReadCommands(RequireChild(root, kUnInstallOper));
  startMenuShortcuts_ = ReadShortcuts(Descend(root, {kStartFold, kFileList}), true);
  desktopShortcuts_ = ReadShortcuts(RequireChild(root, kDesktop), false);
  fileList_ = &fileList;
}

size_t TInstallDescription::FileCount() const { return fileList_ ? fileList_->ChildCount() : 0; }

// Checked at load: every child is a record with the three attributes.
FileRecord TInstallDescription::File(size_t index) const { return ReadFileRecord(fileList_->Child(index)); }

}  // namespace engine
