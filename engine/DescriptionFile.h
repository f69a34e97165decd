// The description file: anything, then one zlib stream holding the install
// description, then the 12-byte trailer: the stream's length as 8 hexadecimal
// digits and the four characters "FFFF".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Ports.h"

namespace engine {

// A description that cannot be loaded; what() names what is wrong.
struct DescriptionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

constexpr size_t kTrailerSize = 12;
// A larger inflated description is refused before it exhausts memory.
constexpr size_t kMaxInflatedSize = 64u << 20;

// Argument 1 when it is not empty; otherwise the program's path less its extension.
std::string ResolveDescriptionFile(const std::string& argument1, const std::string& programPath);

// True when the file's last four bytes, read as text up to the first zero byte,
// are exactly "FFFF". A file shorter than four bytes has no trailer. Throws
// FileReadError when the file cannot be read.
bool HasDescriptionTrailer(IFileReader& file);

// Reads the length field, locates the zlib stream in front of the trailer and
// inflates it: the install description's bytes. Throws DescriptionError, and
// FileReadError when the file cannot be read.
std::string InflateDescription(IFileReader& file);

// The same for a description file held in memory.
std::string InflateDescription(std::string_view fileBytes);

// A description file: `image` (may be empty), the zlib stream of `xml`, and
// the trailer with the stream's length in upper-case hexadecimal digits and
// "FFFF". Throws std::runtime_error when the description cannot be compressed.
std::string PackDescription(std::string_view xml, std::string_view image = {});

// An IFileReader over bytes in memory.
class MemoryFileReader : public IFileReader {
 public:
  explicit MemoryFileReader(std::string bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() override { return bytes_.size(); }
  std::string ReadAt(uint64_t offset, size_t count) override;

 private:
  std::string bytes_;
};

}  // namespace engine
