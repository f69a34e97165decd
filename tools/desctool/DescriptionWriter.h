// Writes description files: the compressed install description and its trailer.
#pragma once

#include <string>
#include <string_view>

namespace desctool {

// `image` (may be empty), the zlib stream of `xml`, and the trailer with the
// stream's length in upper-case hexadecimal digits and "FFFF".
std::string PackDescription(std::string_view xml, std::string_view image = {});

}  // namespace desctool
