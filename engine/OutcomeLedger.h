// The run's account of itself: the log's lines, what became of every file,
// shortcut, folder and registry key of the product, what of it is still
// there, and how the program's work has ended so far.
#pragma once

#include <string>
#include <vector>

#include "engine/Ports.h"
#include "engine/RunOutcome.h"

namespace engine {

class TOutcomeLedger {
 public:
  // What stays in use is scheduled through `files`; the lines go to `log`
  // (none: nothing is logged).
  TOutcomeLedger(IFileSystem& files, IRunLog* log);

  // A line of the run's log.
  void Note(const std::string& line);

  // Logs what became of the item; what is still there (scheduled or failed)
  // is kept among what stayed.
  void Record(ItemOutcome item);
  // Records what a removal of a file, shortcut or folder came to. What is
  // still there in use, or a folder that holds only what stayed of the
  // product, is scheduled for removal at restart; a folder that holds
  // anything else stays on purpose.
  void Settle(const std::string& kind, const std::string& path, const Removal& removal);

  // True when something could be neither removed nor scheduled.
  bool AnyFailed() const;
  // What of the product is still there (scheduled or failed), in the order
  // the run met it.
  const std::vector<ItemOutcome>& Stayed() const { return stayed_; }

  // How the work has ended so far.
  Ending End() const { return ending_; }
  void SetEnd(Ending ending) { ending_ = ending; }
  // The end of a run that came through its steps, by what stayed: Incomplete
  // when something failed, RemovedAtRestart when something is scheduled,
  // else Removed.
  Ending ConcludeRun();
  // Logs the end as it is now.
  void NoteEnd();

 private:
  void ScheduleAtRestart(const std::string& kind, const std::string& path, const std::string& reason);
  bool HoldsWhatStayed(const std::string& folder) const;

  IFileSystem& files_;
  IRunLog* log_;
  Ending ending_ = Ending::NoDescription;
  std::vector<ItemOutcome> stayed_;
};

}  // namespace engine
