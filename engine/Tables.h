// The folder table and the file table: rows in insertion order, looked up by
// key without regard to letter case, first match wins.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// One row of either table. Folder row: Key is the folder's Tag, Path its full
// path ending with "\". File row: Key is the record's FileName, Path the
// installed file. A row is removed only when its UseCount is 1.
struct TFolder {
  std::string Key;
  std::string Path;
  int UseCount = 0;
};

// Appending never reorders and never rejects duplicates. Look-ups go through
// indexes kept next to the rows, so that a product with tens of thousands of
// files does not pay a scan per look-up; they answer exactly what a scan from
// the first row would.
class TFolderTable {
 public:
  void Add(TFolder row);

  size_t Count() const { return rows_.size(); }
  const TFolder& Row(size_t index) const { return rows_.at(index); }
  const std::vector<TFolder>& Rows() const { return rows_; }

  // The first row whose key equals `key` without regard to letter case
  // (text936::SameText); nullptr when none does. The row stays valid until the
  // next Add.
  const TFolder* Find(std::string_view key) const;

  // True when some row with use count 1 has a Path equal to `path`, both with
  // leading and trailing bytes of code 32 or less removed and ASCII letters
  // turned to upper case (no other folding).
  bool HasRemovedPath(std::string_view path) const;

 private:
  static std::string PathKey(std::string_view path);

  std::vector<TFolder> rows_;
  std::unordered_map<std::string, size_t> firstByKey_;
  std::unordered_map<std::string, bool> removedByPath_;
};

}  // namespace engine
