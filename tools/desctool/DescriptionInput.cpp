/*
 * Two ways into a description file: one checks only the trailer and hands back the open reader,
 * the other runs the engine's full read and rewords its errors with the path in front. Both give
 * the same refusal when the file holds no description.
 */
#include "tools/desctool/DescriptionInput.h"

#include <stdexcept>

#include "tools/desctool/FileIO.h"

namespace desctool {

namespace {

std::string NotADescription(const std::string& path) {
  return path + " is not a description file (it does not end with the FFFF trailer); make one with `desctool pack`";
}

}  // namespace

std::unique_ptr<engine::IFileReader> OpenDescription(const std::string& path) {
  std::unique_ptr<engine::IFileReader> file = OpenForReading(path);
  if (!engine::HasDescriptionTrailer(*file)) throw std::runtime_error(NotADescription(path));
  return file;
}

engine::DescriptionRead ReadDescriptionFile(const std::string& path) {
  const std::string refused = path + ": the uninstaller would not load it: ";
  engine::DescriptionRead read;
  try {
    read = engine::ReadDescription(OpenForReading(path));
  } catch (const engine::DocumentError& e) {
    // The hint helps here because dump only inflates the stored text, without loading it as a
    // description.
    throw std::runtime_error(refused + e.what() + "\n(`desctool dump " + path + "` shows the stored text)");
  } catch (const engine::DescriptionError& e) {
    throw std::runtime_error(refused + e.what());
  }
  if (read.found != engine::DescriptionRead::Found::Description) throw std::runtime_error(NotADescription(path));
  return read;
}

}  // namespace desctool
