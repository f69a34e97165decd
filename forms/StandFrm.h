// The standard base of the program's windows: a root form that can report a
// text to the user in the framework's own message box or in the stock one.
#pragma once

#include <cstdint>
#include <string>

#include "forms/PacRootFrm.h"

namespace forms {

// "提示": the caption of the framework's box when ShowMsg uses it.
inline constexpr char kPromptCaption[] = "\xCC\xE1\xCA\xBE";

class TStandForm : public TLicenseRootForm {
 public:
  explicit TStandForm(ui::TComponent* owner);

  // Kind 0: the framework's box with the caption "提示", OK alone; kind 1:
  // the stock message; any other kind shows nothing.
  virtual void ShowMsg(const std::string& msg, uint8_t kind);

  // Mode 0: the framework's box, above every other window while it is up;
  // mode 1: the system message box. Flags and result are the system message
  // box's. Any other mode shows nothing and returns 0.
  int ShowMessageBox(const char* text, const char* caption, int32_t flags, uint8_t mode);

 protected:
  void LoadDesigns() override;
};

}  // namespace forms
