// Files and folders through the W API; paths are code page 936 text.
#pragma once

#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/Ports.h"
#include "platform/win32/Handles.h"

namespace win32 {

// Removals one after another, each checked name by name (see RemoveBelow),
// the folders on the way held from one removal to the next. A remover is
// used by one thread at a time. Removers that share their holds (the ones a
// file system makes for workers side by side) open and check each folder on
// the way once for all of them, and hold it until the last of them is gone,
// whatever order their names come in; a remover of its own holds only the
// way to its last name.
class Remover : public engine::IRemover {
 public:
  struct Holds;
  // A remover of its own; with `shared`, one that shares the holds of the
  // others made with it. `folderOpens` counts every folder opened and checked
  // on the way.
  explicit Remover(std::atomic<size_t>* folderOpens = nullptr, std::shared_ptr<Holds> shared = nullptr);
  ~Remover() override;
  Remover(const Remover&) = delete;
  Remover& operator=(const Remover&) = delete;

  // A missing file or folder on the way gives NotFound; a file that another
  // process holds (a running program, an open file without delete sharing)
  // gives InUse; a folder with something in it NotEmpty; a link, or a name
  // that leads through one, gives Link, marked linkOnTheWay when the link
  // stands at a folder on the way or a held folder was moved away. The reason
  // is the system's text.
  engine::Removal RemoveFile(const std::string& anchor, const std::string& path) override;
  // Not for a remover that shares its holds: the folder may be held by them.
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
  struct HeldFolder;

  engine::Removal RemoveBelow(const std::string& anchor, const std::string& path, Kind kind, AtLink atLink);
  // Where the anchor `base` really is, found once; empty with `failure` set when it cannot be told.
  std::wstring Resolved(const std::wstring& base, engine::Removal& failure);
  // The folder at `folderPath` opened and checked, or the one held already
  // for it; null with `failure` set when it is missing or a link.
  std::shared_ptr<const HeldFolder> Hold(const std::wstring& folderPath, engine::Removal& failure);

  std::atomic<size_t>* folderOpens_;
  std::shared_ptr<Holds> shared_;
  // The folders removals started from, and where each of them really is
  // (a remover of its own).
  std::map<std::wstring, std::wstring> resolvedFolders_;
  // The folders on the way from `heldBase_` to the last name removed, each
  // checked and held open without delete sharing.
  std::wstring heldBase_;
  std::vector<std::shared_ptr<const HeldFolder>> heldFolders_;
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

  // How many folders on the way its removals have opened and checked so far.
  size_t FolderOpens() const { return folderOpens_.load(); }

 private:
  std::atomic<size_t> folderOpens_{0};
  // The removals of the thread that uses the file system.
  Remover own_{&folderOpens_};
  // The holds that the removers it made share while any of them is left.
  std::mutex sharedMutex_;
  std::weak_ptr<Remover::Holds> shared_;
};

}  // namespace win32
