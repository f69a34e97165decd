// The framework's own message box: the system message box's flags and result
// numbers in the framework's look. It sizes itself to its text on show: the
// widest line and the line count decide the size, from 320 x 170 up, and a
// text of more than 20 lines scrolls.
//
// Use: NewForm<TPacMessageBoxForm>(nullptr), SetMessageText, SetBoxCaption,
// SetFlags, ShowModal, Free (Owned holds it so).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "forms/PacRootFrm.h"

namespace forms {

class TPacMessageBoxForm : public TLicenseRootForm {
 public:
  explicit TPacMessageBoxForm(ui::TComponent* owner);

  void SetMessageText(const char* text);
  // The caption goes into the title panel's second title; the first shows a
  // blank. The window text is the caption.
  void SetBoxCaption(const char* caption);
  // A reader meets the box as a dialog.
  LONG AccessibleRole() const override;
  // Button set (bits 0-3) and kind picture (bits 4-7); the default button
  // (bits 8-11) is read when the box is laid out on show.
  void SetFlags(int32_t flags);

  void FormCreate(ui::TObject* sender);
  void FormShow(ui::TObject* sender);
  void FormCloseQuery(ui::TObject* sender, bool& canClose);

  // Escape presses the first visible cancel button of btnCancel, btnNo.
  bool DialogKey(WPARAM key) override;

  // The steps of the layout on show, in their order. The lengths of the
  // layout (the smallest size, margins and gaps) are design pixels, scaled
  // to the box's scale.
  void ArrangeLayout();
  void FitWidth();
  void FitHeight();
  void PlaceIconPair();
  void PlaceButtons();
  // Sum of the widths and number of the visible buttons.
  std::pair<int, int> VisibleButtonsWidth() const;
  void FocusDefaultButton(int index);

  void ShowButtonSet(const std::string& digit);
  void SetIconKind(const std::string& digit);
  // The kind picture's resource name at the last SetIconKind.
  const std::string& IconResource() const { return iconResource_; }

  ui::TRichEdit* redtMessage = nullptr;
  ui::TPanel* pnlDisplayTop = nullptr;
  ui::TPanel* pnlDisplayRight = nullptr;
  ui::TPanel* pnlDisplayLeft = nullptr;
  ui::TPanel* pnlDisplayBottom = nullptr;
  ui::TPanel* PanelTitle = nullptr;
  ui::TImage* ImageLogo = nullptr;
  ui::TLabel* LabelCaption = nullptr;
  ui::TShape* Shape1 = nullptr;
  ui::TPanel* panButton = nullptr;
  ui::TShape* Shape3 = nullptr;
  ui::TBitBtn* btnCancel = nullptr;
  ui::TBitBtn* btnOK = nullptr;
  ui::TBitBtn* btnRetry = nullptr;
  ui::TBitBtn* btnIgnore = nullptr;
  ui::TBitBtn* btnContinue = nullptr;
  ui::TBitBtn* btnAbort = nullptr;
  ui::TBitBtn* btnYes = nullptr;
  ui::TBitBtn* btnNo = nullptr;
  ui::TBitBtn* btnClose = nullptr;
  ui::TPanel* pnlIcon = nullptr;
  ui::TImage* imgIcon = nullptr;
  ui::TPanel* pnlDisplayInfo = nullptr;
  ui::TImage* imgHintInfo = nullptr;
  ui::TImage* imgLine = nullptr;

  int FMinWidth = 0;
  int FMinHeight = 0;
  int FMaxLines = 0;
  std::string FFlagsHex;

  // A box already laid out lays itself out again, from its design, at the
  // new scale, with the kind picture of that scale; the focus stays.
  void ChangeScale(int ppi) override;

 protected:
  void LoadDesigns() override;
  void PublishMethods(ui::TMethodTable& t) override;

 private:
  void FitToMessage();
  std::string iconResource_;
  bool arranged_ = false;
};

// Loads the program's bitmap resource `name` into target through a temporary
// bitmap, from its set for ppi; when it cannot be loaded, target keeps its
// picture and the error passes on.
void LoadBitmapResource(ui::TBitmap& target, const std::string& name, int ppi = ui::kDesignPixelsPerInch);

}  // namespace forms
