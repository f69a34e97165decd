// A bitmap resource of the program in the set for a control's scale: loaded
// when the style is made (a program without it fails there, before the
// control is hooked) and again from the set of the new scale when the
// control has moved to another one.
#pragma once

#include <string>
#include <utility>

#include "platform/ui/Graphics.h"

namespace styles {

class TScaledPicture {
 public:
  TScaledPicture(std::string resource, int ppi) : resource_(std::move(resource)) { Load(ppi); }

  const ui::TBitmap& At(int ppi) {
    if (ppi != ppi_) Load(ppi);
    return bitmap_;
  }

 private:
  void Load(int ppi) {
    bitmap_.LoadFromResourceName(ui::MainInstance(), resource_, ppi);
    ppi_ = ppi;
  }

  std::string resource_;
  ui::TBitmap bitmap_;
  int ppi_ = 0;
};

}  // namespace styles
