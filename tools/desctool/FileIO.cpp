/*
 * The conversion both platforms share, which returns its input when decoding fails.
 */
#include "tools/desctool/FileIO.h"

#include "platform/text/Encoding.h"

namespace desctool {

std::string InUtf8(const std::string& cp936) {
  try {
    return text936::Cp936ToUtf8(cp936);
  } catch (const text936::EncodingError&) {
    return cp936;
  }
}

}  // namespace desctool
