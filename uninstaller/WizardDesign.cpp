/*
 * Describes the wizard's single page as data and builds no window itself. Two helpers turn a
 * position, a caption and a few extra properties into component entries, and WizardDesign() places
 * these among literal entries for panels, images and shapes. Values are kept as text, and each
 * entry names its parent, which stands earlier in the list. Control names and classes must agree
 * with what TUnistalltForm::LoadDesigns looks up, since Find throws on a missing name or another
 * type; handler names must match those registered in PublishMethods.
 */
#include "uninstaller/WizardDesign.h"

#include <string>
#include <vector>

#include "platform/ui/Graphics.h"

namespace uninstaller {

using namespace ui;

namespace {

// The red byte is the lowest: 232 + 232 * 256 + 255 * 65536 = 16771304. PanelSet5, Panel4 and
// PanelPros share it, so the nested panels blend into one page.
const char kPage[] = "16771304";  // RGB(232, 232, 255)

// A label of the page: exempt from the skinning walk (Tag -1), so it keeps
// exactly the font, size and look given here.
TDesignComponent PageLabel(const char* name, const char* parent, int left, int top, int width, const char* caption,
                           std::vector<TDesignProperty> more = {}) {
  // Font height -12 means characters 12 pixels high, 9 points at 96 pixels per inch (12 * 72 /
  // 96). With AutoSize off the label keeps its 13 pixels, room for one line, so a caption that
  // wraps loses its second line.
  std::vector<TDesignProperty> props = {
      {"Tag", "-1"}, {"Left", std::to_string(left)}, {"Top", std::to_string(top)},
      {"Width", std::to_string(width)}, {"Height", "13"}, {"AutoSize", "False"}, {"Transparent", "True"},
      {"WordWrap", "True"}, {"ParentFont", "False"}, {"Font.Name", kSongTi},
      {"Font.Height", "-12"}, {"Font.Color", "clWindowText"}, {"Caption", caption},
  };
  // The extras go after the defaults and replace nothing: LabelState2 ends up with Font.Color
  // twice, clWindowText and then clRed, and relies on the later entry winning.
  props.insert(props.end(), more.begin(), more.end());
  return {"TLabel", name, parent, props};
}

TDesignComponent WizardButton(const char* name, int left, const char* caption, const char* onClick,
                              std::vector<TDesignProperty> more = {}) {
  // The right edges come from left plus 66: BtnNext ends at 388, and BtnCancel at 477, 22 pixels
  // short of the 499 wide bar. NumGlyphs 2 says the bitmap holds two pictures side by side, the
  // second for the disabled state a run puts the buttons in.
  std::vector<TDesignProperty> props = {
      {"Left", std::to_string(left)}, {"Top", "11"}, {"Width", "66"}, {"Height", "19"},
      {"Anchors", "[akRight,akBottom]"}, {"Caption", caption}, {"ParentFont", "False"},
      {"Font.Name", kSongTi}, {"Font.Height", "-12"}, {"Glyph", "WIZARD_BUTTONGLYPH"},
      {"NumGlyphs", "2"}, {"OnClick", onClick},
  };
  props.insert(props.end(), more.begin(), more.end());
  // The parent is fixed, so a button's entry belongs after that of panButton.
  return {"TBitBtn", name, "panButton", props};
}

}  // namespace

const TFormDesign& WizardDesign() {
  // Built once, at the first call. Heights add up: 22 + 290 + 39 = 351, and inside PanelSet5 68 +
  // 222 = 290; change one and its neighbours must follow. Captions are code page 936 bytes, two to
  // a Chinese character.
  static const TFormDesign design = {
    {
        {"Left", "348"},
        {"Top", "157"},
        {"BorderStyle", "bsDialog"},
        {"BorderIcons", "[]"},
        {"Caption", "UnistalltForm"},
        {"ClientWidth", "499"},
        {"ClientHeight", "351"},
        {"Color", "clBtnFace"},
        {"Position", "poDesigned"},
        {"OnCreate", "FormCreate"},
        {"OnClose", "FormClose"},
        {"OnCloseQuery", "FormCloseQuery"},
    },
    {
        {"TPanel", "Panel5", "", {{"Left", "0"}, {"Top", "0"}, {"Width", "499"}, {"Height", "22"}, {"Align", "alTop"},
          {"BevelOuter", "bvNone"}, {"Color", "clCream"}, {"Visible", "False"}}},
        {"TPanel", "PanelSet5", "", {{"Left", "0"}, {"Top", "22"}, {"Width", "499"}, {"Height", "290"},
          {"Align", "alClient"}, {"BevelOuter", "bvNone"}, {"Color", kPage}}},
        {"TImage", "ImageClient4", "PanelSet5", {{"Left", "0"}, {"Top", "68"}, {"Width", "499"}, {"Height", "222"},
          {"Align", "alClient"}, {"Stretch", "True"}, {"Picture", "WIZARD_BODY"}}},
        // 单击“卸载”开始卸载。
        PageLabel("Label10", "PanelSet5", 32, 93, 377,
                  "\xB5\xA5\xBB\xF7\xA1\xB0\xD0\xB6\xD4\xD8\xA1\xB1\xBF\xAA\xCA\xBC\xD0\xB6\xD4\xD8\xA1\xA3",
                  {{"Font.Charset", "GB2312_CHARSET"}}),
        // 单击“取消”退出向导。
        PageLabel("Label12", "PanelSet5", 32, 133, 377,
                  "\xB5\xA5\xBB\xF7\xA1\xB0\xC8\xA1\xCF\xFB\xA1\xB1\xCD\xCB\xB3\xF6\xCF\xF2\xB5\xBC\xA1\xA3",
                  {{"Font.Charset", "GB2312_CHARSET"}}),
        PageLabel("LabelState2", "PanelSet5", 33, 237, 377, "",
                  {{"Font.Charset", "GB2312_CHARSET"}, {"Font.Color", "clRed"}, {"Visible", "False"}}),
        {"TPanel", "Panel4", "PanelSet5", {{"Left", "0"}, {"Top", "0"}, {"Width", "499"}, {"Height", "68"},
          {"Align", "alTop"}, {"BevelOuter", "bvNone"}, {"Color", kPage}}},
        {"TImage", "ImageTop5", "Panel4", {{"Left", "0"}, {"Top", "0"}, {"Width", "499"}, {"Height", "67"},
          {"Align", "alClient"}, {"Stretch", "True"}, {"Picture", "WIZARD_BANNER"}}},
        PageLabel("Label8", "Panel4", 8, 15, 228, "\xC8\xB7\xC8\xCF\xD0\xB6\xD4\xD8",  // 确认卸载
                  {{"Font.Style", "[fsBold]"}}),
        // 向导准备开始卸载。
        PageLabel("Label9", "Panel4", 32, 37, 377,
                  "\xCF\xF2\xB5\xBC\xD7\xBC\xB1\xB8\xBF\xAA\xCA\xBC\xD0\xB6\xD4\xD8\xA1\xA3",
                  {{"Font.Charset", "GB2312_CHARSET"}}),
        {"TShape", "Shape6", "Panel4", {{"Left", "0"}, {"Top", "67"}, {"Width", "499"}, {"Height", "1"},
          {"Align", "alBottom"}, {"Pen.Color", "15190973"}}},
        {"TPanel", "PanelPros", "PanelSet5", {{"Left", "22"}, {"Top", "260"}, {"Width", "454"}, {"Height", "16"},
          {"BevelOuter", "bvNone"}, {"Color", kPage}, {"Visible", "False"}}},
        {"TProgressBar", "ProgressBar", "PanelPros", {{"Left", "0"}, {"Top", "0"}, {"Width", "454"}, {"Height", "16"},
          {"Align", "alClient"}, {"Smooth", "True"}, {"Step", "1"}}},
        {"TPanel", "panButton", "", {{"Left", "0"}, {"Top", "312"}, {"Width", "499"}, {"Height", "39"},
          {"Align", "alBottom"}, {"BevelOuter", "bvNone"}, {"Color", "13816530"}}},
        {"TShape", "Shape3", "panButton", {{"Left", "0"}, {"Top", "0"}, {"Width", "499"}, {"Height", "0"},
          {"Align", "alTop"}, {"Brush.Color", "clBlack"}, {"Visible", "False"}}},
        {"TImage", "ImageDlg", "panButton", {{"Left", "0"}, {"Top", "0"}, {"Width", "499"}, {"Height", "39"},
          {"Align", "alClient"}, {"Stretch", "True"}, {"Picture", "WIZARD_BUTTONBAR"}}},
        WizardButton("BtnNext", 322, "\xD0\xB6\xD4\xD8", "BtnNextClick"),  // 卸载
        WizardButton("BtnCancel", 411, "\xC8\xA1\xCF\xFB", "BtnCancelClick", {{"Cancel", "True"}}),  // 取消
    },
};
  return design;
}

}  // namespace uninstaller
