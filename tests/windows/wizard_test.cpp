// The uninstall wizard in a running window: design and layout, caption, the
// Ready, Running and Closed states, the "-F" switch, Escape, and a run started
// by a click that goes from start to end through the real adapters.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/UninstallEngine.h"
#include "platform/text/Wide.h"
#include "tests/windows/scale_checks.h"
#include "tests/windows/win32_test_support.h"
#include "engine/DescriptionFile.h"
#include "uninstaller/UnistallUnit.h"
#include "forms/PacMessageBoxFrm.h"
#include "uninstaller/RunOptions.h"

using namespace ui;
using testsupport::Exists;
using testsupport::ScratchFolder;
using uninstaller::TCommandLine;
using uninstaller::TUnistalltForm;

namespace {

const std::string kCode = "{7A0C2E11-5B3D-4C6E-8F90-A1B2C3D4E5F6}";
const std::string kInstallFolder = "\xB0\xB2\xD7\xB0\xCE\xC4\xBC\xFE\xBC\xD0";  // 安装文件夹
const std::string kSystemFolder = "\xCF\xB5\xCD\xB3\xCE\xC4\xBC\xFE\xBC\xD0";  // 系统文件夹
const std::string kStartMenu = "\xBF\xAA\xCA\xBC\xB2\xCB\xB5\xA5";              // 开始菜单
const std::string kUninstall = "\xD0\xB6\xD4\xD8";                            // 卸载

const std::string kAppRecord = "<Rec Type=\"102\" FileName=\"X:\\b\\app.exe\" NewName=\"app\"/>";

// A product of one folder with the file records `records` for it (by
// default its one program file).
std::string Description(const std::string& name, const std::string& code = kCode,
                        const std::string& records = kAppRecord) {
  return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Install><PrdInfo><PrdNm>" + name + "</PrdNm><PrdCode>" + code +
         "</PrdCode></PrdInfo><PrdFold><FoldList><" + kInstallFolder + " Tag=\"101\"><App Tag=\"102\"/></" +
         kInstallFolder + "><" + kSystemFolder + " Tag=\"201\"/></FoldList><FileList>" + records +
         "</FileList></PrdFold><StartFold><FoldList><" + kStartMenu +
         " Tag=\"301\"/></FoldList><FileList/></StartFold><Desktop/><UnInstallOper/></Install>";
}

// A product of `files` files in one folder, f0.dat to f<files - 1>.dat.
std::string ManyFilesDescription(int files) {
  std::string records;
  for (int i = 0; i < files; ++i) {
    const std::string name = "f" + std::to_string(i);
    records += "<Rec Type=\"102\" FileName=\"X:\\b\\" + name + ".dat\" NewName=\"" + name + "\"/>";
  }
  return Description("Many", kCode, records);
}

struct WizardFixture : ::testing::Test {
  // The self-removal batch goes to the current directory: the scratch folder.
  WizardFixture() {
    GetCurrentDirectoryW(MAX_PATH, oldDirectory);
    SetCurrentDirectoryW(text936::Cp936ToWide(folder.Path()).c_str());
  }
  ~WizardFixture() override {
    delete form;
    SetCurrentDirectoryW(oldDirectory);
    testsupport::DeleteRegistryTree(HKEY_LOCAL_MACHINE, std::string(engine::kInstalledProductsKey) + kCode);
    testsupport::DeleteRegistryTree(HKEY_LOCAL_MACHINE, std::string(engine::kUninstallKey) + kCode);
  }
  TUnistalltForm* Make(const std::string& argument2 = "", const std::string& xml = Description("Sample Suite")) {
    testsupport::WriteBytes(descPath, engine::PackDescription(xml));
    const TCommandLine commandLine = uninstaller::CommandLineOf(programFile, {descPath, argument2});
    form = NewForm<TUnistalltForm>(nullptr, commandLine, descPath, system, FaceFor(commandLine));
    return form;
  }
  // The face the program's entry gives the mode.
  uninstaller::TWizardFace& FaceFor(const TCommandLine& commandLine) {
    if (commandLine.mode == uninstaller::TRunMode::Start) return startAtOnce;
    return asking;
  }
  // The product installed: its folder and file, and its registration.
  void Install() {
    testsupport::MakeFolder(installDir);
    testsupport::MakeFolder(installDir + "App");
    testsupport::WriteBytes(appFile, "program");
    testsupport::SetRegistryString(HKEY_LOCAL_MACHINE, std::string(engine::kInstalledProductsKey) + kCode, L"Dir",
                                   installDir);
    testsupport::SetRegistryString(HKEY_LOCAL_MACHINE, std::string(engine::kUninstallKey) + kCode, L"FastName",
                                   folder / "none");
    testsupport::SetRegistryString(HKEY_CURRENT_USER, engine::kShellFoldersKey, L"Programs", folder / "Programs");
    testsupport::SetRegistryString(HKEY_CURRENT_USER, engine::kShellFoldersKey, L"Desktop", folder / "Desktop");
  }
  // The product installed with `files` more files, f0.dat to f<files - 1>.dat,
  // and the wizard shown for it.
  void ShowWithManyFiles(int files) {
    Install();
    for (int i = 0; i < files; ++i) testsupport::WriteBytes(installDir + "App\\f" + std::to_string(i) + ".dat", "x");
    Make("", ManyFilesDescription(files));
    form->Show();
    Application().ProcessMessages();
  }
  // Handles messages until the window has closed, at most `ms`.
  bool WaitClosed(DWORD ms) {
    return testsupport::WaitUntil([&] {
      Application().ProcessMessages();
      return !form->Visible();
    }, ms);
  }

  wchar_t oldDirectory[MAX_PATH] = {};
  ScratchFolder folder{"vorix-wizard"};
  const std::string programFile = folder / "uninst.exe";
  const std::string descPath = folder / "product.desc";
  const std::string installDir = folder / "Product\\";
  const std::string appFile = installDir + "App\\app.exe";
  win32::SystemPorts system;
  uninstaller::TAskingFace asking;
  uninstaller::TStartAtOnceFace startAtOnce;
  TUnistalltForm* form = nullptr;
};

TEST_F(WizardFixture, TheCaptionIsTheProductNameWithUninstallAndBecomesTheApplicationTitle) {
  struct Case {
    std::string name, caption;
  } cases[] = {{"Sample Suite", "Sample Suite " + kUninstall}, {"", " " + kUninstall}};
  for (const Case& c : cases) {
    delete form;
    Make("", Description(c.name));
    EXPECT_TRUE(form->Engine().Loaded());
    EXPECT_EQ(form->Caption(), c.caption);
    EXPECT_EQ(Application().Title(), c.caption);
    EXPECT_EQ(form->TitlePanel()->Title(), " " + c.caption);
    EXPECT_EQ(form->Engine().ProductCode(), kCode);
  }
}

// Every control where the wizard's control table puts it, in its parent: the
// table's numbers, written as it writes them (x,y w×h), at 96 ppi.
struct Placed {
  TControl* control;
  TWinControl* parent;
  int x, y, w, h;
  RECT Bounds() const { return {x, y, x + w, y + h}; }
};

std::vector<Placed> DesignedPlaces(TUnistalltForm* form) {
  return {
      {form->TitlePanel(), form, 0, 0, 499, 22},  // where the hidden Panel5 stands
      {form->PanelSet5, form, 0, 22, 499, 290},
      {form->ImageClient4, form->PanelSet5, 0, 68, 499, 222},
      {form->Label10, form->PanelSet5, 32, 93, 377, 13},
      {form->Label12, form->PanelSet5, 32, 133, 377, 13},
      {form->LabelState2, form->PanelSet5, 33, 237, 377, 13},
      {form->Panel4, form->PanelSet5, 0, 0, 499, 68},
      {form->ImageTop5, form->Panel4, 0, 0, 499, 67},
      {form->Label8, form->Panel4, 8, 15, 228, 13},
      {form->Label9, form->Panel4, 32, 37, 377, 13},
      {form->Shape6, form->Panel4, 0, 67, 499, 1},
      {form->PanelPros, form->PanelSet5, 22, 260, 454, 16},
      {form->ProgressBar, form->PanelPros, 0, 0, 454, 16},
      {form->panButton, form, 0, 312, 499, 39},
      {form->ImageDlg, form->panButton, 0, 0, 499, 39},
      {form->BtnNext, form->panButton, 322, 11, 66, 19},
      {form->BtnCancel, form->panButton, 411, 11, 66, 19},
  };
}

// Read from the running window: a windowed control as the system placed its
// window, the others as their parent lays them out; the colours are the
// table's RGB values.
TEST_F(WizardFixture, EveryControlStandsWhereTheDesignPutsIt) {
  Make();
  form->Show();
  Application().ProcessMessages();
  RECT client{}, window{};
  GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client.right, 499);
  EXPECT_EQ(client.bottom, 351);
  GetWindowRect(form->Handle(), &window);
  EXPECT_EQ(window.left, 348);
  EXPECT_EQ(window.top, 157);
  EXPECT_EQ(form->BorderStyle(), TBorderStyle::bsDialog);
  for (const Placed& c : DesignedPlaces(form)) {
    SCOPED_TRACE(c.control->Name());
    EXPECT_EQ(c.control->Parent(), c.parent);
    RECT r = c.control->BoundsRect();
    if (auto* windowed = dynamic_cast<TWinControl*>(c.control)) {
      EXPECT_EQ(GetParent(windowed->Handle()), c.parent->Handle());
      GetWindowRect(windowed->Handle(), &r);
      MapWindowPoints(HWND_DESKTOP, c.parent->Handle(), reinterpret_cast<POINT*>(&r), 2);
    }
    EXPECT_EQ(r.left, c.x);
    EXPECT_EQ(r.top, c.y);
    EXPECT_EQ(r.right - r.left, c.w);
    EXPECT_EQ(r.bottom - r.top, c.h);
  }
  EXPECT_FALSE(form->Panel5->Visible());
  for (TWinControl* page : {form->PanelSet5, form->Panel4, form->PanelPros})
    EXPECT_EQ(ColorToRGB(page->Color()), RGB(232, 232, 255)) << page->Name();
  EXPECT_EQ(ColorToRGB(form->panButton->Color()), RGB(210, 210, 210));
  EXPECT_EQ(ColorToRGB(form->Shape6->Pen.Color), RGB(189, 203, 231));
  EXPECT_EQ(ColorToRGB(form->LabelState2->Font().Color()), RGB(255, 0, 0));
  EXPECT_TRUE(form->Label8->Font().Style() & fsBold);
  EXPECT_EQ(form->Label8->Caption(), "\xC8\xB7\xC8\xCF" + kUninstall);
  EXPECT_EQ(form->BtnNext->Caption(), kUninstall);
  EXPECT_EQ(form->BtnCancel->Caption(), "\xC8\xA1\xCF\xFB");
  // The labels keep their design through the skinning walk: no auto-size.
  EXPECT_FALSE(form->Label10->AutoSize());
  // The caption bar shows no button: the page is left only through its own.
  for (TControl* b : {static_cast<TControl*>(form->TitlePanel()->FCloseButton), static_cast<TControl*>(form->TitlePanel()->FMinButton),
                      static_cast<TControl*>(form->TitlePanel()->FMaxButton), static_cast<TControl*>(form->TitlePanel()->FhelpButton)})
    EXPECT_FALSE(b->Visible());
}

TEST_F(WizardFixture, ReadyWaitsWithBothButtonsAndTheUninstallButtonFocused) {
  Make();
  form->Show();
  Application().ProcessMessages();
  EXPECT_TRUE(form->Visible());
  EXPECT_TRUE(form->BtnNext->Enabled());
  EXPECT_TRUE(form->BtnCancel->Enabled());
  EXPECT_TRUE(form->BtnNext->Focused());
  EXPECT_FALSE(form->LabelState2->Visible());
  EXPECT_FALSE(form->PanelPros->Visible());
  EXPECT_FALSE(form->Engine().RunStarted());
}

// What the page shows while the run goes on, seen from a timer that fires
// while the run handles messages.
struct RunningView {
  static RunningView* current;
  TUnistalltForm* form = nullptr;
  bool seen = false, labelShown = false, barShown = false, nextEnabled = true, cancelEnabled = true, running = false;
  bool closeRefused = false;
  static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    RunningView* v = current;
    if (!v || v->seen) return;
    v->seen = true;
    v->labelShown = v->form->LabelState2->Visible();
    v->barShown = v->form->PanelPros->Visible();
    v->nextEnabled = v->form->BtnNext->Enabled();
    v->cancelEnabled = v->form->BtnCancel->Enabled();
    v->running = v->form->Running();
    v->closeRefused = !v->form->CloseQuery();
  }
};
RunningView* RunningView::current = nullptr;

TEST_F(WizardFixture, AClickOnTheUninstallButtonRunsFromStartToEndAndCloses) {
  Install();
  Make();
  form->Show();
  Application().ProcessMessages();
  RunningView view;
  view.form = form;
  RunningView::current = &view;
  SetTimer(nullptr, 0, 50, RunningView::Tick);
  // Through the button's own message path, as a mouse click arrives.
  PostMessageW(form->BtnNext->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitClosed(20000));
  RunningView::current = nullptr;

  ASSERT_TRUE(view.seen);
  EXPECT_TRUE(view.running);
  EXPECT_TRUE(view.labelShown);
  EXPECT_TRUE(view.barShown);
  EXPECT_FALSE(view.nextEnabled);
  EXPECT_FALSE(view.cancelEnabled);
  EXPECT_TRUE(view.closeRefused);

  EXPECT_TRUE(form->Engine().RunStarted());
  EXPECT_EQ(form->LabelState2->Caption(), engine::kStatusDone);
  EXPECT_EQ(form->ProgressBar->Position(), form->ProgressBar->Max());
  EXPECT_FALSE(Exists(appFile));
  EXPECT_FALSE(Exists(installDir + "App"));
  EXPECT_FALSE(testsupport::RegistryKeyExists(HKEY_LOCAL_MACHINE, std::string(engine::kInstalledProductsKey) + kCode));
}

// Whether the window handled the message, and whether the product's last
// file was still there when it did.
struct HandledDuringRun {
  static constexpr UINT kMessage = WM_APP + 18;
  bool handled = false;
  bool lastFileWasThere = false;
  std::string lastFile;
  static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    if (msg != kMessage) return DefSubclassProc(window, msg, wParam, lParam);
    auto* self = reinterpret_cast<HandledDuringRun*>(data);
    self->handled = true;
    self->lastFileWasThere = Exists(self->lastFile);
    return 0;
  }
};

// The run processes the window's messages on a time slice, not after every
// file: a message posted once the first file is gone is still handled while
// the files are being removed, before the last one goes.
TEST_F(WizardFixture, AMessagePostedDuringTheRemovalIsHandledWhileItRuns) {
  constexpr int kFiles = 4000;
  ShowWithManyFiles(kFiles);
  HandledDuringRun seen;
  seen.lastFile = installDir + "App\\f" + std::to_string(kFiles - 1) + ".dat";
  ASSERT_TRUE(SetWindowSubclass(form->Handle(), HandledDuringRun::Proc, 1, reinterpret_cast<DWORD_PTR>(&seen)));
  const HWND window = form->Handle();
  const std::string firstFile = installDir + "App\\f0.dat";
  std::atomic<bool> posted{false};
  std::thread poster([&] {
    if (testsupport::WaitUntil([&] { return !Exists(firstFile); }, 60000))
      posted = PostMessageW(window, HandledDuringRun::kMessage, 0, 0);
  });
  PostMessageW(form->BtnNext->Handle(), BM_CLICK, 0, 0);
  const bool closed = WaitClosed(120000);
  poster.join();
  RemoveWindowSubclass(window, HandledDuringRun::Proc, 1);
  EXPECT_TRUE(closed);
  ASSERT_TRUE(posted) << "the removal never started";
  EXPECT_TRUE(seen.handled);
  EXPECT_TRUE(seen.lastFileWasThere) << "handled only after the file step";
  EXPECT_FALSE(Exists(seen.lastFile));
}

// The positions the bar is given, and whether the window got its messages
// between two of them: each one posts a mark to the window, which the next
// turn of its messages takes away.
struct BarPositions {
  static constexpr UINT kTurn = WM_APP + 19;
  HWND window = nullptr;
  bool turnPending = false;
  int given = 0, givenWithinATurn = 0;
  static LRESULT CALLBACK Bar(HWND bar, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<BarPositions*>(data);
    if (msg == PBM_SETPOS) {
      ++self->given;
      if (self->turnPending) ++self->givenWithinATurn;
      self->turnPending = PostMessageW(self->window, kTurn, 0, 0);
    }
    return DefSubclassProc(bar, msg, wParam, lParam);
  }
  static LRESULT CALLBACK Window(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    if (msg != kTurn) return DefSubclassProc(window, msg, wParam, lParam);
    reinterpret_cast<BarPositions*>(data)->turnPending = false;
    return 0;
  }
};

// The system bar paints itself at once for every position it is given, and
// the run steps it a file at a time, many files between two turns of the
// window's messages: it is given the run's position when the window gets its
// messages, once, and ends at the run's last position.
TEST_F(WizardFixture, TheBarIsGivenAtMostOnePositionForEachTurnOfTheWindowsMessages) {
  constexpr int kFiles = 2000;
  ShowWithManyFiles(kFiles);
  BarPositions bar;
  bar.window = form->Handle();
  const HWND barWindow = form->ProgressBar->Handle();
  ASSERT_TRUE(SetWindowSubclass(barWindow, BarPositions::Bar, 1, reinterpret_cast<DWORD_PTR>(&bar)));
  ASSERT_TRUE(SetWindowSubclass(bar.window, BarPositions::Window, 1, reinterpret_cast<DWORD_PTR>(&bar)));
  PostMessageW(form->BtnNext->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitClosed(120000));
  const int shown = static_cast<int>(SendMessageW(barWindow, PBM_GETPOS, 0, 0));
  RemoveWindowSubclass(barWindow, BarPositions::Bar, 1);
  RemoveWindowSubclass(bar.window, BarPositions::Window, 1);
  EXPECT_FALSE(Exists(installDir + "App\\f0.dat"));
  EXPECT_GT(bar.given, 1);
  EXPECT_EQ(bar.givenWithinATurn, 0) << "of " << bar.given << " positions";
  EXPECT_EQ(shown, form->ProgressBar->Max());
  EXPECT_EQ(form->ProgressBar->Position(), form->ProgressBar->Max());
}

// Argument 1 named the description, so closing after the run starts the
// self-removal batch in the current directory. It waits for the program file
// (held open here, as a running program is) and the description, which the
// window keeps open until it goes, then deletes both and itself.
TEST_F(WizardFixture, ClosingAfterARunStartsTheBatchThatRemovesProgramAndDescription) {
  Install();
  testsupport::WriteBytes(programFile, "the program");
  HANDLE running = CreateFileW(text936::Cp936ToWide(programFile).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                               OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(running, INVALID_HANDLE_VALUE);
  Make("-F");
  form->Show();
  EXPECT_TRUE(WaitClosed(20000));
  EXPECT_EQ(form->LabelState2->Caption(), engine::kStatusDone);
  const std::string batch = folder / "deleteFile.bat";
  ASSERT_TRUE(Exists(batch));
  EXPECT_NE(testsupport::ReadBytes(batch).find("del \"" + programFile + "\""), std::string::npos);
  Sleep(500);
  EXPECT_TRUE(Exists(programFile) && Exists(descPath)) << "both wait for the program to end";
  delete form;
  form = nullptr;
  CloseHandle(running);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !Exists(programFile) && !Exists(descPath) && !Exists(batch); }, 15000));
}

// The framework's box, once it is up: its text, and OK pressed.
struct StayedBox {
  static StayedBox* current;
  bool seen = false;
  std::string text;
  static BOOL CALLBACK Find(HWND w, LPARAM) {
    auto* box = dynamic_cast<forms::TPacMessageBoxForm*>(TWinControl::FindControl(w));
    if (!box || !IsWindowVisible(w) || current->seen) return TRUE;
    current->seen = true;
    current->text = box->redtMessage->Text();
    PostMessageW(box->btnOK->Handle(), BM_CLICK, 0, 0);
    return TRUE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current && !current->seen) EnumThreadWindows(GetCurrentThreadId(), Find, 0);
  }
};
StayedBox* StayedBox::current = nullptr;

// A product file held open by another program (this test, which the run
// never ends): it is scheduled for the restart, the status line says so, and
// without "-F" the box names it before the window closes; with "-F" nothing waits.
TEST_F(WizardFixture, AFileLeftForTheRestartIsToldInTheStatusLineAndTheBox) {
  for (const char* argument2 : {"", "-F"}) {
    SCOPED_TRACE(argument2);
    const bool waits = std::string(argument2).empty();
    Install();
    HANDLE held = CreateFileW(text936::Cp936ToWide(appFile).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    delete form;
    form = nullptr;
    // The last round's self-removal batch has removed its description and
    // itself: this round writes both anew.
    ASSERT_TRUE(testsupport::WaitUntil([&] { return !Exists(folder / "deleteFile.bat"); }, 15000));
    Make(argument2);
    StayedBox box;
    StayedBox::current = &box;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, StayedBox::Tick);
    form->Show();
    if (waits) {
      PostMessageW(form->BtnNext->Handle(), BM_CLICK, 0, 0);
      EXPECT_TRUE(WaitClosed(20000));
    } else {
      // The run starts from the message queue once the window is up, and
      // its end closes the window.
      EXPECT_TRUE(WaitClosed(20000));
    }
    KillTimer(nullptr, timer);
    StayedBox::current = nullptr;
    CloseHandle(held);

    EXPECT_EQ(form->LabelState2->Caption(), engine::kStatusRemovedAtRestart);
    EXPECT_EQ(form->ExitCode(), 3010);
    EXPECT_EQ(box.seen, waits);
    if (waits) {
      EXPECT_NE(box.text.find(appFile), std::string::npos) << box.text;
    }
    EXPECT_TRUE(Exists(appFile));
    EXPECT_FALSE(testsupport::RegistryKeyExists(HKEY_LOCAL_MACHINE, std::string(engine::kInstalledProductsKey) + kCode));
    // Leave no removal of the scratch file for the next restart of the test prefix.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                       L"PendingFileRenameOperations");
  }
}

TEST_F(WizardFixture, ClosingBeforeARunWritesNoBatch) {
  Make();
  form->Show();
  form->BtnCancel->Click();
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(Exists(folder / "deleteFile.bat"));
}

struct SwitchCase {
  std::string argument2;
  bool runs;
};

class StartSwitch : public WizardFixture, public ::testing::WithParamInterface<SwitchCase> {};

// The run of "-F" is posted: it starts once the window is up, from the
// message queue, never inside the show handler.
TEST_P(StartSwitch, StartsTheRunOnShowOnlyForDashF) {
  Install();
  Make(GetParam().argument2);
  form->Show();
  EXPECT_FALSE(form->Running()) << "not inside the show handler";
  Application().ProcessMessages();
  EXPECT_EQ(form->Running() || !form->Visible(), GetParam().runs);
  if (GetParam().runs) {
    EXPECT_TRUE(WaitClosed(20000));
  }
  EXPECT_EQ(form->Engine().RunStarted(), GetParam().runs);
  EXPECT_EQ(Exists(appFile), !GetParam().runs);
  // The run ends by closing the window (which ends the program when it is the main window).
  EXPECT_EQ(form->LabelState2->Caption() == engine::kStatusDone, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartSwitch,
                         ::testing::Values(SwitchCase{"-F", true}, SwitchCase{"-f", true}, SwitchCase{"", false},
                                           SwitchCase{"-X", false}, SwitchCase{"F", false}, SwitchCase{"-FF", false},
                                           SwitchCase{"/F", false}));

// Argument 2 is read once, into the mode; "-F" as argument 1 is a path.
TEST(WizardCommandLine, DashFAsArgumentOneIsADescriptionPathNotTheSwitch) {
  using uninstaller::CommandLineOf;
  using uninstaller::TRunMode;
  const struct {
    std::vector<std::string> arguments;
    TRunMode mode;
  } modes[] = {
      {{"p.desc", "-F"}, TRunMode::Start}, {{"p.desc", "-f"}, TRunMode::Start}, {{"p.desc", "-Q"}, TRunMode::Quiet},
      {{"p.desc", "-q"}, TRunMode::Quiet}, {{"p.desc", ""}, TRunMode::Wizard}, {{"p.desc"}, TRunMode::Wizard},
      {{}, TRunMode::Wizard},              {{"-F"}, TRunMode::Wizard},         {{"-Q", "/LOG"}, TRunMode::Wizard},
      {{"p.desc", "/LOG", "-F"}, TRunMode::Wizard},
  };
  for (const auto& c : modes) {
    const TCommandLine cl = CommandLineOf("C:\\u.exe", c.arguments);
    EXPECT_EQ(cl.mode, c.mode) << (c.arguments.empty() ? std::string() : c.arguments.back());
    EXPECT_EQ(cl.argument1, c.arguments.empty() ? std::string() : c.arguments[0]);
  }
  ScratchFolder folder{"vorix-wizard-dashf"};
  // Argument 1 "-F" names a description file called -F in the current directory.
  wchar_t old[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, old);
  SetCurrentDirectoryW(text936::Cp936ToWide(folder.Path()).c_str());
  testsupport::WriteBytes("-F", engine::PackDescription(Description("Dash")));
  win32::SystemPorts system;
  uninstaller::TAskingFace face;
  auto* form = NewForm<TUnistalltForm>(nullptr, uninstaller::CommandLineOf(folder / "uninst.exe", {"-F", ""}), "-F",
                                       system, face);
  EXPECT_TRUE(form->Engine().Loaded()) << "from the file named -F, the only one there";
  form->Show();
  Application().ProcessMessages();
  EXPECT_FALSE(form->Engine().RunStarted());
  delete form;
  SetCurrentDirectoryW(old);
}

// The help is asked for by argument 1 alone, in four forms of any letter
// case: further on, a deployment tool's run goes on as asked instead of
// ending with 0 having removed nothing. Argument 2 still gives the mode.
TEST(WizardCommandLine, HelpOnlyAsArgumentOne) {
  using uninstaller::TRunMode;
  const struct {
    std::vector<std::string> arguments;
    bool help;
    TRunMode mode;
  } cases[] = {
      {{"/?"}, true, TRunMode::Wizard},
      {{"-?"}, true, TRunMode::Wizard},
      {{"/help"}, true, TRunMode::Wizard},
      {{"/HELP"}, true, TRunMode::Wizard},
      {{"/hElP"}, true, TRunMode::Wizard},
      {{"-h"}, true, TRunMode::Wizard},
      {{"-H"}, true, TRunMode::Wizard},
      {{"/?", "-Q", "/LOG=C:\\h.log"}, true, TRunMode::Quiet},
      {{"/?", "-q"}, true, TRunMode::Quiet},
      {{"-h", "-F"}, true, TRunMode::Start},
      {{"p.desc", "/?"}, false, TRunMode::Wizard},
      {{"p.desc", "-Q", "/?"}, false, TRunMode::Quiet},
      {{"p.desc", "-Q", "-h"}, false, TRunMode::Quiet},
      {{"", "/help"}, false, TRunMode::Wizard},
      {{}, false, TRunMode::Wizard},
      {{"?"}, false, TRunMode::Wizard},
      {{"/??"}, false, TRunMode::Wizard},
      {{"/h"}, false, TRunMode::Wizard},
      {{"-help"}, false, TRunMode::Wizard},
      {{"--help"}, false, TRunMode::Wizard},
      {{"/? "}, false, TRunMode::Wizard},
      {{"C:\\x\\/?"}, false, TRunMode::Wizard},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.arguments) line += "[" + a + "]";
    const uninstaller::TCommandLine cl = uninstaller::CommandLineOf("C:\\u.exe", c.arguments);
    EXPECT_EQ(cl.help, c.help) << line;
    EXPECT_EQ(cl.mode, c.mode) << line;
  }
}

TEST(WizardCommandLine, QuietSwitchAndLogRequestFromTheArgumentsAfterTheDescription) {
  for (const char* other : {"", "-F", "Q", "/Q", "-QQ"})
    EXPECT_NE(uninstaller::CommandLineOf("u.exe", {"p.desc", other}).mode, uninstaller::TRunMode::Quiet) << other;
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> request;
  } cases[] = {
      {{}, std::nullopt},
      {{"-Q"}, std::nullopt},
      {{"-Q", "/LOG=C:\\x\\u.log"}, "C:\\x\\u.log"},
      {{"/log=D:\\a b.log", "-F"}, "D:\\a b.log"},
      {{"-F", "/LOG"}, ""},
      {{"/LOG=a.log", "/Log"}, ""},
      {{"/LOGX"}, std::nullopt},
      {{"LOG=a.log"}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(uninstaller::LogRequest(c.arguments), c.request);
}

TEST_F(WizardFixture, EscapeOnTheReadyPageClosesWithoutARun) {
  Install();
  Make();
  form->Show();
  Application().ProcessMessages();
  PostMessageW(form->BtnNext->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(WaitClosed(5000));
  EXPECT_FALSE(form->Engine().RunStarted());
  EXPECT_TRUE(Exists(appFile));
}

TEST_F(WizardFixture, TheCancelButtonClosesWithoutARun) {
  Install();
  Make();
  form->Show();
  Application().ProcessMessages();
  PostMessageW(form->BtnCancel->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitClosed(5000));
  EXPECT_FALSE(form->Engine().RunStarted());
  EXPECT_TRUE(Exists(appFile));
}

}  // namespace

namespace {

// The window moves to monitors of other scales, the way the system tells it:
// each time the design is laid out anew at that scale, in the place the
// system suggests; back at 96 ppi every control stands exactly as before.
TEST_F(WizardFixture, AMoveToAMonitorOfAnotherScaleLaysTheDesignOutAgain) {
  Make();
  form->Show();
  Application().ProcessMessages();
  const std::vector<scalecheck::TPlaced> designed = scalecheck::LayoutOf(*form);
  const RECT place = scalecheck::WindowRect(*form);
  for (int ppi : {144, 192, 120}) {
    const RECT suggested{place.left - 40, place.top - 30, place.left - 40 + MulDiv(503, ppi, 96),
                         place.top - 30 + MulDiv(355, ppi, 96)};
    scalecheck::SendDpiChanged(*form, ppi, suggested);
    const RECT window = scalecheck::WindowRect(*form);
    EXPECT_EQ(window.left, suggested.left);
    EXPECT_EQ(window.top, suggested.top);
    EXPECT_NEAR(RectWidth(window), 503.0 * ppi / 96, 2) << ppi;
    EXPECT_NEAR(RectHeight(window), 355.0 * ppi / 96, 2) << ppi;
    EXPECT_EQ(form->FrameWidth(), ScaleLine(2, ppi));
    for (const Placed& c : DesignedPlaces(form)) EXPECT_TRUE(scalecheck::StandsScaled(*c.control, c.Bounds(), ppi));
    EXPECT_EQ(form->Label10->Font().PixelHeight(), MulDiv(-12, ppi, 96));
    EXPECT_EQ(form->BtnNext->Font().PixelHeight(), MulDiv(-12, ppi, 96));
    scalecheck::ExpectTextsFit(*form);
  }
  scalecheck::SendDpiChanged(*form, 96, place);
  scalecheck::ExpectSameLayout(scalecheck::LayoutOf(*form), designed);
  EXPECT_EQ(form->FrameWidth(), 2);
}

}  // namespace

namespace {

// ---- One run at a time, and the keyboard after a box

// How many runs started, as the run's log tells: each names its first step once.
int RunsStarted(const std::string& log) {
  const std::string first = "status: \xE6\xAD\xA3\xE5\x9C\xA8\xE5\x88\xA0\xE9\x99\xA4\xE5\x87\x86\xE5\xA4\x87";  // 正在删除准备
  int count = 0;
  for (size_t at = log.find(first); at != std::string::npos; at = log.find(first, at + 1)) ++count;
  return count;
}

// The box that names the running programs, seen from a timer while it is up:
// each time a box shows, `onBox` runs once with it.
struct BoxWatch {
  static BoxWatch* current;
  std::function<void(forms::TPacMessageBoxForm*)> onBox;
  HWND last = nullptr;
  int shown = 0;
  static BOOL CALLBACK Find(HWND w, LPARAM) {
    auto* box = dynamic_cast<forms::TPacMessageBoxForm*>(TWinControl::FindControl(w));
    if (!box || !IsWindowVisible(w) || w == current->last) return TRUE;
    current->last = w;
    ++current->shown;
    current->onBox(box);
    return FALSE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current) EnumThreadWindows(GetCurrentThreadId(), Find, 0);
  }
};
BoxWatch* BoxWatch::current = nullptr;

struct OneRunFixture : WizardFixture {
  OneRunFixture() { system.log.Open(logFile); }
  const std::string logFile = folder / "run.log";
};

// A double click: the second click of the burst reaches a page whose run is
// under way, and the one run goes to its end; the window closes as after any run.
TEST_F(OneRunFixture, TwoClicksInOneBurstMakeOneRunAndTheWindowCloses) {
  Install();
  Make();
  form->Show();
  Application().ProcessMessages();
  PostMessageW(form->BtnNext->Handle(), BM_CLICK, 0, 0);
  PostMessageW(form->BtnNext->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(WaitClosed(20000));
  EXPECT_FALSE(form->Running());
  EXPECT_EQ(RunsStarted(testsupport::ReadBytes(logFile)), 1);
  EXPECT_EQ(form->ExitCode(), 0);
  EXPECT_FALSE(Exists(appFile));
}

// The run pauses a second after the shortcuts, on its own thread: the
// window answers what another thread sends it meanwhile, before the file
// step has begun, and refuses to close: Alt+F4 and the system menu's close
// come as these messages, another program's WM_CLOSE as itself. The system's
// end-of-session query is answered too. The run then ends and closes the
// window as always.
TEST_F(OneRunFixture, TheWindowAnswersAndRefusesToCloseWhileTheRunPauses) {
  // 正在删除快捷方式, 正在删除文件, as the log writes them.
  const std::string shortcuts =
      "status: \xE6\xAD\xA3\xE5\x9C\xA8\xE5\x88\xA0\xE9\x99\xA4\xE5\xBF\xAB\xE6\x8D\xB7\xE6\x96\xB9\xE5\xBC\x8F";
  const std::string files = "status: \xE6\xAD\xA3\xE5\x9C\xA8\xE5\x88\xA0\xE9\x99\xA4\xE6\x96\x87\xE4\xBB\xB6";
  Install();
  Make();
  form->Show();
  Application().ProcessMessages();
  const HWND window = form->Handle();
  struct Answers {
    bool inPause = false, answered = false, closeRefused = false, endSessionAllowed = false;
    std::string logAtAnswer;
  } seen;
  std::thread other([&] {
    if (!testsupport::WaitUntil([&] { return testsupport::ReadBytes(logFile).find(shortcuts) != std::string::npos; },
                                60000))
      return;
    seen.inPause = true;
    DWORD_PTR result = 0;
    // A hang guard only: a window that does not answer fails the test here.
    auto send = [&](UINT msg, WPARAM w, LPARAM l) {
      return SendMessageTimeoutW(window, msg, w, l, SMTO_BLOCK, 30000, &result) != 0;
    };
    seen.answered = send(WM_NULL, 0, 0);
    seen.logAtAnswer = testsupport::ReadBytes(logFile);
    seen.endSessionAllowed = send(WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP) && result != 0;
    send(WM_SYSCOMMAND, SC_CLOSE, 0);
    send(WM_CLOSE, 0, 0);
    seen.closeRefused = IsWindowVisible(window) && testsupport::ReadBytes(logFile).find(files) == std::string::npos;
  });
  PostMessageW(form->BtnNext->Handle(), BM_CLICK, 0, 0);
  const bool closed = WaitClosed(60000);
  other.join();
  ASSERT_TRUE(seen.inPause) << "the run never reached the shortcuts";
  EXPECT_TRUE(seen.answered);
  EXPECT_EQ(seen.logAtAnswer.find(files), std::string::npos) << "answered only once the file step had begun";
  EXPECT_TRUE(seen.endSessionAllowed);
  EXPECT_TRUE(seen.closeRefused);
  EXPECT_TRUE(closed);
  EXPECT_EQ(form->ExitCode(), 0);
  EXPECT_FALSE(Exists(appFile));
}

// A program of the product runs: the box names it. A second click on "卸载"
// and "取消" of the box are queued while it is up, in either order: the
// click finds the run on the stack, also when it waits behind the "取消" and
// reaches the page while the run goes back to ready; the box's "取消" takes
// the page back with the focus on "卸载", as Windows gives it back after a
// modal dialog; Escape then closes the window, without a second run.
struct QueuedClicks : OneRunFixture, ::testing::WithParamInterface<bool> {
  bool CancelFirst() const { return GetParam(); }
};

TEST_P(QueuedClicks, ABoxCancelledWithASecondClickQueuedLeavesOneRun) {
  Install();
  testsupport::CopyProbe(appFile);
  testsupport::Child program("\"" + appFile + "\"");
  ASSERT_TRUE(testsupport::WaitUntil([&] { return program.ShowsAsRunning(); }, 10000));
  Make();
  form->Show();
  Application().ProcessMessages();
  BoxWatch watch;
  watch.onBox = [&](forms::TPacMessageBoxForm* box) {
    // A second box is the fault itself: it is only sent away, so that the test ends.
    if (watch.shown > 1) return static_cast<void>(PostMessageW(box->btnCancel->Handle(), BM_CLICK, 0, 0));
    if (CancelFirst()) PostMessageW(box->btnCancel->Handle(), BM_CLICK, 0, 0);
    PostMessageW(form->BtnNext->Handle(), BM_CLICK, 0, 0);
    if (!CancelFirst()) PostMessageW(box->btnCancel->Handle(), BM_CLICK, 0, 0);
  };
  BoxWatch::current = &watch;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, BoxWatch::Tick);
  PostMessageW(form->BtnNext->Handle(), BM_CLICK, 0, 0);
  const bool ready = testsupport::WaitUntil([&] {
    Application().ProcessMessages();
    return watch.shown > 0 && !form->Running() && form->BtnNext->Enabled();
  }, 20000);
  // A run started after the first one returned would show its box again.
  testsupport::WaitUntil([&] {
    Application().ProcessMessages();
    return false;
  }, 500);
  KillTimer(nullptr, timer);
  BoxWatch::current = nullptr;
  ASSERT_TRUE(ready);
  EXPECT_EQ(watch.shown, 1);
  EXPECT_FALSE(form->Engine().RunStarted());
  EXPECT_TRUE(form->BtnNext->Focused()) << "the focus is back on the button that had it";
  EXPECT_FALSE(form->LabelState2->Visible());
  EXPECT_TRUE(Exists(appFile));
  EXPECT_FALSE(program.HasEnded());

  PostMessageW(form->BtnNext->Handle(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(WaitClosed(5000));
  EXPECT_EQ(RunsStarted(testsupport::ReadBytes(logFile)), 1);
  EXPECT_EQ(form->ExitCode(), engine::kExitUserExit);
}

INSTANTIATE_TEST_SUITE_P(OneRun, QueuedClicks, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "CancelThenClick" : "ClickThenCancel";
                         });

// The system's error box of this thread, once it is up: its text, and OK pressed.
struct ErrorBox {
  static ErrorBox* current;
  bool seen = false;
  std::wstring text, title;
  static BOOL CALLBACK Find(HWND w, LPARAM) {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (std::wstring(cls) != L"#32770" || !IsWindowVisible(w) || current->seen) return TRUE;
    current->seen = true;
    wchar_t text[1024] = {}, title[128] = {};
    GetDlgItemTextW(w, 0xFFFF, text, 1024);
    GetWindowTextW(w, title, 128);
    current->text = text;
    current->title = title;
    PostMessageW(w, WM_COMMAND, IDOK, 0);
    return FALSE;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current && !current->seen) EnumThreadWindows(GetCurrentThreadId(), Find, 0);
  }
};
ErrorBox* ErrorBox::current = nullptr;

// A run that stops on an error (an install folder that is not a full path)
// says why in a box; then "取消" is the way out and has the focus, and the
// window closes from the keyboard under the close rule of a started run.
TEST_F(OneRunFixture, ARunStoppedOnAnErrorLeavesTheWindowClosableFromTheKeyboard) {
  Install();
  testsupport::SetRegistryString(HKEY_LOCAL_MACHINE, std::string(engine::kInstalledProductsKey) + kCode, L"Dir",
                                 "Product\\");
  Make();
  form->Show();
  Application().ProcessMessages();
  ErrorBox box;
  ErrorBox::current = &box;
  const UINT_PTR timer = SetTimer(nullptr, 0, 50, ErrorBox::Tick);
  PostMessageW(form->BtnNext->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  const bool stopped = testsupport::WaitUntil([&] {
    Application().ProcessMessages();
    return box.seen && !form->Running() && form->BtnCancel->Enabled();
  }, 20000);
  KillTimer(nullptr, timer);
  ErrorBox::current = nullptr;
  ASSERT_TRUE(stopped);
  // First in Chinese what happened and what to do, then the engine's text;
  // the box has the wizard's caption.
  EXPECT_EQ(box.text.rfind(L"\u5378\u8F7D\u5728\u4E2D\u9014\u505C\u6B62", 0), 0u) << box.text;  // 卸载在中途停止
  EXPECT_NE(box.text.find(L"not a full path"), std::wstring::npos);
  EXPECT_EQ(box.title, text936::Cp936ToWide(form->Caption()));
  EXPECT_TRUE(form->Engine().RunStarted());
  EXPECT_FALSE(form->BtnNext->Enabled());
  EXPECT_TRUE(form->BtnCancel->Focused());

  PostMessageW(form->BtnCancel->Handle(), WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_TRUE(WaitClosed(5000));
  EXPECT_EQ(form->ExitCode(), engine::kExitFailure);
  EXPECT_TRUE(Exists(appFile));
  EXPECT_FALSE(Exists(folder / "deleteFile.bat")) << "a stopped run keeps the uninstaller";
}

}  // namespace
