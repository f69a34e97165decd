// The run's progress on the page. The run publishes into a record on its own
// thread (engine::TProgressRecord); the page takes what changed on a timer of
// the window's thread and shows it, so the system bar repaints once a tick
// however many files went meanwhile, and the run never waits for a paint.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "engine/ProgressRecord.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace uninstaller {

// How often the page shows the run's progress.
inline constexpr UINT kProgressTickMs = 30;

class TWizardProgress {
 public:
  // `ask` puts the run's question to the person; the run waits for it.
  explicit TWizardProgress(std::function<bool(const std::string&)> ask);

  // What the run publishes into.
  engine::IProgress& Record() { return record_; }
  // The run starts: the bar at 0, and the status line and the bar take
  // what the run publishes on `window`'s timer `timerId` from now on.
  void Start(HWND window, UINT_PTR timerId, ui::TLabel& status, ui::TProgressBar& bar);
  // The timer's tick: shows what the run published since the last one.
  void Show();
  // The run has returned: its last state shown, the timer stopped.
  void Stop();

 private:
  engine::TProgressRecord record_;
  HWND window_ = nullptr;
  UINT_PTR timerId_ = 0;
  ui::TLabel* status_ = nullptr;
  ui::TProgressBar* bar_ = nullptr;
};

}  // namespace uninstaller
