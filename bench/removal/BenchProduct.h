// The shape of the removal benchmark's product, shared by its driver and by
// the bare removal program: top folders of 10 folders each (the top folder
// and 9 subfolders) with 50 files in each folder, 500 files a top folder,
// its file table in one of two orders.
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

// The order of the description's file table: each folder's files together
// (the subfolders', then the top folder's own), or rows that alternate
// between the folders, row i in folder i mod F (F the folders of the
// product), as tables written by extension, by component or by hash order are.
enum class Order { Grouped, Alternating };

inline const char* OrderName(Order order) { return order == Order::Grouped ? "grouped" : "alternating"; }

// The order named "grouped" or "alternating" (or their first letters); Grouped for anything else.
inline Order OrderNamed(const std::string& name) {
  return !name.empty() && name[0] == 'a' ? Order::Alternating : Order::Grouped;
}

struct Row {
  int folder;  // its index in Folders()
  int file;    // FileName's index within the folder
};

// The file table's rows in the given order.
inline std::vector<Row> Rows(int files, Order order) {
  std::vector<Row> rows;
  const int folders = TopFolders(files) * (1 + kSubfolders);
  if (order == Order::Alternating) {
    for (int f = 0; f < kFilesPerFolder; ++f)
      for (int folder = 0; folder < folders; ++folder) rows.push_back({folder, f});
    return rows;
  }
  for (int t = 0; t < TopFolders(files); ++t) {
    const int top = t * (1 + kSubfolders);
    for (int s = 0; s < kSubfolders; ++s)
      for (int f = 0; f < kFilesPerFolder; ++f) rows.push_back({top + 1 + s, f});
    for (int f = 0; f < kFilesPerFolder; ++f) rows.push_back({top, f});
  }
  return rows;
}

// Every file of the product, relative, in the description's order.
inline std::vector<std::string> Files(int files, Order order = Order::Grouped) {
  const std::vector<std::string> folders = Folders(files);
  std::vector<std::string> paths;
  for (const Row& row : Rows(files, order)) paths.push_back(folders[row.folder] + "\\" + FileName(row.file) + ".dat");
  return paths;
}

}  // namespace benchproduct
