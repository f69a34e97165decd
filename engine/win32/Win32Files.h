// Files and folders through the W API; paths are code page 936 text.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ports.h"
#include "platform/win32/Handles.h"

namespace win32 {

// Removals one after another, each checked name by name (see RemoveBelow),
// the folders on the way held from one removal to the next. A remover is
// used by one thread at a time; removers on several threads hold their
// folders each for itself, so that a folder stays held as long as any of
// them still needs it.
class Remover : public engine::IRemover {
 public:
  // A missing file or folder on the way gives NotFound; a file that another
  // process holds (a running program, an open file without delete sharing)
  // gives InUse; a folder with something in it NotEmpty; a link, or a name
  // that leads through one, gives Link, marked linkOnTheWay when the link
  // stands at a folder on the way or a held folder was moved away. The reason
  // is the system's text.
  engine::Removal RemoveFile(const std::string& anchor, const std::string& path) override;
  engine::Removal RemoveEmptyDirectory(const std::string& anchor, const std::string& path);
  // Removes what stands at a name that is to be replaced: a link there goes
  // itself, and its target stays.
  engine::Removal RemoveToReplace(const std::string& path);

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

class FileSystem : public engine::IFileSystem {
 public:
  // True for an existing file; false for a folder or nothing.
  bool FileExists(const std::string& path) override;
  std::unique_ptr<engine::IFileReader> OpenForReading(const std::string& path, engine::FileSharing sharing) override;
  // As Remover's, with the file system's own remover.
  engine::Removal RemoveFile(const std::string& anchor, const std::string& path) override;
  engine::Removal RemoveEmptyDirectory(const std::string& anchor, const std::string& path) override;
  std::unique_ptr<engine::IRemover> NewRemover() override;
  engine::Done ScheduleRemovalAtRestart(const std::string& path) override;
  void WriteNewTextFile(const std::string& path, const std::string& bytes) override;
  std::string WindowsDirectory() override;
  std::string SystemDirectory() override;
  std::string FullPath(const std::string& path) override;
  std::string PathForCommandScript(const std::string& path) override;

 private:
  // The removals of the thread that uses the file system.
  Remover own_;
};

}  // namespace win32
