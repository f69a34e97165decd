// Basic types of the component layer: colours, the message record, the
// component-layer messages and the small enumerations of controls and forms.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace ui {

// 0x00BBGGRR for a plain colour (red in the low byte), or 0xFF0000xx for the
// system colour with index xx.
using TColor = std::uint32_t;

constexpr TColor SystemColor(int index) { return 0xFF000000u | static_cast<TColor>(index); }

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clWindow = SystemColor(COLOR_WINDOW);
constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
constexpr TColor clBtnHighlight = SystemColor(COLOR_BTNHIGHLIGHT);
constexpr TColor clBtnShadow = SystemColor(COLOR_BTNSHADOW);
constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
constexpr TColor clGrayText = SystemColor(COLOR_GRAYTEXT);
constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
constexpr TColor clHighlight = SystemColor(COLOR_HIGHLIGHT);
constexpr TColor clHighlightText = SystemColor(COLOR_HIGHLIGHTTEXT);

// A system colour code resolved to its current RGB value; a plain colour as is.
COLORREF ColorToRGB(TColor color);

// One window message as it travels through a control's WindowProc.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// A control's replaceable message handler.
using TWndMethod = std::function<void(TMessage&)>;

// Messages of the component layer (numbers as the platform this layer stands
// in for has them, so handlers written against them keep their meaning).
constexpr UINT CM_BASE = 0xB000;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;            // 0xB005: wParam key, lParam 1 -> sent to the focused control
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;   // 0xB009
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;    // 0xB008: wParam != 0 -> lParam is a TFont*
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;         // 0xB00E
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 11;      // 0xB00B
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 12;      // 0xB00C
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;         // 0xB012
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;          // 0xB013
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;          // 0xB014
constexpr UINT CM_RELEASE = CM_BASE + 33;             // 0xB021: posted; the form frees itself
constexpr UINT CN_BASE = 0xBC00;                      // notifications reflected to the child
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;     // 0xBD11
constexpr UINT CN_DRAWITEM = CN_BASE + WM_DRAWITEM;   // 0xBC2B
constexpr UINT CN_NOTIFY = CN_BASE + WM_NOTIFY;       // 0xBC4E

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TAnchorKind : unsigned { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = unsigned;  // a set of TAnchorKind bits

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;  // a set of TBorderIcon bits

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

enum class TPosition { poDesigned, poScreenCenter };

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

// Results of a modal form; the numbers of the system message box.
using TModalResult = int;
constexpr TModalResult mrNone = 0, mrOk = IDOK, mrCancel = IDCANCEL, mrAbort = IDABORT,
                       mrRetry = IDRETRY, mrIgnore = IDIGNORE, mrYes = IDYES, mrNo = IDNO;

// An error of the component layer; the text is code page 936.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A resource (bitmap, design) that the program's module does not hold.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

// The signed client coordinates packed into a mouse message's lParam.
inline int LParamX(LPARAM l) { return static_cast<short>(LOWORD(l)); }
inline int LParamY(LPARAM l) { return static_cast<short>(HIWORD(l)); }

inline int RectWidth(const RECT& r) { return r.right - r.left; }
inline int RectHeight(const RECT& r) { return r.bottom - r.top; }

}  // namespace ui
