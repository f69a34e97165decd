/*
 * Carries the run's latest progress to the label and bar; Start must supply both before Show has
 * anything to display.
 */
#include "uninstaller/WizardProgress.h"

#include <utility>

namespace uninstaller {

TWizardProgress::TWizardProgress(std::function<bool(const std::string&)> ask, std::function<void()> wake)
    : record_(std::move(ask), std::move(wake)) {}

void TWizardProgress::Start(ui::TLabel& status, ui::TProgressBar& bar) {
  status_ = &status;
  bar_ = &bar;
  bar.SetPosition(0);
}

void TWizardProgress::Show() {
  if (const std::optional<engine::TShownProgress> shown = record_.Take()) {
    if (status_->Caption() != shown->status) status_->SetCaption(shown->status);
    // The maximum goes first: with the old one at 100, a position of 150 would be cut to 100.
    if (bar_->Max() != shown->maximum) bar_->SetMax(shown->maximum);
    if (bar_->Position() != shown->position) bar_->SetPosition(shown->position);
  }
  // Reached even when Take gave nothing, so every Show reports back to the record.
  record_.Shown();
}

}  // namespace uninstaller
