// A small program that shows the window framework: a sizeable form with
// minimise and maximise buttons, a dialog form and a form without border, with
// styled push buttons (one disabled). For looking at and for screenshots.
//   gallery [--exit-after MS]
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>

#include "forms/PacRootFrm.h"

using namespace ui;

namespace {

// A root form made from one design of its own.
class GalleryForm : public forms::TLicenseRootForm {
 public:
  GalleryForm(TComponent* owner, const TFormDesign& design) : TLicenseRootForm(owner), design_(design) {}

 protected:
  void LoadDesigns() override {
    TLicenseRootForm::LoadDesigns();
    LoadDesign(design_);
  }

 private:
  const TFormDesign& design_;
};

const char kButtonBar[] = "13816530";  // RGB(210, 210, 210)
const char kPage[] = "16771304";       // RGB(232, 232, 255)

const TFormDesign kSizeable = {
    {{"Left", "16"}, {"Top", "16"}, {"ClientWidth", "460"}, {"ClientHeight", "260"},
     {"BorderStyle", "bsSizeable"}, {"BorderIcons", "[biSystemMenu,biMinimize,biMaximize]"},
     {"Caption", "\xBF\xF2\xBC\xDC\xD1\xF9\xC0\xFD"}},  // 框架样例
    {
        {"TPanel", "PanelPage", "", {{"Align", "alClient"}, {"BevelOuter", "bvNone"}, {"Color", kPage}}},
        // 可调整大小的窗体，带最小化和最大化按钮。
        {"TLabel", "LabelInfo", "PanelPage", {{"Left", "16"}, {"Top", "16"}, {"Transparent", "True"},
          {"Caption", "\xBF\xC9\xB5\xF7\xD5\xFB\xB4\xF3\xD0\xA1\xB5\xC4\xB4\xB0\xCC\xE5\xA3\xAC\xB4\xF8\xD7\xEE\xD0\xA1"
                      "\xBB\xAF\xBA\xCD\xD7\xEE\xB4\xF3\xBB\xAF\xB0\xB4\xC5\xA5\xA1\xA3"}}},
        {"TProgressBar", "ProgressBar", "PanelPage", {{"Left", "16"}, {"Top", "56"}, {"Width", "300"}, {"Height", "16"},
          {"Smooth", "True"}, {"Max", "100"}, {"Position", "60"}}},
        {"TShape", "Shape6", "PanelPage", {{"Left", "0"}, {"Top", "100"}, {"Width", "460"}, {"Height", "1"},
          {"Pen.Color", "15190973"}}},
        {"TPanel", "panButton", "", {{"Align", "alBottom"}, {"Height", "39"}, {"BevelOuter", "bvNone"}, {"Color", kButtonBar}}},
        {"TBitBtn", "BtnNext", "panButton", {{"Left", "218"}, {"Top", "11"}, {"Width", "66"}, {"Height", "19"},
          {"Anchors", "[akRight,akBottom]"}, {"Caption", "\xD0\xB6\xD4\xD8"}}},  // 卸载
        {"TBitBtn", "BtnCancel", "panButton", {{"Left", "298"}, {"Top", "11"}, {"Width", "66"}, {"Height", "19"},
          {"Anchors", "[akRight,akBottom]"}, {"Caption", "\xC8\xA1\xCF\xFB"}}},  // 取消
        {"TButton", "BtnDisabled", "panButton", {{"Left", "378"}, {"Top", "11"}, {"Width", "66"}, {"Height", "19"},
          {"Anchors", "[akRight,akBottom]"}, {"Enabled", "False"}, {"Caption", "\xBD\xFB\xD3\xC3"}}},  // 禁用
    },
};

const TFormDesign kDialog = {
    {{"Left", "500"}, {"Top", "16"}, {"ClientWidth", "360"}, {"ClientHeight", "160"}, {"BorderStyle", "bsDialog"},
     {"BorderIcons", "[]"}, {"Caption", "\xB6\xD4\xBB\xB0\xBF\xF2"}},  // 对话框
    {
        // 对话框边框，标题栏只有关闭按钮，按它关闭窗口。
        {"TLabel", "LabelInfo", "", {{"Left", "16"}, {"Top", "40"}, {"Transparent", "True"},
          {"Caption", "\xB6\xD4\xBB\xB0\xBF\xF2\xB1\xDF\xBF\xF2\xA3\xAC\xB1\xEA\xCC\xE2\xC0\xB8\xD6\xBB\xD3\xD0"
                      "\xB9\xD8\xB1\xD5\xB0\xB4\xC5\xA5\xA3\xAC\xB0\xB4\xCB\xFC\xB9\xD8\xB1\xD5\xB4\xB0\xBF\xDA\xA1\xA3"}}},
        {"TPanel", "panButton", "", {{"Align", "alBottom"}, {"Height", "37"}, {"BevelOuter", "bvNone"}, {"Color", "clWindow"}}},
        {"TButton", "btnOK", "panButton", {{"Left", "146"}, {"Top", "8"}, {"Width", "68"}, {"Height", "22"},
          {"Caption", "\xC8\xB7\xB6\xA8"}}},  // 确定
    },
};

const TFormDesign kBorderless = {
    {{"Left", "500"}, {"Top", "260"}, {"Width", "360"}, {"Height", "120"}, {"BorderStyle", "bsNone"},
     {"Caption", "\xCE\xDE\xB1\xDF\xBF\xF2\xB4\xB0\xCC\xE5"}},  // 无边框窗体
    {
        {"TPanel", "PanelPage", "", {{"Align", "alClient"}, {"BevelOuter", "bvNone"}, {"Color", kPage}}},
        // 没有边框也没有标题栏。
        {"TLabel", "LabelInfo", "PanelPage", {{"Left", "16"}, {"Top", "16"}, {"Transparent", "True"},
          {"Caption", "\xC3\xBB\xD3\xD0\xB1\xDF\xBF\xF2\xD2\xB2\xC3\xBB\xD3\xD0\xB1\xEA\xCC\xE2\xC0\xB8\xA1\xA3"}}},
        {"TButton", "btnClose", "PanelPage", {{"Left", "16"}, {"Top", "60"}, {"Width", "68"}, {"Height", "22"},
          {"Caption", "\xB9\xD8\xB1\xD5"}}},  // 关闭
    },
};

void CALLBACK EndGallery(HWND, UINT, UINT_PTR, DWORD) { Application().Terminate(); }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  for (int i = 1; argv && i + 1 < argc; ++i)
    if (std::wcscmp(argv[i], L"--exit-after") == 0) SetTimer(nullptr, 0, static_cast<UINT>(_wtoi(argv[i + 1])), EndGallery);
  LocalFree(argv);

  try {
    auto* main = Application().CreateForm<GalleryForm>(kSizeable);
    auto* dialog = NewForm<GalleryForm>(&Application(), kDialog);
    auto* borderless = NewForm<GalleryForm>(&Application(), kBorderless);
    if (auto* close = dynamic_cast<TButton*>(borderless->FindComponent("btnClose")))
      close->OnClick = [borderless](TObject*) { borderless->Close(); };
    if (auto* ok = dynamic_cast<TButton*>(dialog->FindComponent("btnOK")))
      ok->OnClick = [dialog](TObject*) { dialog->Close(); };
    main->Show();
    dialog->Show();
    borderless->Show();
    Application().Run();
  } catch (const std::exception& e) {
    Application().ShowException(e);
    return 1;
  }
  return 0;
}
