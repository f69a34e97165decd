// The description file opened through the W API, for the engine's reader.
#pragma once

#include <string>

#include "engine/Ports.h"
#include "platform/win32/Handles.h"

namespace win32 {

class DescriptionFileReader : public engine::IFileReader {
 public:
  // Opens the file for reading. Throws engine::FileReadError with the
  // system's reason, here and when reading.
  DescriptionFileReader(const std::string& path, engine::FileSharing sharing);
  uint64_t Size() override;
  std::string ReadAt(uint64_t offset, size_t count) override;

 private:
  KernelHandle file_;
  std::string path_;
};

}  // namespace win32
