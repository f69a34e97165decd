/*
 * Shows a message box whose buttons, icon and size follow from a flags number and the text.
 * LoadDesigns builds the controls from a table and binds them to the fields. SetFlags writes the
 * flags as eight hex digits and picks the buttons and the icon from the last two; showing the form
 * lays everything out and focuses the button that the third digit from the end selects. The layout
 * measures the text and the visible buttons, so both have to be set before the form is shown. A
 * change of scale repeats the layout but not the focusing.
 */
#include "forms/PacMessageBoxFrm.h"

#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/ui/StdCtrls.h"

namespace forms {

using namespace ui;

namespace {

// One push button of the bar: its place in the design, caption and result.
TDesignComponent BoxButton(const char* name, int left, const char* caption, const char* result,
                           std::vector<TDesignProperty> more = {}) {
  // Hidden at first, since ShowButtonSet decides which buttons appear. The left position holds
  // only until PlaceButtons moves the visible ones.
  std::vector<TDesignProperty> props = {
      {"Left", std::to_string(left)}, {"Top", "2"}, {"Width", "68"}, {"Height", "22"},
      {"Anchors", "[akTop,akRight]"}, {"Caption", caption}, {"ModalResult", result}, {"Visible", "False"},
  };
  props.insert(props.end(), more.begin(), more.end());
  return {"TBitBtn", name, "panButton", props};
}

// Buttons in the order of the bar, left to right, which is their tab order.
const TFormDesign kBoxDesign = {
    {
        {"Left", "200"},
        {"Top", "200"},
        {"BorderStyle", "bsDialog"},
        {"BorderIcons", "[]"},
        {"Caption", "PacMessageBoxForm"},
        {"ClientWidth", "703"},
        {"ClientHeight", "225"},
        {"Color", "clBtnFace"},
        {"Font.Charset", "GB2312_CHARSET"},
        {"Font.Color", "clWindowText"},
        {"Font.Height", "-12"},
        {"Font.Name", kSongTi},
        {"Position", "poScreenCenter"},
        {"OnCreate", "FormCreate"},
        {"OnShow", "FormShow"},
        {"OnCloseQuery", "FormCloseQuery"},
    },
    {
        {"TPanel", "pnlDisplayTop", "", {{"Left", "0"}, {"Top", "0"}, {"Width", "703"}, {"Height", "10"},
          {"Align", "alTop"}, {"BevelOuter", "bvNone"}, {"Color", "clWindow"}}},
        {"TPanel", "pnlDisplayRight", "", {{"Left", "683"}, {"Top", "50"}, {"Width", "20"}, {"Height", "116"},
          {"Align", "alRight"}, {"BevelOuter", "bvNone"}, {"Color", "clWindow"}}},
        {"TPanel", "pnlDisplayLeft", "", {{"Left", "0"}, {"Top", "50"}, {"Width", "20"}, {"Height", "116"},
          {"Align", "alLeft"}, {"BevelOuter", "bvNone"}, {"Color", "clWindow"}}},
        {"TPanel", "pnlDisplayBottom", "", {{"Left", "0"}, {"Top", "166"}, {"Width", "703"}, {"Height", "22"},
          {"Align", "alBottom"}, {"BevelOuter", "bvNone"}, {"Color", "clWindow"}}},
        {"TPanel", "PanelTitle", "", {{"Left", "0"}, {"Top", "48"}, {"Width", "703"}, {"Height", "2"},
          {"Align", "alTop"}, {"BevelOuter", "bvNone"}, {"Color", "clWhite"}, {"Visible", "False"}}},
        {"TImage", "ImageLogo", "PanelTitle", {{"Left", "0"}, {"Top", "0"}, {"Width", "70"}, {"Height", "2"},
          {"Align", "alLeft"}}},
        {"TLabel", "LabelCaption", "PanelTitle", {{"Left", "80"}, {"Top", "0"}, {"Width", "80"}, {"Height", "16"},
          {"Caption", "\xB6\xD4\xBB\xB0\xBF\xF2\xB1\xEA\xCC\xE2"},  // 对话框标题
          {"Font.Height", "-16"}, {"Font.Style", "[fsBold]"}, {"ParentFont", "False"}}},
        {"TShape", "Shape1", "PanelTitle", {{"Left", "0"}, {"Top", "0"}, {"Width", "703"}, {"Height", "2"},
          {"Align", "alBottom"}, {"Brush.Color", "clBlack"}}},
        {"TPanel", "panButton", "", {{"Left", "0"}, {"Top", "188"}, {"Width", "703"}, {"Height", "37"},
          {"Align", "alBottom"}, {"BevelOuter", "bvNone"}, {"Color", "clWindow"}}},
        {"TShape", "Shape3", "panButton", {{"Left", "0"}, {"Top", "0"}, {"Width", "703"}, {"Height", "0"},
          {"Align", "alTop"}, {"Brush.Color", "clBlack"}, {"Visible", "False"}}},
        BoxButton("btnYes", 9, "\xCA\xC7", "6", {{"Default", "True"}}),    // 是
        BoxButton("btnNo", 86, "\xB7\xF1", "7", {{"Cancel", "True"}}),     // 否
        BoxButton("btnAbort", 163, "\xD6\xD5\xD6\xB9", "3"),               // 终止
        BoxButton("btnRetry", 240, "\xD6\xD8\xCA\xD4", "4"),               // 重试
        BoxButton("btnIgnore", 318, "\xBA\xF6\xC2\xD4", "5"),              // 忽略
        BoxButton("btnContinue", 395, "\xBC\xCC\xD0\xF8", "0"),            // 继续
        BoxButton("btnOK", 472, "\xC8\xB7\xB6\xA8", "1", {{"Default", "True"}}),   // 确定
        BoxButton("btnCancel", 549, "\xC8\xA1\xCF\xFB", "2", {{"Cancel", "True"}}),  // 取消
        BoxButton("btnClose", 627, "\xB9\xD8\xB1\xD5", "0"),               // 关闭
        {"TPanel", "pnlDisplayInfo", "", {{"Left", "20"}, {"Top", "50"}, {"Width", "663"}, {"Height", "116"},
          {"Align", "alClient"}, {"BevelOuter", "bvNone"}, {"Color", "clWindow"}}},
        {"TRichEdit", "redtMessage", "pnlDisplayInfo", {{"Left", "0"}, {"Top", "0"}, {"Width", "663"}, {"Height", "116"},
          {"Align", "alClient"}, {"BorderStyle", "bsNone"}, {"ReadOnly", "True"}, {"WordWrap", "True"},
          {"Enabled", "False"}, {"Color", "clWindow"}}},
        {"TPanel", "pnlIcon", "", {{"Left", "0"}, {"Top", "10"}, {"Width", "703"}, {"Height", "38"},
          {"Align", "alTop"}, {"BevelOuter", "bvNone"}, {"Color", "clWindow"}}},
        {"TImage", "imgIcon", "pnlIcon", {{"Left", "192"}, {"Top", "0"}, {"Width", "28"}, {"Height", "28"},
          {"Stretch", "True"}}},
        {"TImage", "imgHintInfo", "pnlIcon", {{"Left", "223"}, {"Top", "5"}, {"Width", "75"}, {"Height", "16"},
          {"Picture", "DLG_HINTINFO"}}},
        {"TImage", "imgLine", "pnlIcon", {{"Left", "0"}, {"Top", "29"}, {"Width", "703"}, {"Height", "9"},
          {"Align", "alBottom"}, {"Stretch", "True"}, {"Picture", "DLG_LINE"}}},
    },
};

// Throws while the form loads when a control is missing or of another class, so a binding that
// succeeds is never null and the other methods use the fields unchecked.
template <class T>
T* Find(TComponent* owner, const char* name) {
  auto* c = dynamic_cast<T*>(owner->FindComponent(name));
  if (!c) throw Exception(std::string("the message box's design has no ") + name);
  return c;
}

// A digit of FFlagsHex read as a decimal number, as the box's flags are read.
int DecimalDigit(const std::string& digit) {
  // strtol stops at the first character that is no decimal digit: "3" gives 3, while the hex
  // digits "A" to "F" leave a rest and throw.
  char* end = nullptr;
  long value = std::strtol(digit.c_str(), &end, 10);
  if (digit.empty() || *end) throw Exception("'" + digit + "' is not a valid integer value");
  return static_cast<int>(value);
}

}  // namespace

// The target is touched only after the load, so an exception from loading leaves its old picture
// in place.
void LoadBitmapResource(TBitmap& target, const std::string& name, int ppi) {
  TBitmap temporary;
  temporary.LoadFromResourceName(MainInstance(), name, ppi);
  target.Assign(temporary);
}

TPacMessageBoxForm::TPacMessageBoxForm(TComponent* owner) : TLicenseRootForm(owner) {}

void TPacMessageBoxForm::LoadDesigns() {
  TLicenseRootForm::LoadDesigns();
  // Creates the components that the lookups below find by name, so it has to come before them.
  LoadDesign(kBoxDesign);
  redtMessage = Find<TRichEdit>(this, "redtMessage");
  pnlDisplayTop = Find<TPanel>(this, "pnlDisplayTop");
  pnlDisplayRight = Find<TPanel>(this, "pnlDisplayRight");
  pnlDisplayLeft = Find<TPanel>(this, "pnlDisplayLeft");
  pnlDisplayBottom = Find<TPanel>(this, "pnlDisplayBottom");
  PanelTitle = Find<TPanel>(this, "PanelTitle");
  ImageLogo = Find<TImage>(this, "ImageLogo");
  LabelCaption = Find<TLabel>(this, "LabelCaption");
  Shape1 = Find<TShape>(this, "Shape1");
  panButton = Find<TPanel>(this, "panButton");
  Shape3 = Find<TShape>(this, "Shape3");
  btnCancel = Find<TBitBtn>(this, "btnCancel");
  btnOK = Find<TBitBtn>(this, "btnOK");
  btnRetry = Find<TBitBtn>(this, "btnRetry");
  btnIgnore = Find<TBitBtn>(this, "btnIgnore");
  btnContinue = Find<TBitBtn>(this, "btnContinue");
  btnAbort = Find<TBitBtn>(this, "btnAbort");
  btnYes = Find<TBitBtn>(this, "btnYes");
  btnNo = Find<TBitBtn>(this, "btnNo");
  btnClose = Find<TBitBtn>(this, "btnClose");
  pnlIcon = Find<TPanel>(this, "pnlIcon");
  imgIcon = Find<TImage>(this, "imgIcon");
  pnlDisplayInfo = Find<TPanel>(this, "pnlDisplayInfo");
  imgHintInfo = Find<TImage>(this, "imgHintInfo");
  imgLine = Find<TImage>(this, "imgLine");
  // This button's modal result is 0, which does not end a modal form, so the click closes it
  // explicitly.
  btnClose->OnClick = [this](TObject*) { Close(); };
}

void TPacMessageBoxForm::PublishMethods(TMethodTable& t) {
  TLicenseRootForm::PublishMethods(t);
  // These names are the ones the design gives for OnCreate, OnShow and OnCloseQuery; a change on
  // one side needs the same change on the other.
  t.Notify["FormCreate"] = [this](TObject* s) { FormCreate(s); };
  t.Notify["FormShow"] = [this](TObject* s) { FormShow(s); };
  t.CloseQuery["FormCloseQuery"] = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
}

void TPacMessageBoxForm::FormCreate(TObject*) {
  // The two sizes are unscaled pixels and go through ScaleValue wherever they are used.
  FMinWidth = 320;
  FMinHeight = 170;
  FMaxLines = 20;
  // Eight digits from the start, because showing and closing the form take digits by position even
  // when SetFlags was never called.
  FFlagsHex = "00000000";
}

void TPacMessageBoxForm::FormShow(TObject* sender) {
  TLicenseRootForm::FormShow(sender);
  ArrangeLayout();
}

// A null pointer counts as empty text.
void TPacMessageBoxForm::SetMessageText(const char* text) { redtMessage->SetCaption(text ? text : ""); }

// The window text is the caption too, so that a screen reader, Alt+Tab and
// the taskbar name the box; the bar still shows it in its second title only.
void TPacMessageBoxForm::SetBoxCaption(const char* caption) {
  SetCaption(caption ? caption : "");
  TitlePanel()->SetTitle(" ");
  TitlePanel()->SetAltTitle(caption ? caption : "");
}

LONG TPacMessageBoxForm::AccessibleRole() const { return ROLE_SYSTEM_DIALOG; }

// Flags of 0x124 become "00000124": the 4 shows Yes and No, the 2 picks the question icon, and the
// 1 gives the focus to the second visible button, No, once the form is shown.
void TPacMessageBoxForm::SetFlags(int32_t flags) {
  char hex[9];
  // A 32-bit value never needs more than eight hex digits, so with the terminator it fills the
  // buffer exactly.
  std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(static_cast<uint32_t>(flags)));
  FFlagsHex = hex;
  ShowButtonSet(FFlagsHex.substr(7, 1));
  SetIconKind(FFlagsHex.substr(6, 1));
}

// Every button is hidden first, so a second call leaves nothing of the earlier set behind. A digit
// outside 0 to 5 shows no button.
void TPacMessageBoxForm::ShowButtonSet(const std::string& digit) {
  for (TBitBtn* b : {btnYes, btnNo, btnAbort, btnRetry, btnIgnore, btnContinue, btnOK, btnCancel, btnClose})
    b->SetVisible(false);
  std::vector<TBitBtn*> shown;
  if (digit == "0") shown = {btnOK};
  else if (digit == "1") shown = {btnOK, btnCancel};
  else if (digit == "2") shown = {btnAbort, btnRetry, btnIgnore};
  else if (digit == "3") shown = {btnYes, btnNo, btnCancel};
  else if (digit == "4") shown = {btnYes, btnNo};
  else if (digit == "5") shown = {btnRetry, btnCancel};
  for (TBitBtn* b : shown) b->SetVisible(true);
}

void TPacMessageBoxForm::SetIconKind(const std::string& digit) {
  std::string name = "DLG_ICONINFORMATION";
  switch (DecimalDigit(digit)) {
    case 1: name = "DLG_ICONERROR"; break;
    case 2: name = "DLG_ICONQUESTION"; break;
    case 3: name = "DLG_ICONWARNING"; break;
    default: break;  // 4 (information), 8 (user icon) and the rest
  }
  LoadBitmapResource(imgIcon->Picture(), name, PixelsPerInch());
  // Kept for ChangeScale, which loads the same picture again from another resource set.
  iconResource_ = name;
  imgIcon->Invalidate();
}

// Focusing stays out of FitToMessage because ChangeScale runs that too: a new scale must not take
// the focus away from the button the user has reached.
void TPacMessageBoxForm::ArrangeLayout() {
  FitToMessage();
  FocusDefaultButton(DecimalDigit(FFlagsHex.substr(5, 1)));
}

// The width comes first: FitHeight counts the wrapped lines at that width, and both placing steps
// centre within it.
void TPacMessageBoxForm::FitToMessage() {
  FitWidth();
  FitHeight();
  PlaceIconPair();
  PlaceButtons();
  arranged_ = true;
}

void TPacMessageBoxForm::ChangeScale(int ppi) {
  // Compared before the base class rescales the form, while PixelsPerInch still gives the old
  // value.
  const bool otherSet = ResourceSetFor(ppi) != ResourceSetFor(PixelsPerInch());
  TLicenseRootForm::ChangeScale(ppi);
  if (otherSet && !iconResource_.empty()) {
    LoadBitmapResource(imgIcon->Picture(), iconResource_, ppi);
    imgIcon->Invalidate();
  }
  // Before the first show the text and the buttons may not be set yet; FormShow does the layout
  // then.
  if (arranged_) FitToMessage();
}

// A narrow text is centred by widening both side panels equally. Unscaled, with sides of 20 each
// and a text of 100, 160 is needed and 320 is the minimum, so each side grows by (320 - 100 - 40 -
// 20) / 2 = 80. A second run with the same text then needs exactly 320 and widens nothing.
void TPacMessageBoxForm::FitWidth() {
  const int side = pnlDisplayLeft->Width() + pnlDisplayRight->Width();
  int textW = 0;
  for (const std::string& line : redtMessage->DisplayLines()) textW = std::max(textW, Canvas().TextWidth(line));
  const int minWidth = ScaleValue(FMinWidth);
  const int need = side + textW + ScaleValue(20);
  if (need < minWidth) {
    const int extra = (minWidth - textW - side - ScaleValue(20)) / 2;
    pnlDisplayLeft->SetWidth(pnlDisplayLeft->Width() + extra);
    pnlDisplayRight->SetWidth(pnlDisplayRight->Width() + extra);
  }
  SetWidth(std::max(minWidth, need));
}

void TPacMessageBoxForm::FitHeight() {
  const int fixed =
      pnlDisplayTop->Height() + pnlDisplayBottom->Height() + panButton->Height() + pnlIcon->Height() + ScaleValue(22);
  // Each line is taken to be as high as one full-width character plus 5 scaled pixels.
  const int lineH = Canvas().TextHeight("\xB8\xDF") + ScaleValue(5);  // 高
  const int lines = static_cast<int>(redtMessage->DisplayLines().size());
  int textH = lines * lineH;
  // The box stops growing at FMaxLines: 25 lines get the height of 20 and a scroll bar. The design
  // disables the edit, and a disabled control could not be scrolled by the user, so it is enabled
  // here.
  if (lines > FMaxLines) {
    textH = FMaxLines * lineH;
    redtMessage->SetScrollBars(TScrollStyle::ssVertical);
    redtMessage->SetEnabled(true);
  }
  SetHeight(std::max(fixed + textH, ScaleValue(FMinHeight)));
}

// Centres icon, gap and hint picture as one group. With a form of 320, an icon of 28, a hint of 75
// and a gap of 15, the right edge is (75 + 320 + 28 + 15) / 2 = 219. The hint then starts at 144
// and the icon at 101, which leaves 101 on both sides.
void TPacMessageBoxForm::PlaceIconPair() {
  const int gap = ScaleValue(15);
  const int right = (imgHintInfo->Width() + Width() + imgIcon->Width() + gap) / 2;
  imgHintInfo->SetLeft(right - imgHintInfo->Width());
  imgIcon->SetLeft(imgHintInfo->Left() - imgIcon->Width() - gap);
}

// The gaps are not in the sum; the count lets PlaceButtons add them, one fewer than there are
// buttons.
std::pair<int, int> TPacMessageBoxForm::VisibleButtonsWidth() const {
  int total = 0, count = 0;
  for (TBitBtn* b : {btnYes, btnNo, btnAbort, btnRetry, btnIgnore, btnContinue, btnOK, btnCancel, btnClose})
    if (b->Visible()) total += b->Width(), ++count;
  return {total, count};
}

// Fills the bar from the right, so the list runs against the order on screen. Two buttons of 68 in
// a form of 320 with a gap of 10 start from (320 + 136 + 10) / 2 = 233 and land at 165 and 87,
// with 87 free on either side.
void TPacMessageBoxForm::PlaceButtons() {
  const auto [total, count] = VisibleButtonsWidth();
  const int gap = ScaleValue(10);
  int right = (Width() + total + (count - 1) * gap) / 2;
  for (TBitBtn* b : {btnClose, btnCancel, btnOK, btnContinue, btnIgnore, btnRetry, btnAbort, btnNo, btnYes}) {
    if (!b->Visible()) continue;
    right -= b->Width();
    b->SetLeft(right);
    right -= gap;
  }
}

// The index counts visible buttons only, from 0 at the left: with Yes, No and Cancel shown, 2 is
// Cancel. An index past the last one leaves the focus where it is.
void TPacMessageBoxForm::FocusDefaultButton(int index) {
  int count = 0;
  for (TBitBtn* b : {btnYes, btnNo, btnAbort, btnRetry, btnIgnore, btnContinue, btnOK, btnCancel, btnClose}) {
    if (!b->Visible()) continue;
    if (count++ == index) {
      b->SetFocus();
      return;
    }
  }
}

// Refuses a cancel result when no Cancel button offers it, so a box with Yes and No has to be
// answered. Digit 0 is exempt: with OK alone there is nothing to choose, and the box may be
// dismissed.
void TPacMessageBoxForm::FormCloseQuery(TObject*, bool& canClose) {
  if (ModalResult() == mrCancel && !btnCancel->Visible() && FFlagsHex.substr(7, 1) != "0") canClose = false;
}

// Escape presses Cancel, or No when Cancel cannot be pressed. The order matters for Yes, No and
// Cancel together, where the design marks both No and Cancel as cancel buttons.
bool TPacMessageBoxForm::DialogKey(WPARAM key) {
  if (key != VK_ESCAPE) return TLicenseRootForm::DialogKey(key);
  for (TBitBtn* b : {btnCancel, btnNo}) {
    if (b->Visible() && b->Enabled()) {
      b->Click();
      return true;
    }
  }
  // With neither button to press, Escape is reported as not handled.
  return false;
}

}  // namespace forms
