/*
 * Puts the run's errors, messages and closing question in boxes owned by the wizard's window, so
 * ShowOn must set form_ before any of them except AnotherRunOpen.
 */
#include "uninstaller/WizardFace.h"

#include <windows.h>

#include "platform/ui/Application.h"

namespace uninstaller {

namespace {

// 该产品的卸载程序已在运行。
constexpr char kAlreadyRunning[] =
    "\xB8\xC3\xB2\xFA\xC6\xB7\xB5\xC4\xD0\xB6\xD4\xD8\xB3\xCC\xD0\xF2\xD2\xD1\xD4\xDA\xD4\xCB\xD0\xD0\xA1\xA3";

}  // namespace

void TWizardFace::Report(const std::exception& e, TErrorStage stage, const std::string& logPath) {
  // Before the description is read the form's own caption is not used; the fixed one stands in.
  const std::string caption = stage == TErrorStage::Description ? std::string(forms::kPromptCaption) : form_->Caption();
  form_->ShowMessageBox(ErrorMessage(stage, e.what(), logPath).c_str(), caption.c_str(), MB_OK | MB_ICONERROR, 1);
}

void TAskingFace::Tell(const std::string& message) { form_->ShowMsg(message, 0); }

// The system's box: the window that would own the framework's is not up.
void TAskingFace::AnotherRunOpen() {
  ui::Application().MessageBox(kAlreadyRunning, forms::kPromptCaption, MB_OK | MB_ICONINFORMATION);
}

bool TAskingFace::AllowClosing(const std::string& message) {
  // Any result but IDOK, Cancel included, counts as a refusal.
  return form_->ShowMessageBox(message.c_str(), forms::kPromptCaption, MB_OKCANCEL | MB_ICONWARNING, 0) == IDOK;
}

}  // namespace uninstaller
