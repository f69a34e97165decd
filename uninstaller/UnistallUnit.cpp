#include "uninstaller/UnistallUnit.h"

#include <windows.h>

#include "platform/text/Text936.h"
#include "platform/text/Wide.h"
#include "uninstaller/ErrorTexts.h"

namespace uninstaller {

using namespace ui;

namespace {

const char kPage[] = "16771304";  // RGB(232, 232, 255)

// 该产品的卸载程序已在运行。
constexpr char kAlreadyRunning[] =
    "\xB8\xC3\xB2\xFA\xC6\xB7\xB5\xC4\xD0\xB6\xD4\xD8\xB3\xCC\xD0\xF2\xD2\xD1\xD4\xDA\xD4\xCB\xD0\xD0\xA1\xA3";

// Posted by the show handler with "-F": the run starts from the message
// queue, once the window is up, not inside the show handler.
constexpr UINT kStartRun = WM_APP + 1;

// A label of the page: exempt from the skinning walk (Tag -1), so it keeps
// exactly the font, size and look given here.
TDesignComponent PageLabel(const char* name, const char* parent, int left, int top, int width, const char* caption,
                           std::vector<TDesignProperty> more = {}) {
  std::vector<TDesignProperty> props = {
      {"Tag", "-1"}, {"Left", std::to_string(left)}, {"Top", std::to_string(top)},
      {"Width", std::to_string(width)}, {"Height", "13"}, {"AutoSize", "False"}, {"Transparent", "True"},
      {"WordWrap", "True"}, {"ParentFont", "False"}, {"Font.Name", kSongTi},
      {"Font.Height", "-12"}, {"Font.Color", "clWindowText"}, {"Caption", caption},
  };
  props.insert(props.end(), more.begin(), more.end());
  return {"TLabel", name, parent, props};
}

TDesignComponent WizardButton(const char* name, int left, const char* caption, const char* onClick,
                              std::vector<TDesignProperty> more = {}) {
  std::vector<TDesignProperty> props = {
      {"Left", std::to_string(left)}, {"Top", "11"}, {"Width", "66"}, {"Height", "19"},
      {"Anchors", "[akRight,akBottom]"}, {"Caption", caption}, {"ParentFont", "False"},
      {"Font.Name", kSongTi}, {"Font.Height", "-12"}, {"Glyph", "WIZARD_BUTTONGLYPH"},
      {"NumGlyphs", "2"}, {"OnClick", onClick},
  };
  props.insert(props.end(), more.begin(), more.end());
  return {"TBitBtn", name, "panButton", props};
}

const TFormDesign kWizardDesign = {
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

template <class T>
T* Find(TComponent* owner, const char* name) {
  auto* c = dynamic_cast<T*>(owner->FindComponent(name));
  if (!c) throw Exception(std::string("the wizard's design has no ") + name);
  return c;
}

}  // namespace

TUnistalltForm::TUnistalltForm(TComponent* owner, TCommandLine commandLine, const std::string& descriptionFile,
                               win32::SystemPorts& system)
    : TStandForm(owner),
      startAtOnce_(commandLine.mode == TRunMode::Start),
      descriptionPath_(descriptionFile),
      pendingRead_(std::async(std::launch::async, [&files = system.files, path = descriptionPath_] {
        return engine::ReadDescriptionFile(files, path);
      })),
      sequence_(std::move(commandLine), system, *this, *this) {}

TUnistalltForm::~TUnistalltForm() {
  // The controls go with the form; the description stays open until then.
  DestroyComponents();
}

void TUnistalltForm::LoadDesigns() {
  TStandForm::LoadDesigns();
  LoadDesign(kWizardDesign);
  Panel5 = Find<TPanel>(this, "Panel5");
  PanelSet5 = Find<TPanel>(this, "PanelSet5");
  ImageClient4 = Find<TImage>(this, "ImageClient4");
  Label10 = Find<TLabel>(this, "Label10");
  Label12 = Find<TLabel>(this, "Label12");
  LabelState2 = Find<TLabel>(this, "LabelState2");
  Panel4 = Find<TPanel>(this, "Panel4");
  ImageTop5 = Find<TImage>(this, "ImageTop5");
  Label8 = Find<TLabel>(this, "Label8");
  Label9 = Find<TLabel>(this, "Label9");
  Shape6 = Find<TShape>(this, "Shape6");
  PanelPros = Find<TPanel>(this, "PanelPros");
  ProgressBar = Find<TProgressBar>(this, "ProgressBar");
  panButton = Find<TPanel>(this, "panButton");
  Shape3 = Find<TShape>(this, "Shape3");
  ImageDlg = Find<TImage>(this, "ImageDlg");
  BtnNext = Find<TBitBtn>(this, "BtnNext");
  BtnCancel = Find<TBitBtn>(this, "BtnCancel");
}

void TUnistalltForm::PublishMethods(TMethodTable& t) {
  TStandForm::PublishMethods(t);
  t.Notify["FormCreate"] = [this](TObject* s) { FormCreate(s); };
  t.Notify["FormShow"] = [this](TObject* s) { FormShow(s); };
  t.Notify["BtnNextClick"] = [this](TObject* s) { BtnNextClick(s); };
  t.Notify["BtnCancelClick"] = [this](TObject* s) { BtnCancelClick(s); };
  t.Close["FormClose"] = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
  t.CloseQuery["FormCloseQuery"] = [this](TObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
}

void TUnistalltForm::RequestEnd() { Application().Terminate(); }

// Nothing can be removed without a description, nor while another run of the
// product is open: the sequence has said why, the program ends.
void TUnistalltForm::FormCreate(TObject*) {
  if (!sequence_.Prepare(descriptionPath_, [this] { return pendingRead_.get(); })) return RequestEnd();
  SetCaption(Engine().Product().caption);
  Application().SetTitle(Caption());
}

void TUnistalltForm::FormShow(TObject* sender) {
  TStandForm::FormShow(sender);
  TitlePanel()->FCloseButton->SetVisible(false);
  if (startAtOnce_) PostMessageW(Handle(), kStartRun, 0, 0);
}

void TUnistalltForm::WndProc(TMessage& m) {
  if (m.Msg != kStartRun) return TStandForm::WndProc(m);
  m.Result = 0;
  BtnNextClick(BtnNext);
}

// The window closes once the run has returned, never from inside it. No run
// starts while one is on the stack: the buttons are disabled meanwhile, and
// the page is enabled again only as the run returns.
void TUnistalltForm::BtnNextClick(TObject*) {
  if (sequence_.Running()) return;
  switch (sequence_.Run()) {
    case TRunEnd::Ended:
      Close();
      break;
    case TRunEnd::BackToReady:
      break;
    case TRunEnd::Stopped:
      // The cancel button becomes the way out, and closing follows the close
      // rule of a started run.
      ShowPosition();
      if (Engine().RunStarted()) {
        BtnCancel->SetEnabled(true);
        RestoreFocus();
      }
      break;
  }
}

void TUnistalltForm::BtnCancelClick(TObject*) { Close(); }

void TUnistalltForm::FormCloseQuery(TObject*, bool& canClose) {
  // A run in progress ends by itself; the buttons are disabled meanwhile, and
  // the keyboard's close must not end the program under it either.
  if (sequence_.Running()) canClose = false;
}

void TUnistalltForm::FormClose(TObject*, TCloseAction&) { sequence_.Close(); }

// A run that left something behind says what, and waits for the user to
// read it; with "-F" nothing waits, the status line and the log tell it.
void TUnistalltForm::Tell(const std::string& message) {
  if (!startAtOnce_) ShowMsg(message, 0);
}

// The system's box: the window that would own the framework's is not up.
void TUnistalltForm::AnotherRunOpen() {
  if (!startAtOnce_) Application().MessageBox(kAlreadyRunning, forms::kPromptCaption, MB_OK | MB_ICONINFORMATION);
}

// The error box says in Chinese what happened and what to do, then the
// component's own text; it has the wizard's caption once the description has
// given it one, "提示" before.
void TUnistalltForm::Report(const std::exception& e) {
  const TErrorStage stage = !Engine().Loaded() ? TErrorStage::Description
                            : Running()        ? TErrorStage::Run
                                               : TErrorStage::Close;
  const std::string caption = Engine().Loaded() ? Caption() : std::string(forms::kPromptCaption);
  ShowMessageBox(ErrorMessage(stage, e.what(), sequence_.LogPath()).c_str(), caption.c_str(), MB_OK | MB_ICONERROR, 1);
}

void TUnistalltForm::EnterRunningState() {
  BtnNext->SetEnabled(false);
  BtnCancel->SetEnabled(false);
  position_.reset();
  ProgressBar->SetPosition(0);
  LabelState2->SetVisible(true);
  PanelPros->SetVisible(true);
}

// The focus goes back where it was before the run, as after a modal box.
void TUnistalltForm::LeaveRunningState() {
  LabelState2->SetVisible(false);
  PanelPros->SetVisible(false);
  BtnNext->SetEnabled(true);
  BtnCancel->SetEnabled(true);
  RestoreFocus();
}

// With "-F" nobody may be there to answer: the programs are asked to close
// and, if they must, ended.
bool TUnistalltForm::AllowClosing(const std::string& message) {
  if (startAtOnce_) return true;
  return ShowMessageBox(message.c_str(), forms::kPromptCaption, MB_OKCANCEL | MB_ICONWARNING, 0) == IDOK;
}

void TUnistalltForm::SetStatus(const std::string& text) { LabelState2->SetCaption(text); }
void TUnistalltForm::SetMaximum(int maximum) { ProgressBar->SetMax(maximum); }

// The system bar repaints at once for every position it is given, and the
// run gives one a file. The bar takes the last one when the window gets its
// messages, where the status line is painted too: within a step once a time
// slice has passed, and at its end.
void TUnistalltForm::SetPosition(int position) { position_ = position; }

void TUnistalltForm::ShowPosition() {
  if (position_) ProgressBar->SetPosition(*position_);
  position_.reset();
}

void TUnistalltForm::PumpMessages() {
  ShowPosition();
  Application().ProcessMessages();
}

}  // namespace uninstaller
