// A fixture of the Windows tests that put controls on a real, shown form.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/Forms.h"

namespace testsupport {

// One shown form serves every test of a suite: creating and destroying a
// top-level window costs seconds under a display without a window manager.
// Each test leaves it bare: the controls and styles it made go at its end.
class ShownFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    form = ui::NewForm<ui::TForm>(nullptr);
    form->SetBounds(40, 40, 520, 360);
    form->Show();
  }
  static void TearDownTestSuite() {
    delete form;
    form = nullptr;
  }
  void TearDown() override {
    while (form->ComponentCount() > 0) delete form->Components(form->ComponentCount() - 1);
  }

  static inline ui::TForm* form = nullptr;
};

}  // namespace testsupport
