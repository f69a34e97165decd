// A small program that shows the window framework: a sizeable form with
// minimise and maximise buttons, a dialog form and a form without border, with
// styled push buttons (one disabled), and a page of tab controls, a page
// control and a tab set in the tab styles' looks (its button opens it). For
// looking at and for screenshots.
//   gallery [--exit-after MS] [--tabs | --boxes]
//     --tabs: the tab page alone; --boxes: the framework's message box, once
//     for each kind picture
#include <windows.h>
#include <shellapi.h>

#include <cwchar>
#include <string>
#include <vector>

#include "forms/PacMessageBoxFrm.h"
#include "forms/PacRootFrm.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/TabSet.h"
#include "styles/VXTabControlStyle.h"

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
        {"TButton", "BtnTabs", "panButton", {{"Left", "16"}, {"Top", "11"}, {"Width", "80"}, {"Height", "19"},
          {"Caption", "\xB1\xEA\xC7\xA9\xD1\xF9\xCA\xBD"}}},  // 标签样式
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

const TFormDesign kTabPage = {
    {{"Left", "40"}, {"Top", "40"}, {"ClientWidth", "640"}, {"ClientHeight", "448"}, {"BorderStyle", "bsSingle"},
     {"BorderIcons", "[biSystemMenu,biMinimize]"}, {"Caption", "\xB1\xEA\xC7\xA9\xD1\xF9\xCA\xBD"}},  // 标签样式
    {
        {"TPanel", "PanelPage", "", {{"Align", "alClient"}, {"BevelOuter", "bvNone"}, {"Color", "clWindow"}}},
        {"TLabel", "LabelTop", "PanelPage", {{"Left", "16"}, {"Top", "12"}, {"Transparent", "True"},
          {"Caption", "\xB1\xEA\xC7\xA9\xD4\xDA\xC9\xCF"}}},  // 标签在上
        {"TLabel", "LabelBottom", "PanelPage", {{"Left", "16"}, {"Top", "100"}, {"Transparent", "True"},
          {"Caption", "\xB1\xEA\xC7\xA9\xD4\xDA\xCF\xC2"}}},  // 标签在下
        {"TLabel", "LabelLeft", "PanelPage", {{"Left", "16"}, {"Top", "188"}, {"Transparent", "True"},
          {"Caption", "\xB1\xEA\xC7\xA9\xD4\xDA\xD7\xF3\xA3\xBA\xCF\xB5\xCD\xB3\xBB\xE6\xD6\xC6"}}},  // 标签在左：系统绘制
        {"TLabel", "LabelSingle", "PanelPage", {{"Left", "16"}, {"Top", "296"}, {"Transparent", "True"},
          {"Caption", "\xB5\xA5\xB8\xF6\xB1\xEA\xC7\xA9"}}},  // 单个标签
        {"TLabel", "LabelPages", "PanelPage", {{"Left", "330"}, {"Top", "12"}, {"Transparent", "True"},
          {"Caption", "\xD2\xB3\xC3\xE6\xBF\xD8\xBC\xFE"}}},  // 页面控件
        {"TLabel", "LabelStrip", "PanelPage", {{"Left", "330"}, {"Top", "166"}, {"Transparent", "True"},
          {"Caption", "\xB1\xEA\xC7\xA9\xBF\xD8\xBC\xFE\xA3\xBA\xC6\xBD\xC3\xE6\xB0\xB4\xC5\xA5"}}},  // 标签控件：平面按钮
        {"TLabel", "LabelMulti", "PanelPage", {{"Left", "330"}, {"Top", "226"}, {"Transparent", "True"},
          {"Caption", "\xB6\xE0\xD0\xD0\xB1\xEA\xC7\xA9\xBF\xD8\xBC\xFE\xA3\xBA\xB8\xDF\xB6\xC8\xCB\xE6"
                      "\xD0\xD0\xCA\xFD"}}},  // 多行标签控件：高度随行数
        {"TLabel", "LabelTabSet", "PanelPage", {{"Left", "16"}, {"Top", "366"}, {"Transparent", "True"},
          {"Caption", "\xB1\xEA\xC7\xA9\xBC\xAF\xA3\xBA\xB1\xEA\xC7\xA9\xB6\xE0\xD3\xDA\xBF\xC9\xBC\xFB"
                      "\xA3\xAC\xD3\xC3\xBC\xFD\xCD\xB7\xB9\xF6\xB6\xAF"}}},  // 标签集：标签多于可见，用箭头滚动
    },
};

// 常规, 高级, 关于
const std::vector<std::string> kThreeTabs = {"\xB3\xA3\xB9\xE6", "\xB8\xDF\xBC\xB6", "\xB9\xD8\xD3\xDA"};

template <class T>
T* Place(TCustomForm* form, TWinControl* parent, int left, int top, int width, int height) {
  auto* c = new T(form);
  c->SetBounds(left, top, width, height);
  c->SetParent(parent);
  return c;
}

// The tab page's controls. The walk styles what the form owns when it shows:
// the page control in the tabs look, tab controls in the flat-button look,
// the tab set. The tab controls of the left column show the tabs look, so
// they take their style here and are exempt from the walk (Tag -1).
void BuildTabPage(TCustomForm* form) {
  auto* page = dynamic_cast<TWinControl*>(form->FindComponent("PanelPage"));
  auto tabsLook = [&](int top, int height, TTabPosition position, std::vector<std::string> tabs, int selected) {
    auto* t = Place<TTabControl>(form, page, 16, top, 290, height);
    t->SetTag(-1);
    t->SetTabPosition(position);
    t->SetTabs(std::move(tabs));
    t->SetTabIndex(selected);
    styles::ApplyTabControlStyle(t, styles::kDefaultTabControlColors);
  };
  tabsLook(32, 60, TTabPosition::tpTop, kThreeTabs, 1);
  tabsLook(120, 60, TTabPosition::tpBottom, kThreeTabs, 0);
  tabsLook(208, 80, TTabPosition::tpLeft, kThreeTabs, 2);
  tabsLook(316, 40, TTabPosition::tpTop, {kThreeTabs[0]}, 0);

  auto* pages = Place<TPageControl>(form, page, 330, 32, 294, 124);
  const char* contents[] = {"\xB5\xDA\xD2\xBB\xD2\xB3\xB5\xC4\xC4\xDA\xC8\xDD\xA1\xA3",   // 第一页的内容。
                            "\xB5\xDA\xB6\xFE\xD2\xB3\xB5\xC4\xC4\xDA\xC8\xDD\xA1\xA3",   // 第二页的内容。
                            "\xB5\xDA\xC8\xFD\xD2\xB3\xB5\xC4\xC4\xDA\xC8\xDD\xA1\xA3"};  // 第三页的内容。
  for (int i = 0; i < 3; ++i) {
    auto* sheet = new TTabSheet(form);
    sheet->SetCaption(kThreeTabs[static_cast<size_t>(i)]);
    sheet->SetColor(0xF9E8DB);
    sheet->SetPageControl(pages);
    auto* text = Place<TLabel>(form, sheet, 12, 12, 200, 14);
    text->SetTransparent(true);
    text->SetCaption(contents[i]);
  }

  auto* strip = Place<TTabControl>(form, page, 330, 186, 294, 26);
  strip->SetTabs({"Files", "Folders", "Registry", "Shortcuts"});
  strip->SetTabIndex(1);

  auto* multi = Place<TTabControl>(form, page, 330, 246, 160, 60);
  multi->SetName("TabsMultiLine");
  multi->SetMultiLine(true);
  multi->SetTabs({"Alpha", "Beta", "Gamma", "Delta", "Epsilon", "Zeta", "Eta"});
  multi->SetTabIndex(4);

  auto* tabSet = Place<TTabSet>(form, page, 16, 386, 608, 23);
  std::vector<std::string> sheets;
  for (int i = 1; i <= 16; ++i) sheets.push_back("Sheet" + std::to_string(i));
  tabSet->SetTabs(std::move(sheets));
  tabSet->SetTabIndex(2);
}

GalleryForm* NewTabPage() {
  auto* form = NewForm<GalleryForm>(&Application(), kTabPage);
  BuildTabPage(form);
  return form;
}

// The multi-line tab control fits its height to its rows when it is resized,
// and it got its style when the page showed: one resize shows the fit.
void ShowTabPage(GalleryForm* form) {
  form->Show();
  if (auto* multi = dynamic_cast<TTabControl*>(form->FindComponent("TabsMultiLine")))
    multi->SetWidth(multi->Width() + 4);
}

// The message box with each kind picture and a button set of its own, side by
// side. Shown without a modal loop, so that all four are up at once.
void ShowMessageBoxes() {
  struct Box {
    int32_t flags;
    const char* text;
  };
  const Box boxes[] = {
      {0x40, "\xD0\xC5\xCF\xA2\xA3\xBA\xD0\xB6\xD4\xD8\xD2\xD1\xCD\xEA\xB3\xC9\xA1\xA3"},              // 信息：卸载已完成。
      {0x15, "\xB4\xED\xCE\xF3\xA3\xBA\xCE\xC4\xBC\xFE\xD5\xFD\xD4\xDA\xCA\xB9\xD3\xC3\xA1\xA3"},  // 错误：文件正在使用。
      {0x24, "\xCE\xCA\xCC\xE2\xA3\xBA\xC8\xB7\xB6\xA8\xD2\xAA\xD0\xB6\xD4\xD8\xC2\xF0\xA3\xBF"},  // 问题：确定要卸载吗？
      {0x33, "\xBE\xAF\xB8\xE6\xA3\xBA\xB1\xA3\xB4\xE6\xB8\xFC\xB8\xC4\xC2\xF0\xA3\xBF"},              // 警告：保存更改吗？
  };
  int index = 0;
  for (const Box& b : boxes) {
    auto* box = NewForm<forms::TPacMessageBoxForm>(&Application());
    box->SetMessageText(b.text);
    box->SetBoxCaption("Gallery");
    box->SetFlags(b.flags);
    box->Show();
    // Side by side in two rows, at the boxes' scale.
    box->SetLeft(box->ScaleValue(8 + (index % 2) * 400));
    box->SetTop(box->ScaleValue(8 + (index / 2) * 250));
    ++index;
  }
}

void CALLBACK EndGallery(HWND, UINT, UINT_PTR, DWORD) { Application().Terminate(); }

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  bool tabsOnly = false;
  bool boxesOnly = false;
  for (int i = 1; argv && i < argc; ++i) {
    if (i + 1 < argc && std::wcscmp(argv[i], L"--exit-after") == 0)
      SetTimer(nullptr, 0, static_cast<UINT>(_wtoi(argv[i + 1])), EndGallery);
    if (std::wcscmp(argv[i], L"--tabs") == 0) tabsOnly = true;
    if (std::wcscmp(argv[i], L"--boxes") == 0) boxesOnly = true;
  }
  LocalFree(argv);

  try {
    if (tabsOnly) {
      GalleryForm* tabs = NewTabPage();
      Application().SetMainForm(tabs);
      ShowTabPage(tabs);
      Application().Run();
      return 0;
    }
    if (boxesOnly) {
      ShowMessageBoxes();
      Application().Run();
      return 0;
    }
    auto* main = Application().CreateForm<GalleryForm>(kSizeable);
    GalleryForm* tabPage = nullptr;
    if (auto* open = dynamic_cast<TButton*>(main->FindComponent("BtnTabs")))
      open->OnClick = [&tabPage](TObject*) {
        if (!tabPage) tabPage = NewTabPage();
        ShowTabPage(tabPage);
      };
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
