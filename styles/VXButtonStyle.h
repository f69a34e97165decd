// The button style: a non-visual component that takes over the painting of
// one push button. It hooks the button's WindowProc, follows the mouse in a
// small state machine of its own and paints every frame off-screen: a
// gradient face, a one-pixel frame and the centred caption, then one block
// copy. The button keeps its behaviour (focus, keys, clicks).
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Types.h"
#include "styles/ControlStyle.h"
#include "styles/ScaledPicture.h"

namespace styles {

struct TButtonStyleColors {
  ui::TColor BorderColor;  // the frame
  ui::TColor NormalColor;  // base of the disabled caption colour
  ui::TColor HotColor;     // kept; the face images cover the whole face
  ui::TColor DownColor;    // kept; the face images cover the whole face
};

// The colours a style starts with, which the skinning walk passes too.
inline constexpr TButtonStyleColors kDefaultButtonColors{
    0x868888,  // BorderColor: RGB(136, 136, 134)
    0xDCC5C0,  // NormalColor: RGB(192, 197, 220)
    0xC5A29A,  // HotColor:    RGB(154, 162, 197)
    0xC5A29A,  // DownColor:   RGB(154, 162, 197)
};

enum TButtonStyleState : std::uint8_t { bssNormal, bssDown, bssReleased, bssHot };

// How DrawCaption draws the text.
enum TCaptionKind : std::uint8_t { ckNormal = 0, ckDisabled = 1, ckPressed = 2 };

// The darker colour of a disabled caption, made from NormalColor (system
// colours resolved): each component X becomes X - X * 200 / (R + G + B),
// modulo 256.
ui::TColor DisabledCaptionColor(ui::TColor normalColor);

class TButtonStyle : public TControlStyle<ui::TWinControl> {
 public:
  // Hooks control at once. Throws ui::EResNotFound, before hooking, when the
  // program lacks the face bitmaps.
  TButtonStyle(ui::TComponent* owner, ui::TWinControl* control);

  // Each only stores the colour; it shows at the next paint. The hot and down
  // colours are stored and never painted with: the face images cover the
  // whole face in those states.
  void SetBorderColor(ui::TColor c) { FColors.BorderColor = c; }
  void SetNormalColor(ui::TColor c) { FColors.NormalColor = c; }
  void SetHotColor(ui::TColor c) { FColors.HotColor = c; }
  void SetDownColor(ui::TColor c) { FColors.DownColor = c; }
  const TButtonStyleColors& Colors() const { return FColors; }
  ui::TColor BorderColor() const { return FColors.BorderColor; }
  ui::TColor NormalColor() const { return FColors.NormalColor; }
  ui::TColor HotColor() const { return FColors.HotColor; }
  ui::TColor DownColor() const { return FColors.DownColor; }

  TButtonStyleState State() const { return FState; }

  virtual void DrawCaption(ui::TCanvas& canvas, const std::string& text, const RECT& rect, TCaptionKind kind);
  // Paints the whole button for the current state.
  virtual void DrawButton(ui::TCanvas& canvas);
  void DrawFace(ui::TCanvas& canvas, const RECT& rect, bool normal);

 private:
  void ControlWindowProc(ui::TMessage& m);
  void ForwardAndRepaint(ui::TMessage& m);
  void OnPaint(ui::TMessage& m);
  void OnMouseMove(ui::TMessage& m);
  void OnMouseEnter(ui::TMessage& m);
  void OnMouseLeave(ui::TMessage& m);
  void OnLButtonDown(ui::TMessage& m);
  void OnLButtonUp(ui::TMessage& m);
  void BecomeHot();

  TButtonStyleState FState = bssNormal;
  TButtonStyleColors FColors = kDefaultButtonColors;
  TScaledPicture FFaceImage;
  TScaledPicture FHotFaceImage;
};

// Attaches a new style to a push button; the button's owner owns the style.
TButtonStyle* ApplyButtonStyle(ui::TWinControl* control, const TButtonStyleColors& colors);

}  // namespace styles
