/*
 * Adding a row also updates two hash indexes, by folded key and by trimmed path, which answer the
 * look-ups.
 */
#include "engine/Tables.h"

#include "platform/text/Text936.h"

namespace engine {

void TFolderTable::Add(TFolder row) {
  // A key already present keeps its index, so the first of duplicate rows wins.
  firstByKey_.try_emplace(text936::FoldCase(row.Key), rows_.size());
  bool& removed = removedByPath_[PathKey(row.Path)];
  // Once true it stays: use counts 1, then 2, for one path still give true.
  removed = removed || row.UseCount == 1;
  rows_.push_back(std::move(row));
}

const TFolder* TFolderTable::Find(std::string_view key) const {
  auto it = firstByKey_.find(text936::FoldCase(key));
  return it == firstByKey_.end() ? nullptr : &rows_[it->second];
}

bool TFolderTable::HasRemovedPath(std::string_view path) const {
  auto it = removedByPath_.find(PathKey(path));
  return it != removedByPath_.end() && it->second;
}

std::string TFolderTable::PathKey(std::string_view path) { return text936::AsciiUpper(text936::Trim(path)); }

}  // namespace engine
