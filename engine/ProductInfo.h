// What the window takes from the install description at creation: the
// product's name, its caption and its code (read by TInstallDescription).
#pragma once

#include <string>

namespace engine {

// " 卸载": the window caption is the product name followed by this.
inline constexpr char kCaptionSuffix[] = " \xD0\xB6\xD4\xD8";

struct ProductInfo {
  std::string name;     // text of PrdInfo/PrdNm
  std::string caption;  // name + kCaptionSuffix
  std::string code;     // text of PrdInfo/PrdCode
};

}  // namespace engine
