#include "tools/desctool/DescriptionInput.h"

#include <stdexcept>

#include "tools/desctool/FileIO.h"

namespace desctool {

std::unique_ptr<engine::IFileReader> OpenDescription(const std::string& path) {
  std::unique_ptr<engine::IFileReader> file = OpenForReading(path);
  if (!engine::HasDescriptionTrailer(*file))
    throw std::runtime_error(path +
                             " is not a description file (it does not end with the FFFF trailer); "
                             "make one with `desctool pack`");
  return file;
}

engine::ProductInfo LoadDescriptionFile(const std::string& path, xml::Document& document) {
  const std::string refused = path + ": the uninstaller would not load it: ";
  std::string text;
  try {
    text = engine::InflateDescription(*OpenDescription(path));
  } catch (const engine::DescriptionError& e) {
    throw std::runtime_error(refused + e.what());
  }
  // The same steps as engine::LoadDescription, apart so that a document that
  // inflated but does not serve can point to its text.
  try {
    engine::LoadDescriptionText(std::move(text), document);
    return engine::ReadProductInfo(document);
  } catch (const engine::DescriptionError& e) {
    throw std::runtime_error(refused + e.what() + "\n(`desctool dump " + path + "` shows the stored text)");
  }
}

}  // namespace desctool
