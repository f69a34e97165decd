// The run's progress as a window shows it, 7-Zip's way: the run publishes its
// status line and bar here from its own thread and goes on, and the window's
// thread takes what changed when it likes (on a timer), so that neither waits
// for the other. The run's one question goes to the window's thread, and the
// run waits for the answer there.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/Ports.h"

namespace engine {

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
  // returns the answer; it is called on the run's thread, which waits.
  explicit TProgressRecord(std::function<bool(const std::string&)> ask);

  // What the run has published since the last call, on the window's thread;
  // std::nullopt when nothing changed. Between two calls the run may have
  // published many positions: only the last one is shown.
  std::optional<TShownProgress> Take();

  // IProgress, on the run's thread.
  void EnterRunningState() override;
  // The window's thread brings the page back itself, once the run has returned.
  void LeaveRunningState() override {}
  bool AllowClosing(const std::string& message) override { return ask_(message); }
  void SetStatus(const std::string& text) override;
  void SetMaximum(int maximum) override;
  void SetPosition(int position) override;

 private:
  std::function<bool(const std::string&)> ask_;
  std::mutex mutex_;
  TShownProgress shown_;
  bool changed_ = false;
};

}  // namespace engine
