// The standard controls: panel, label, image, shape, speed button (drawn by
// their parent or by themselves with the layer's pipeline), and the system's
// push button and rich edit.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Controls.h"

namespace ui {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* owner);
  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut b);
  TAlignment Alignment = TAlignment::taCenter;  // of the panel's own caption
  // Set by the described forms; has no effect here, because the layer paints
  // every panel off-screen and copies it in one block anyway.
  bool DoubleBuffered = false;

 protected:
  // A screen reader reads what the panel paints (Accessible.h).
  void WndProc(TMessage& m) override;
  void CreateParams(TCreateParams& p) override;
  void Paint() override;
  RECT AlignRect() override;

 private:
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
};

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l);
  // A label that fits its text fits it again in the scaled font.
  void ChangeScale(int ppi) override;
  LONG AccessibleRole() const override;

 protected:
  void Paint() override;
  void FontChanged() override;
  void TextChanged() override;
  // Fits the bounds to the text when AutoSize is on (left and top stay).
  void AdjustBounds();

 private:
  UINT TextFormat() const;
  bool autoSize_ = true;
  bool transparent_ = false;
  bool wordWrap_ = false;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
};

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  // The picture; changes show at the next paint (call Invalidate).
  TBitmap& Picture() { return picture_; }
  // The program's bitmap resource, by number or name, from its set for the
  // image's scale; the image loads it again from the right set when its
  // scale changes.
  void LoadPicture(const std::string& resource);
  bool Stretch = false;
  bool Center = false;
  void ChangeScale(int ppi) override;

 protected:
  void Paint() override;

 private:
  RECT PictureRect();
  void PaintInk();
  TBitmap picture_;
  std::string pictureResource_;
};

class TShape : public TGraphicControl {
 public:
  explicit TShape(TComponent* owner);
  TPen Pen;  // Width as designed; drawn as a line at the shape's scale
  TBrush Brush;

 protected:
  void Paint() override;
};

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* owner);
  TBitmap& Glyph() { return glyph_; }
  bool Flat = false;
  // Read as a push button named by its caption; it acts on a click.
  LONG AccessibleRole() const override;

 protected:
  void Paint() override;
  void WndProc(TMessage& m) override;

 private:
  TBitmap glyph_;
  bool pressed_ = false;
  bool hot_ = false;
};

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  bool Default = false;
  bool Cancel = false;
  TModalResult ModalResult = mrNone;
  void Click() override;

 protected:
  void CreateParams(TCreateParams& p) override;
  void WndProc(TMessage& m) override;
};

// A push button that draws a glyph beside its caption.
class TBitBtn : public TButton {
 public:
  explicit TBitBtn(TComponent* owner);
  TBitmap& Glyph() { return glyph_; }
  // Frames side by side in the glyph: 1 normal, 2 normal and disabled.
  int NumGlyphs = 1;

 protected:
  void CreateParams(TCreateParams& p) override;
  void WndProc(TMessage& m) override;

 private:
  void DrawItem(const DRAWITEMSTRUCT& di);
  TBitmap glyph_;
};

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TRichEdit : public TWinControl {
 public:
  explicit TRichEdit(TComponent* owner);
  bool ReadOnly = false;
  bool WordWrap = true;
  TBorderStyle BorderStyle = TBorderStyle::bsSingle;  // bsNone or bsSingle
  TScrollStyle ScrollBars() const { return scrollBars_; }
  void SetScrollBars(TScrollStyle s);
  std::string ImeName;

  // The text as the window holds it (code page 936, lines joined by CR LF).
  std::string Text();
  // The display lines: word-wrapped at the current width, without a trailing
  // empty line.
  std::vector<std::string> DisplayLines();

 protected:
  void CreateParams(TCreateParams& p) override;

 private:
  TScrollStyle scrollBars_ = TScrollStyle::ssNone;
};

// The design properties of these classes, registered with them by
// RegisterDesignClasses (Design.h).
bool SetPanelProperty(TPanel* c, const std::string& name, const std::string& value);
bool SetLabelProperty(TLabel* c, const std::string& name, const std::string& value);
bool SetImageProperty(TImage* c, const std::string& name, const std::string& value);
bool SetShapeProperty(TShape* c, const std::string& name, const std::string& value);
bool SetSpeedButtonProperty(TSpeedButton* c, const std::string& name, const std::string& value);
bool SetButtonProperty(TButton* c, const std::string& name, const std::string& value);
bool SetBitBtnProperty(TBitBtn* c, const std::string& name, const std::string& value);
bool SetRichEditProperty(TRichEdit* c, const std::string& name, const std::string& value);

}  // namespace ui
