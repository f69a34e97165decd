// The caption bar of every window: a gradient picture, the title in bold
// window-colour text, and up to five flat caption buttons at its right end.
// A press anywhere else on the bar moves the window like a system caption.
#pragma once

#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

namespace forms {

// A speed button that paints the bar's picture behind its glyph.
class TSpeedButtonEx : public ui::TSpeedButton {
 public:
  using ui::TSpeedButton::TSpeedButton;
  ui::TImage* FBackImage = nullptr;  // not owned
  // The glyph from the program's numbered bitmap, in the set for the
  // button's scale; loaded again when the scale changes.
  void SetGlyphResource(int id);
  void ChangeScale(int ppi) override;

 protected:
  void Paint() override;

 private:
  void PaintInContrast();
  int glyphResource_ = 0;
};

class TTitlePanel : public ui::TPanel {
 public:
  explicit TTitlePanel(ui::TComponent* owner);

  // Callers hold the panel through a pointer that is null until the root form
  // creates it; they check it, so that a title set before then does nothing.
  void SetTitle(const std::string& title);
  void SetAltTitle(const std::string& title);
  // Shows and enables the caption buttons from the owning form's border icons,
  // and switches the maximise button between maximise and restore.
  void UpdateButtons();

  bool ShowExtraButton() const { return FShowExtraButton; }
  void SetShowExtraButton(bool v) { FShowExtraButton = v; }
  ui::TNotifyEvent OnExtraButtonClick;
  ui::TNotifyEvent OnHelpClick;
  // The bar's picture is drawn again for the new scale.
  void ChangeScale(int ppi) override;
  // Under high contrast the bar is the system's highlight, with its text
  // colour for the title and the buttons' glyphs, like a system caption.
  ui::TColor ShownColor() const override;

  const std::string& Title() const { return FTitle; }
  const std::string& AltTitle() const { return FAltTitle; }

  // The parts, for the root form and for tests.
  TSpeedButtonEx* FhelpButton = nullptr;
  TSpeedButtonEx* FExtraButton = nullptr;
  TSpeedButtonEx* FCloseButton = nullptr;
  TSpeedButtonEx* FMaxButton = nullptr;
  TSpeedButtonEx* FMinButton = nullptr;
  ui::TImage* FBackImage = nullptr;
  ui::TLabel* FTitleLabel = nullptr;
  ui::TLabel* FAltTitleLabel = nullptr;
  ui::TApplicationEvents* FAppEvents = nullptr;

  // The handler of the application-wide hint event: places the help button's
  // hint at the button's bottom-left corner.
  void AppShowHint(std::string& hintStr, bool& canShow, ui::THintInfo& hintInfo);

  // Glyph resource numbers.
  static constexpr int kCloseGlyph = 8001, kMaxGlyph = 8002, kMinGlyph = 8003, kRestoreGlyph = 8004,
                       kExtraGlyph = 8005, kHelpGlyph = 8006;
  // The maximise button's glyph at the last UpdateButtons (or construction).
  int MaxButtonGlyph() const { return maxGlyph_; }

  void CloseButtonClick(ui::TObject* sender);
  void MaxButtonClick(ui::TObject* sender);
  void MinButtonClick(ui::TObject* sender);
  void RestoreButtonClick(ui::TObject* sender);
  void ExtraButtonClick(ui::TObject* sender);
  void HelpButtonClick(ui::TObject* sender);

 protected:
  void WndProc(ui::TMessage& m) override;

 private:
  void OnNcHitTest(ui::TMessage& m);
  void OnSysCommand(ui::TMessage& m);
  void OnParentFontChanged(ui::TMessage& m);
  void PostToParent(UINT msg, WPARAM wParam, LPARAM lParam);
  TSpeedButtonEx* MakeButton(bool enabled, int glyph, void (TTitlePanel::*click)(ui::TObject*));
  void SetMaxGlyph(int glyph);
  void PlaceButtons();
  void LoadBackground();

  bool FShowExtraButton = false;
  std::string FAltTitle;
  std::string FTitle;
  int maxGlyph_ = kRestoreGlyph;
};

// Loads a numbered bitmap resource of the program into glyph through a
// temporary bitmap, from its set for ppi; on failure the glyph keeps its
// picture and the error passes on.
void LoadGlyph(ui::TBitmap& glyph, int id, int ppi = ui::kDesignPixelsPerInch);

}  // namespace forms
