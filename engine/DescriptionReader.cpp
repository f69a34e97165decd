#include "engine/DescriptionReader.h"

#include <utility>

namespace engine {

namespace {

// Unreadable where the trailer should be counts as no trailer.
bool EndsWithTrailer(IFileReader& file) {
  try {
    return HasDescriptionTrailer(file);
  } catch (const FileReadError&) {
    return false;
  }
}

DescriptionRead NotADescription() {
  DescriptionRead read;
  read.found = DescriptionRead::Found::NotDescription;
  return read;
}

}  // namespace

DescriptionRead ReadDescription(std::unique_ptr<IFileReader> file) {
  if (!EndsWithTrailer(*file)) return NotADescription();
  DescriptionRead read;
  std::string text;
  // A description file that cannot be read is a description that did not load.
  try {
    text = InflateDescription(*file);
  } catch (const FileReadError& e) {
    throw DescriptionError(e.what());
  }
  try {
    xml::Document document;
    LoadDescriptionText(std::move(text), document);
    read.description = TInstallDescription(std::move(document));
  } catch (const DescriptionError& e) {
    throw DocumentError(e.what());
  }
  read.stream = std::move(file);
  read.found = DescriptionRead::Found::Description;
  return read;
}

// A file that is not a description file is not held: it is only looked at,
// shared, and let go. A file that cannot be opened is looked for only then.
DescriptionRead ReadDescriptionFile(IFileSystem& files, const std::string& path) {
  if (path.empty()) return {};
  std::unique_ptr<IFileReader> probe;
  try {
    probe = files.OpenForReading(path, FileSharing::ReadShared);
  } catch (const FileReadError& e) {
    if (!files.FileExists(path)) return {};
    throw DescriptionError(e.what());
  }
  if (!EndsWithTrailer(*probe)) return NotADescription();
  probe.reset();
  std::unique_ptr<IFileReader> held;
  try {
    held = files.OpenForReading(path, FileSharing::Exclusive);
  } catch (const FileReadError& e) {
    throw DescriptionError(e.what());
  }
  return ReadDescription(std::move(held));
}

}  // namespace engine
