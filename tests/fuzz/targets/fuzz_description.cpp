// Any bytes taken as a description file either give the product information or
// fail with DescriptionError. Mutated files rarely get past the checksum of
// their zlib stream, so the first byte also picks a second mode in which the
// rest is packed as a well-formed description file first: that way the
// fuzzer reaches the trailer, the inflation and the document behind it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/DescriptionReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string file = data[0] & 1 ? engine::PackDescription(rest) : rest;
  try {
    (void)engine::ReadDescription(std::make_unique<engine::MemoryFileReader>(std::move(file)));
  } catch (const engine::DescriptionError&) {
  }
  return 0;
}
