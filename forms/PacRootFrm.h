// The root class of every window: the whole window but a thin frame of one
// colour is client area, and a TTitlePanel docked at its top is the caption.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Forms.h"
#include "forms/VXTitlePanel.h"

namespace forms {

class TLicenseRootForm : public ui::TForm {
 public:
  explicit TLicenseRootForm(ui::TComponent* owner);
  ~TLicenseRootForm() override;

  void Create() override;

  // The walk that gives a form's controls the program's look; see the .cpp.
  virtual void SkinComponents(ui::TComponent* component);
  void FormShow(ui::TObject* sender);

  TTitlePanel* TitlePanel() const { return FTitlePanel; }
  int FrameWidth() const { return FFrameWidth; }
  const std::vector<ui::TComponent*>& SkinnedComponents() const { return *FSkinnedComponents; }

  // The frame painting of WM_NCPAINT, on any DC laid out like the window's
  // (tests read the pixels back from a bitmap).
  void PaintFrame(HDC dc);

  // Frame colours: low colour (fewer than 16 bits per pixel) and normal.
  static constexpr COLORREF kLowColorFrame = RGB(0, 0, 150);
  static constexpr COLORREF kFrameColor = RGB(79, 87, 138);

 protected:
  void LoadDesigns() override;
  void PublishMethods(ui::TMethodTable& t) override;
  void WndProc(ui::TMessage& m) override;

 private:
  void OnSetText(ui::TMessage& m);
  void OnSetCursor(ui::TMessage& m);
  void OnWindowPosChanged(ui::TMessage& m);
  void OnNcCalcSize(ui::TMessage& m);
  void OnNcHitTest(ui::TMessage& m);
  void OnNcPaint(ui::TMessage& m);
  void OnNcActivate(ui::TMessage& m);
  void OnNcLButtonDown(ui::TMessage& m);
  void OnSysCommand(ui::TMessage& m);
  void RepaintFrameAndPanel();

  int FFrameWidth = 1;
  bool FLowColor = false;
  TTitlePanel* FTitlePanel = nullptr;
  std::unique_ptr<std::vector<ui::TComponent*>> FSkinnedComponents;
};

// Bits per pixel of the current display mode.
int GetColorDepth();
// Replaces the display reading (tests run on displays of one depth); an empty
// function restores it.
void SetColorDepthReader(std::function<int()> reader);

}  // namespace forms
