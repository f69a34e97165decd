#include "uninstaller/UnistallUnit.h"

#include <windows.h>

#include "engine/DescriptionFile.h"
#include "uninstaller/WizardDesign.h"

namespace uninstaller {

using namespace ui;

namespace {

// Posted by the show handler with "-F": the run starts from the message
// queue, once the window is up, not inside the show handler.
constexpr UINT kStartRun = WM_APP + 1;
// Sent by the run's thread with its question (lParam: the message text);
// the answer is the result.
constexpr UINT kAskForTheRun = WM_APP + 2;
// Posted by the run's thread as its last act.
constexpr UINT kRunReturned = WM_APP + 3;
// Posted by the run's progress record when it has something to show.
constexpr UINT kShowProgress = WM_APP + 4;

template <class T>
T* Find(TComponent* owner, const char* name) {
  auto* c = dynamic_cast<T*>(owner->FindComponent(name));
  if (!c) throw Exception(std::string("the wizard's design has no ") + name);
  return c;
}

}  // namespace

TUnistalltForm::TUnistalltForm(TComponent* owner, TCommandLine commandLine, const std::string& descriptionFile,
                               win32::SystemPorts& system, TWizardFace& face)
    : TStandForm(owner),
      face_(face),
      descriptionPath_(descriptionFile),
      progress_([this](const std::string& message) { return AskFromTheRun(message); },
                [this] { PostMessageW(runWindow_, kShowProgress, 0, 0); }),
      sequence_(std::move(commandLine), system, progress_.Record(), face),
      prepared_(sequence_.HoldDescriptionFile(descriptionPath_)) {
  face_.ShowOn(*this);
  if (prepared_) {
    pendingRead_ = std::async(std::launch::async, [&files = system.files, path = descriptionPath_] {
      return engine::ReadDescriptionFile(files, path);
    });
  }
}

TUnistalltForm::~TUnistalltForm() {
  // The controls go with the form; the description stays open until then.
  DestroyComponents();
}

void TUnistalltForm::LoadDesigns() {
  TStandForm::LoadDesigns();
  LoadDesign(WizardDesign());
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
  if (!prepared_ || !sequence_.Load(descriptionPath_, [this] { return pendingRead_.get(); })) return RequestEnd();
  SetCaption(Engine().Product().caption);
  Application().SetTitle(Caption());
}

void TUnistalltForm::FormShow(TObject* sender) {
  TStandForm::FormShow(sender);
  TitlePanel()->FCloseButton->SetVisible(false);
  face_.PageShown([this] { PostMessageW(Handle(), kStartRun, 0, 0); });
}

void TUnistalltForm::WndProc(TMessage& m) {
  switch (m.Msg) {
    case kStartRun:
      m.Result = 0;
      return BtnNextClick(BtnNext);
    case kAskForTheRun:
      m.Result = face_.AllowClosing(*reinterpret_cast<const std::string*>(m.LParam));
      return;
    case kRunReturned:
      m.Result = 0;
      return RunReturned();
    case kShowProgress:
      m.Result = 0;
      return progress_.Show();
    default:
      break;
  }
  TStandForm::WndProc(m);
}

// The run goes on its own thread; the page is disabled until it returns, so
// no click or key can start another meanwhile.
void TUnistalltForm::BtnNextClick(TObject*) {
  EnterRunningState();
  runWindow_ = Handle();
  sequence_.Start([window = runWindow_] { PostMessageW(window, kRunReturned, 0, 0); });
}

// On the run's thread: the question is sent to the window's thread, where the
// face asks it, and the run waits for the answer. A window that is gone
// answers no: the run then changes nothing.
bool TUnistalltForm::AskFromTheRun(const std::string& message) {
  return SendMessageW(runWindow_, kAskForTheRun, 0, reinterpret_cast<LPARAM>(&message)) != 0;
}

// The window closes once the run has returned, never from inside it.
void TUnistalltForm::RunReturned() {
  progress_.Show();
  switch (sequence_.Finish()) {
    case TRunEnd::Ended:
      Close();
      break;
    case TRunEnd::BackToReady:
      LeaveRunningState();
      break;
    case TRunEnd::Stopped:
      // The cancel button becomes the way out, and closing follows the close
      // rule of a started run.
      if (Engine().RunStarted()) {
        BtnCancel->SetEnabled(true);
        RestoreFocus();
      }
      break;
  }
}

void TUnistalltForm::BtnCancelClick(TObject*) { Close(); }

// A run under way ends by itself; the buttons are disabled meanwhile, and
// the keyboard's close, the system menu's or another program's must not end
// the program under it either.
void TUnistalltForm::FormCloseQuery(TObject*, bool& canClose) {
  if (sequence_.Running()) canClose = false;
}

void TUnistalltForm::FormClose(TObject*, TCloseAction&) { sequence_.Close(); }

void TUnistalltForm::EnterRunningState() {
  BtnNext->SetEnabled(false);
  BtnCancel->SetEnabled(false);
  LabelState2->SetVisible(true);
  PanelPros->SetVisible(true);
  progress_.Start(*LabelState2, *ProgressBar);
}

// The focus goes back where it was before the run, as after a modal box.
void TUnistalltForm::LeaveRunningState() {
  LabelState2->SetVisible(false);
  PanelPros->SetVisible(false);
  BtnNext->SetEnabled(true);
  BtnCancel->SetEnabled(true);
  RestoreFocus();
}

}  // namespace uninstaller
