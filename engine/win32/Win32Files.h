// Files and folders through the W API; paths are code page 936 text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ports.h"
#include "platform/win32/Handles.h"

namespace win32 {

class FileSystem : public engine::IFileSystem {
 public:
  // True for an existing file; false for a folder or nothing.
  bool FileExists(const std::string& path) override;
  std::unique_ptr<engine::IFileReader> OpenForReading(const std::string& path, engine::FileSharing sharing) override;
  // A missing file or folder on the way gives NotFound; a file that another
  // process holds (a running program, an open file without delete sharing)
  // gives InUse; a folder with something in it NotEmpty; a link, or a name
  // that leads through one, gives Link. The reason is the system's text.
  engine::Removal RemoveFile(const std::string& anchor, const std::string& path) override;
  engine::Removal RemoveEmptyDirectory(const std::string& anchor, const std::string& path) override;
  bool ScheduleRemovalAtRestart(const std::string& path, std::string& reason) override;
  void WriteNewTextFile(const std::string& path, const std::string& bytes) override;
  std::string WindowsDirectory() override;
  std::string SystemDirectory() override;
  std::string FullPath(const std::string& path) override;
  std::string PathForCommandScript(const std::string& path) override;

 private:
  enum class Kind { File, Folder };
  // What the removal may do with a link it meets as the last name of its path.
  enum class AtLink {
    Leave,         // a product's file or folder: the link stays, and so does its target
    RemoveItself,  // a name to be replaced: the link goes, its target stays
  };
  struct HeldFolder {
    std::wstring path;
    KernelHandle handle;
  };

  engine::Removal RemoveBelow(const std::string& anchor, const std::string& path, Kind kind, AtLink atLink);

  // The folders removals started from, and where each of them really is.
  std::map<std::wstring, std::wstring> resolvedFolders_;
  // The folders on the way from `heldBase_` to the last name removed, each
  // checked and held open without delete sharing.
  std::wstring heldBase_;
  std::vector<HeldFolder> heldFolders_;
};

}  // namespace win32
