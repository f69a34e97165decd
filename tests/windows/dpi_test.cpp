// The windows made on a screen of another scale, as the uninstaller makes
// them: aware of each monitor's scale, each form lays its 96 ppi design out
// at the scale of the monitor it appears on when it is made. The screen's
// scale is the prefix's LogPixels, which dpi_run.sh sets before it starts
// this program and names in VORIX_TEST_PPI. The program carries the
// gallery's manifest, aware of each monitor's scale as the uninstaller is.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/DescriptionFile.h"
#include "engine/RunOutcome.h"
#include "forms/PacMessageBoxFrm.h"
#include "forms/StandFrm.h"
#include "platform/ui/Application.h"
#include "platform/win32/Handles.h"
#include "tests/windows/scale_checks.h"
#include "tests/windows/win32_test_support.h"
#include "uninstaller/UnistallUnit.h"

using namespace ui;
using uninstaller::TCommandLine;
using uninstaller::TUnistalltForm;

namespace {

int ScreenPpi() {
  const char* ppi = std::getenv("VORIX_TEST_PPI");
  return ppi ? std::atoi(ppi) : 0;
}

const std::string kProduct = "\xC6\xBD\xCC\xA8\xB9\xDC\xC0\xED\xCF\xB5\xCD\xB3";  // 平台管理系统

struct ScreenScale : ::testing::Test {
  void SetUp() override {
    ASSERT_GT(ScreenPpi(), 96) << "dpi_run.sh gives the screen its scale and names it in VORIX_TEST_PPI";
    ppi = ScreenPpi();
    // An unaware program would be told 96 here.
    win32::WindowDC screen(nullptr, win32::WindowDC::Client);
    ASSERT_EQ(GetDeviceCaps(screen.get(), LOGPIXELSY), ppi);
  }
  TUnistalltForm* MakeWizard() {
    testsupport::WriteBytes(descPath,
                            engine::PackDescription("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<Install><PrdInfo><PrdNm>" +
                                                    kProduct + "</PrdNm><PrdCode>{0}</PrdCode></PrdInfo>" +
                                                    testsupport::kEmptyDescriptionSections + "</Install>"));
    wizard.reset(NewForm<TUnistalltForm>(nullptr, uninstaller::CommandLineOf(folder / "uninst.exe", {descPath, ""}),
                                         descPath, system, face));
    wizard->Show();
    Application().ProcessMessages();
    return wizard.get();
  }
  int ppi = 0;
  testsupport::ScratchFolder folder{"vorix-dpi"};
  const std::string descPath = folder / "product.desc";
  win32::SystemPorts system;
  uninstaller::TAskingFace face;
  std::unique_ptr<TUnistalltForm> wizard;
};

TEST_F(ScreenScale, TheMonitorTellsTheScaleOfTheScreen) {
  EXPECT_EQ(MonitorPixelsPerInch({0, 0, 100, 100}), ppi);
}

// The wizard's window measures its design times the scale, within the
// rounding of its client area and frame, and its parts stand scaled.
TEST_F(ScreenScale, TheWizardIsItsDesignAtTheScreensScale) {
  TUnistalltForm* form = MakeWizard();
  EXPECT_EQ(form->PixelsPerInch(), ppi);
  const RECT window = scalecheck::WindowRect(*form);
  EXPECT_NEAR(RectWidth(window), 503.0 * ppi / 96, 2);
  EXPECT_NEAR(RectHeight(window), 355.0 * ppi / 96, 2);
  EXPECT_EQ(form->FrameWidth(), ScaleLine(2, ppi));
  struct Placed {
    TControl* control;
    RECT design;
  } places[] = {
      {form->TitlePanel(), {0, 0, 499, 22}},   {form->Panel4, {0, 0, 499, 68}},
      {form->Shape6, {0, 67, 499, 68}},        {form->Label10, {32, 93, 409, 106}},
      {form->PanelPros, {22, 260, 476, 276}},  {form->ProgressBar, {0, 0, 454, 16}},
      {form->panButton, {0, 312, 499, 351}},   {form->BtnNext, {322, 11, 388, 30}},
      {form->BtnCancel, {411, 11, 477, 30}},
  };
  for (const Placed& p : places) EXPECT_TRUE(scalecheck::StandsScaled(*p.control, p.design, ppi));
  // A one-pixel line of the design stays a line of whole pixels.
  EXPECT_EQ(form->Shape6->Height(), ScaleLine(1, ppi));
  EXPECT_EQ(form->Label10->Font().PixelHeight(), ScaleLength(-12, ppi));
  EXPECT_EQ(form->TitlePanel()->FTitleLabel->Font().PixelHeight(), ScaleLength(-12, ppi));
  scalecheck::ExpectTextsFit(*form);
  // The caption bar's picture and glyphs come from the set of the scale.
  EXPECT_EQ(form->TitlePanel()->FBackImage->Picture().Height(), ScaleLength(24, ResourceSetFor(ppi)));
  EXPECT_EQ(form->TitlePanel()->FCloseButton->Glyph().Width(), ScaleLength(11, ResourceSetFor(ppi)));
}

// The running page with the longest status line the run shows.
TEST_F(ScreenScale, TheRunningPagesTextsFit) {
  TUnistalltForm* form = MakeWizard();
  form->LabelState2->SetCaption(engine::kStatusRemovedAtRestart);
  form->LabelState2->Show();
  form->PanelPros->Show();
  scalecheck::ExpectTextsFit(*form);
}

// The message box sizes itself to its message in the scaled font; its
// smallest size, margins and gaps are the design's, scaled.
TEST_F(ScreenScale, TheMessageBoxIsLaidOutAtTheScreensScale) {
  std::unique_ptr<forms::TPacMessageBoxForm> box(NewForm<forms::TPacMessageBoxForm>(nullptr));
  box->SetMessageText("");
  box->SetBoxCaption("\xCC\xE1\xCA\xBE");  // 提示
  box->SetFlags(0x24);
  box->Show();
  EXPECT_EQ(box->PixelsPerInch(), ppi);
  EXPECT_EQ(box->Width(), ScaleLength(320, ppi));
  EXPECT_EQ(box->Height(), ScaleLength(170, ppi));
  EXPECT_NEAR(box->btnYes->Width(), ScaleLength(68, ppi), 1);
  EXPECT_NEAR(box->btnNo->Left() - box->btnYes->Left() - box->btnYes->Width(), ScaleLength(10, ppi), 1);
  EXPECT_EQ(box->imgHintInfo->Picture().Height(), ScaleLength(15, ResourceSetFor(ppi)));
  scalecheck::ExpectTextsFit(*box);
}

// A standard form of the root design: frame, caption bar and client area.
TEST_F(ScreenScale, TheStandardFormIsItsDesignAtTheScreensScale) {
  std::unique_ptr<forms::TStandForm> form(NewForm<forms::TStandForm>(nullptr));
  form->SetBorderStyle(TBorderStyle::bsDialog);
  form->Show();
  EXPECT_NEAR(form->ClientWidth(), 696.0 * ppi / 96, 1);
  EXPECT_NEAR(form->TitlePanel()->Height(), 22.0 * ppi / 96, 1);
  scalecheck::ExpectTextsFit(*form);
}

// At the screen's scale as at 96 ppi: another scale and back leave every
// control exactly where it stood.
TEST_F(ScreenScale, AMoveToAnotherScaleAndBackLeavesTheWizardAsItWas) {
  TUnistalltForm* form = MakeWizard();
  const std::vector<scalecheck::TPlaced> made = scalecheck::LayoutOf(*form);
  const RECT place = scalecheck::WindowRect(*form);
  const int other = ppi == 192 ? 144 : 192;
  scalecheck::SendDpiChanged(*form, other,
                             {place.left, place.top, place.left + MulDiv(RectWidth(place), other, ppi),
                              place.top + MulDiv(RectHeight(place), other, ppi)});
  EXPECT_NEAR(RectWidth(scalecheck::WindowRect(*form)), 503.0 * other / 96, 2);
  scalecheck::SendDpiChanged(*form, ppi, place);
  scalecheck::ExpectSameLayout(scalecheck::LayoutOf(*form), made);
}

}  // namespace
