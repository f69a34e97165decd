// The shape of the removal benchmark's product, shared by its driver and by
// the bare removal program: top folders of 10 folders each (the top folder
// and 9 subfolders) with 50 files in each folder, 500 files a top folder.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace benchproduct {

constexpr int kSubfolders = 9;
constexpr int kFilesPerFolder = 50;
constexpr int kFilesPerTopFolder = (1 + kSubfolders) * kFilesPerFolder;

inline int TopFolders(int files) { return files / kFilesPerTopFolder; }

inline std::string TopName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "d%02d", index);
  return name;
}

inline std::string SubName(int index) { return "s" + std::to_string(index); }

inline std::string FileName(int index) {
  char name[32];
  std::snprintf(name, sizeof name, "f%03d", index);
  return name;
}

// The product's folders below the install folder, in pre-order, as relative paths.
inline std::vector<std::string> Folders(int files) {
  std::vector<std::string> folders;
  for (int t = 0; t < TopFolders(files); ++t) {
    folders.push_back(TopName(t));
    for (int s = 0; s < kSubfolders; ++s) folders.push_back(TopName(t) + "\\" + SubName(s));
  }
  return folders;
}

// Every file of the product, relative, in the description's order: each
// subfolder's files, then the top folder's own.
inline std::vector<std::string> Files(int files) {
  std::vector<std::string> paths;
  for (int t = 0; t < TopFolders(files); ++t) {
    for (int s = 0; s < kSubfolders; ++s)
      for (int f = 0; f < kFilesPerFolder; ++f)
        paths.push_back(TopName(t) + "\\" + SubName(s) + "\\" + FileName(f) + ".dat");
    for (int f = 0; f < kFilesPerFolder; ++f) paths.push_back(TopName(t) + "\\" + FileName(f) + ".dat");
  }
  return paths;
}

}  // namespace benchproduct
