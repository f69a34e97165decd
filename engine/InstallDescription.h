// The install description as the run needs it, read once, at load, from the
// parsed document into typed records: the product, the three folder trees,
// the file records, the start-menu and desktop shortcuts, the uninstall
// commands. This unit is the one reader of the document's elements and
// attributes; everything after it takes these records.
//
// What the run would stop on is refused here, before anything changes: a
// missing section, a record without an attribute the run requires, text
// where a folder or a record belongs, and any name that would become a path
// outside its folder. So a run never stops halfway for its description, after
// its commands ran and its shortcuts went.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/ProductInfo.h"
#include "platform/xml/XmlDocument.h"

namespace engine {

// A folder of one of the trees, or the tree's root itself.
struct FolderRecord {
  std::string name;  // the folder's name on disk (a root's element name stands for no folder)
  std::string tag;   // its Tag; empty when the element has none
  std::vector<FolderRecord> subfolders;  // in document order
};

// A record of PrdFold/FileList: an installed file.
struct FileRecord {
  std::string type;      // the Tag of its folder
  std::string fileName;  // its identity; its extension is the installed file's
  std::string newName;   // the installed name without extension
};

// A record of StartFold/FileList or of Desktop: a shortcut to a file record.
struct ShortcutRecord {
  std::string type;      // start menu: the Tag of its folder; desktop: empty
  std::string fileName;  // the file record it leads to
  std::string newName;   // its name without ".LNK"; empty when the record has none
};

// A record of UnInstallOper: a program of the product run before removal.
struct CommandRecord {
  std::string fileName;  // the file record of the program
  std::string number;    // its arguments; empty when the record has none
};

class TInstallDescription {
 public:
  // No description: Loaded() is false and every list is empty.
  TInstallDescription() = default;
  // Reads `document` and keeps it. Throws DescriptionError naming the first
  // thing the run could not take (see above).
  explicit TInstallDescription(xml::Document document);

  bool Loaded() const { return fileList_ != nullptr; }
  const ProductInfo& Product() const { return product_; }

  // The tree roots: the install folder (PrdFold/FoldList/安装文件夹), the
  // suite's system folder (系统文件夹) and the user's Programs folder
  // (StartFold/FoldList/开始菜单).
  const FolderRecord& InstallTree() const { return install_; }
  const FolderRecord& SystemTree() const { return system_; }
  const FolderRecord& StartMenuTree() const { return startMenu_; }

  // The file records, in document order. A product may have tens of
  // thousands: they are checked at load like the rest, and stay in the
  // document, each taken out as a record when it is asked for, so that the
  // description is not held twice.
  size_t FileCount() const;
  FileRecord File(size_t index) const;

  const std::vector<ShortcutRecord>& StartMenuShortcuts() const { return startMenuShortcuts_; }
  const std::vector<ShortcutRecord>& DesktopShortcuts() const { return desktopShortcuts_; }
  const std::vector<CommandRecord>& Commands() const { return commands_; }

 private:
  xml::Document document_;
  const xml::Node* fileList_ = nullptr;  // in document_
  ProductInfo product_;
  FolderRecord install_;
  FolderRecord system_;
  FolderRecord startMenu_;
  std::vector<ShortcutRecord> startMenuShortcuts_;
  std::vector<ShortcutRecord> desktopShortcuts_;
  std::vector<CommandRecord> commands_;
};

// The inflated install description into `document`. Throws DescriptionError;
// a document that does not parse is reported with its line and column.
void LoadDescriptionText(std::string text, xml::Document& document);

// The product name, caption and code. Throws DescriptionError when PrdInfo,
// PrdNm or PrdCode is missing or holds anything but text, and when the code is
// empty or holds "\" or "/".
ProductInfo ReadProductInfo(const xml::Document& document);

}  // namespace engine
