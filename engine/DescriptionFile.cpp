#include "engine/DescriptionFile.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/text/Text936.h"

namespace engine {

std::string ResolveDescriptionFile(const std::string& argument1, const std::string& programPath) {
  if (!argument1.empty()) return argument1;
  return std::string(text936::RemoveFileExt(programPath));
}

std::string MemoryFileReader::ReadAt(uint64_t offset, size_t count) {
  if (offset > bytes_.size() || count > bytes_.size() - offset)
    throw FileReadError("cannot read past the end of the file");
  return std::string(bytes_.substr(static_cast<size_t>(offset), count));
}

namespace {

// Fixed-size fields of the trailer are read as text up to the first zero byte.
std::string_view UpToZero(std::string_view field) { return field.substr(0, field.find('\0')); }

// A field of the trailer as it can be shown: a damaged or truncated file puts
// any bytes there, and they must not reach a message box or a console raw.
std::string Printable(std::string_view field) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : field) {
    auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  return out;
}

// The stream length: one to eight hexadecimal digits of either case, no sign,
// no blanks, read as a 32-bit signed integer.
int32_t ParseLengthField(std::string_view field) {
  std::string_view digits = UpToZero(field);
  if (digits.empty()) throw DescriptionError("the length field of the description trailer is empty");
  uint32_t value = 0;
  for (char c : digits) {
    int d = text936::HexDigit(c);
    if (d < 0)
      throw DescriptionError("the length field of the description trailer (\"" + Printable(digits) +
                             "\") is not a hexadecimal number");
    value = value << 4 | static_cast<uint32_t>(d);
  }
  return static_cast<int32_t>(value);
}

// The inflated text gathered in blocks and joined once at its exact size: a
// string grown by appending would hold up to twice the text, and copy it on
// every growth, while the document built from it needs all the room it can get.
class InflatedText {
 public:
  size_t Size() const { return size_; }
  void Append(const char* bytes, size_t count) {
    if (count == 0) return;
    if (blocks_.empty() || blocks_.back().size() + count > kBlock) {
      blocks_.emplace_back();
      blocks_.back().reserve(kBlock);
    }
    blocks_.back().append(bytes, count);
    size_ += count;
  }
  std::string Join() {
    std::string text;
    text.reserve(size_);
    for (std::string& block : blocks_) {
      text += block;
      std::string().swap(block);
    }
    return text;
  }

 private:
  static constexpr size_t kBlock = 1u << 20;
  std::vector<std::string> blocks_;
  size_t size_ = 0;
};

class Inflater {
 public:
  Inflater() {
    if (inflateInit(&stream_) != Z_OK) throw DescriptionError("cannot start zlib");
  }
  ~Inflater() { inflateEnd(&stream_); }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;

  // Feeds one piece of the compressed stream, appending its output to `out` in
  // chunks of 1024 bytes. Returns true once the stream's end marker was read.
  bool Feed(std::string_view input, InflatedText& out) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream_.avail_in = static_cast<uInt>(input.size());
    unsigned char chunk[1024];
    while (true) {
      stream_.next_out = chunk;
      stream_.avail_out = sizeof chunk;
      int rc = inflate(&stream_, Z_NO_FLUSH);
      size_t produced = sizeof chunk - stream_.avail_out;
      if (produced > kMaxInflatedSize - out.Size())
        throw DescriptionError("the install description inflates to more than 64 MiB");
      out.Append(reinterpret_cast<const char*>(chunk), produced);
      if (rc == Z_STREAM_END) return true;
      if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT)
        throw DescriptionError(std::string("the compressed install description is corrupt: ") +
                               (stream_.msg ? stream_.msg : "invalid data"));
      if (rc == Z_MEM_ERROR) throw DescriptionError("out of memory while inflating the install description");
      if (rc == Z_BUF_ERROR || (stream_.avail_in == 0 && stream_.avail_out != 0)) return false;
    }
  }

 private:
  z_stream stream_{};
};

}  // namespace

bool HasDescriptionTrailer(IFileReader& file) {
  uint64_t size = file.Size();
  if (size < 4) return false;
  return UpToZero(file.ReadAt(size - 4, 4)).substr(0, 4) == "FFFF";
}

std::string InflateDescription(IFileReader& file) {
  const uint64_t size = file.Size();
  if (size < kTrailerSize)
    throw DescriptionError("the description file is shorter than its " + std::to_string(kTrailerSize) +
                           "-byte trailer");
  const uint64_t room = size - kTrailerSize;
  const int32_t length = ParseLengthField(file.ReadAt(room, 8));
  if (length < 0 || static_cast<uint64_t>(length) > room)
    throw DescriptionError("the length field of the description trailer (" + std::to_string(length) +
                           " bytes) does not fit in front of the trailer (" + std::to_string(room) + " bytes)");

  // Read the stream in pieces: a forged length cannot make us allocate more
  // than the inflated-size limit allows.
  constexpr size_t kPiece = 64 * 1024;
  Inflater inflater;
  InflatedText text;
  uint64_t offset = room - static_cast<uint64_t>(length);
  uint64_t left = static_cast<uint64_t>(length);
  while (left > 0) {
    size_t n = static_cast<size_t>(left < kPiece ? left : kPiece);
    if (inflater.Feed(file.ReadAt(offset, n), text)) return text.Join();
    offset += n;
    left -= n;
  }
  throw DescriptionError("the compressed install description ends before its end marker");
}

std::string InflateDescription(std::string_view fileBytes) {
  MemoryFileReader reader{std::string(fileBytes)};
  return InflateDescription(reader);
}

std::string PackDescription(std::string_view xml, std::string_view image) {
  uLongf bound = compressBound(static_cast<uLong>(xml.size()));
  std::string stream(bound, '\0');
  if (compress2(reinterpret_cast<Bytef*>(stream.data()), &bound, reinterpret_cast<const Bytef*>(xml.data()),
                static_cast<uLong>(xml.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("cannot compress the install description");
  stream.resize(bound);
  if (stream.size() > 0x7FFFFFFF) throw std::runtime_error("the compressed install description is too large");

  char trailer[13];
  std::snprintf(trailer, sizeof trailer, "%08XFFFF", static_cast<unsigned>(stream.size()));
  std::string out;
  out.reserve(image.size() + stream.size() + 12);
  out.append(image).append(stream).append(trailer, 12);
  return out;
}

}  // namespace engine
