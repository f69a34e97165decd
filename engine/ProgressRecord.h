// The run's progress as a window shows it: the run publishes its status line
// and bar here from its own thread and goes on, and the window's thread takes
// what changed when the record wakes it, so that neither waits for the other.
// A wake is asked for only when there is something worth showing (a new
// status, a maximum, the bar moved by a step of its own), and never while one
// is still waiting to be shown: a run of any number of files wakes the window
// a hundred times or so at most. The run's one question goes to the window's
// thread, and the run waits for the answer there.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/Ports.h"

namespace engine {

// The bar's steps that wake the window, over its whole length.
inline constexpr int kShownBarSteps = 100;

// What the page shows of a run.
struct TShownProgress {
  std::string status;
  int maximum = 100;  // a progress bar's own until the run sets one
  int position = 0;
  bool operator==(const TShownProgress& other) const {
    return status == other.status && maximum == other.maximum && position == other.position;
  }
};

class TProgressRecord : public IProgress {
 public:
  // `ask` puts the run's question to the person on the window's thread and
  // returns the answer; `wake` asks the window's thread to Take (a posted
  // message). Both are called on the run's thread, outside the record's lock.
  TProgressRecord(std::function<bool(const std::string&)> ask, std::function<void()> wake);

  // What the run has published since the last call, on the window's thread;
  // std::nullopt when nothing changed. Between two calls the run may have
  // published many positions: only the last one is shown.
  std::optional<TShownProgress> Take();
  // The window has shown what it took: the next change worth showing wakes
  // it again, at once when one came meanwhile. So a wake never overtakes
  // what the last one painted.
  void Shown();

  // IProgress, on the run's thread.
  void EnterRunningState() override;
  // The window's thread brings the page back itself, once the run has returned.
  void LeaveRunningState() override {}
  bool AllowClosing(const std::string& message) override { return ask_(message); }
  void SetStatus(const std::string& text) override;
  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;

 private:
  // Notes a change, and wakes the window when it is worth showing and no
  // wake is waiting.
  void Changed(std::unique_lock<std::mutex>& lock, bool shows);
  void Wake(std::unique_lock<std::mutex>& lock);

  std::function<bool(const std::string&)> ask_;
  std::function<void()> wake_;
  std::mutex mutex_;
  TShownProgress shown_;
  bool changed_ = false;
  bool wakeWaiting_ = false;  // woken, and not yet shown
  bool showWaiting_ = false;  // a change worth showing that no wake was asked for
  int takenPosition_ = 0;  // where the window last took the bar
};

}  // namespace engine
