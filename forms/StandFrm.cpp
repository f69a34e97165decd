#include "forms/StandFrm.h"

#include "forms/PacMessageBoxFrm.h"

namespace forms {

using namespace ui;

namespace {

const TFormDesign kStandDesign = {
    {
        {"Caption", "StandForm"},
        // A descendant's creation handler runs inside the inherited
        // construction, before the root form makes its title panel.
        {"OldCreateOrder", "True"},
    },
    {},
};

// Gives the program's top-most windows their place back however the box ends.
struct TopMostsNormalized {
  TopMostsNormalized() { Application().NormalizeTopMosts(); }
  ~TopMostsNormalized() { Application().RestoreTopMosts(); }
  TopMostsNormalized(const TopMostsNormalized&) = delete;
  TopMostsNormalized& operator=(const TopMostsNormalized&) = delete;
};

}  // namespace

TStandForm::TStandForm(TComponent* owner) : TLicenseRootForm(owner) {}

void TStandForm::LoadDesigns() {
  TLicenseRootForm::LoadDesigns();
  LoadDesign(kStandDesign);
}

void TStandForm::ShowMsg(const std::string& msg, uint8_t kind) {
  switch (kind) {
    case 0: ShowMessageBox(msg.c_str(), kPromptCaption, 0, 0); break;
    case 1: ShowMessage(msg); break;
    default: break;
  }
}

int TStandForm::ShowMessageBox(const char* text, const char* caption, int32_t flags, uint8_t mode) {
  if (mode == 1) return Application().MessageBox(text, caption, static_cast<UINT>(flags));
  if (mode != 0) return 0;
  TopMostsNormalized topMosts;
  TOwned<TPacMessageBoxForm> box = Owned(NewForm<TPacMessageBoxForm>(nullptr));
  SetWindowPos(box->Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  box->SetMessageText(text);
  box->SetBoxCaption(caption);
  box->SetFlags(flags);
  return box->ShowModal();
}

}  // namespace forms
