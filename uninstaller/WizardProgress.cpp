#include "uninstaller/WizardProgress.h"

#include <utility>

namespace uninstaller {

TWizardProgress::TWizardProgress(std::function<bool(const std::string&)> ask) : record_(std::move(ask)) {}

void TWizardProgress::Start(HWND window, UINT_PTR timerId, ui::TLabel& status, ui::TProgressBar& bar) {
  window_ = window;
  timerId_ = timerId;
  status_ = &status;
  bar_ = &bar;
  bar.SetPosition(0);
  SetTimer(window, timerId, kProgressTickMs, nullptr);
}

void TWizardProgress::Show() {
  const std::optional<engine::TShownProgress> shown = record_.Take();
  if (!shown) return;
  if (status_->Caption() != shown->status) status_->SetCaption(shown->status);
  if (bar_->Max() != shown->maximum) bar_->SetMax(shown->maximum);
  if (bar_->Position() != shown->position) bar_->SetPosition(shown->position);
}

void TWizardProgress::Stop() {
  KillTimer(window_, timerId_);
  Show();
}

}  // namespace uninstaller
