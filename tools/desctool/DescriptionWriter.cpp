/*
 * Compresses the XML in one zlib call and appends it to the image, followed by a 12-character
 * trailer from which a reader starting at the end can work out where the stream begins.
 */
#include "tools/desctool/DescriptionWriter.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace desctool {

std::string PackDescription(std::string_view xml, std::string_view image) {
  // The worst-case size; compress2 overwrites it with the real length.
  uLongf bound = compressBound(static_cast<uLong>(xml.size()));
  std::string stream(bound, '\0');
  if (compress2(reinterpret_cast<Bytef*>(stream.data()), &bound, reinterpret_cast<const Bytef*>(xml.data()),
                static_cast<uLong>(xml.size()), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("cannot compress the install description");
  stream.resize(bound);
  if (stream.size() > 0x7FFFFFFF) throw std::runtime_error("the compressed install description is too large");

  // Room for the NUL that snprintf adds, which is not stored: 300 bytes give 0000012CFFFF.
  char trailer[13];
  std::snprintf(trailer, sizeof trailer, "%08XFFFF", static_cast<unsigned>(stream.size()));
  std::string out;
  out.reserve(image.size() + stream.size() + 12);
  out.append(image).append(stream).append(trailer, 12);
  return out;
}

}  // namespace desctool
