// The run's progress on the page. The run publishes into a record on its own
// thread (engine::TProgressRecord), which wakes the window with a posted
// message when there is something worth showing; the page then takes what
// changed and shows it, so the system bar repaints once a wake however many
// files went meanwhile, and the run never waits for a paint.
#pragma once

#include <functional>
#include <string>

#include "engine/ProgressRecord.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace uninstaller {

class TWizardProgress {
 public:
  // `ask` puts the run's question to the person; the run waits for it.
  // `wake` asks the window's thread to Show.
  TWizardProgress(std::function<bool(const std::string&)> ask, std::function<void()> wake);

  // What the run publishes into.
  engine::IProgress& Record() { return record_; }
  // The run starts: the bar at 0, and the status line and the bar take what
  // the run publishes from now on.
  void Start(ui::TLabel& status, ui::TProgressBar& bar);
  // Shows what the run published since the last time.
  void Show();

 private:
  engine::TProgressRecord record_;
  ui::TLabel* status_ = nullptr;
  ui::TProgressBar* bar_ = nullptr;
};

}  // namespace uninstaller
