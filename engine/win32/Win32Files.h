// Files and folders through the W API; paths are code page 936 text.
#pragma once

#include <map>
#include <string>

#include "engine/Ports.h"

namespace win32 {

class FileSystem : public engine::IFileSystem {
 public:
  // True for an existing file; false for a folder or nothing.
  bool FileExists(const std::string& path) override;
  // A missing file or folder on the way gives NotFound; a file that another
  // process holds (a running program, an open file without delete sharing)
  // gives InUse; a link, or a name that leads through one, gives Failed.
  engine::RemoveResult RemoveFile(const std::string& anchor, const std::string& path) override;
  engine::RemoveResult RemoveEmptyDirectory(const std::string& anchor, const std::string& path) override;
  void WriteNewTextFile(const std::string& path, const std::string& bytes) override;
  std::string WindowsDirectory() override;
  std::string SystemDirectory() override;
  std::string FullPath(const std::string& path) override;
  std::string PathForCommandScript(const std::string& path) override;

 private:
  // The folders removals started from, and where each of them really is.
  std::map<std::wstring, std::wstring> resolvedFolders_;
};

}  // namespace win32
