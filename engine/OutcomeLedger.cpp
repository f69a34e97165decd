/*
 * Turns the result of each removal into an outcome, logs it, and keeps in stayed_ the items that
 * are scheduled or failed. Settle picks the outcome and hands it to Record, directly or through
 * ScheduleAtRestart. What stayed_ holds decides later whether a folder that is not empty gets
 * scheduled, and how ConcludeRun ends the run. So a folder's contents must be settled before the
 * folder, and ConcludeRun called after the last item.
 */
#include "engine/OutcomeLedger.h"

#include <utility>

#include "engine/PathNames.h"
#include "platform/text/Text936.h"

namespace engine {

TOutcomeLedger::TOutcomeLedger(IFileSystem& files, IRunLog* log) : files_(files), log_(log) {}

void TOutcomeLedger::Note(const std::string& line) {
  if (log_) log_->Line(line);
}

void TOutcomeLedger::Record(ItemOutcome item) {
  // Logged first, because the move below may empty the item.
  Note(LogLine(item));
  if (item.outcome == Outcome::Scheduled || item.outcome == Outcome::Failed) stayed_.push_back(std::move(item));
}

bool TOutcomeLedger::AnyFailed() const {
  for (const ItemOutcome& item : stayed_) {
    if (item.outcome == Outcome::Failed) return true;
  }
  return false;
}

bool TOutcomeLedger::HoldsWhatStayed(const std::string& folder) const {
  // The closing backslash keeps C:\App from matching C:\Apps\a.dll.
  const std::string prefix = text936::AsciiUpper(IncludeTrailingBackslash(folder));
  for (const ItemOutcome& item : stayed_) {
    if (text936::AsciiUpper(item.path).compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

void TOutcomeLedger::ScheduleAtRestart(const std::string& kind, const std::string& path, const std::string& reason) {
  const Done scheduled = files_.ScheduleRemovalAtRestart(path);
  if (scheduled) {
    Record({kind, path, Outcome::Scheduled, reason});
  } else {
    // Both reasons are kept, as in "in use; not scheduled: access denied".
    Record({kind, path, Outcome::Failed, reason + (reason.empty() ? "" : "; ") + "not scheduled: " + scheduled.reason});
  }
}

// A folder that still holds something the run did not put there stays on
// purpose: the user's own files, or those of another program.
void TOutcomeLedger::Settle(const std::string& kind, const std::string& path, const Removal& removal) {
  switch (removal.result) {
    case RemoveResult::Removed:
      return Record({kind, path, Outcome::Removed, {}});
    case RemoveResult::NotFound:
      return Record({kind, path, Outcome::NotThere, {}});
    case RemoveResult::NotEmpty:
      // One scheduled or failed item below is enough to go on to scheduling; its own request came
      // earlier, so the system handles it before the folder.
      if (!HoldsWhatStayed(path)) return Record({kind, path, Outcome::KeptOtherFiles, {}});
      return ScheduleAtRestart(kind, path, removal.reason);
    case RemoveResult::InUse:
      return ScheduleAtRestart(kind, path, removal.reason);
    case RemoveResult::Link:
      return Record({kind, path, Outcome::KeptLink, {}});
    case RemoveResult::Failed:
      return Record({kind, path, Outcome::Failed, removal.reason});
  }
}

Ending TOutcomeLedger::ConcludeRun() {
  // One failure outweighs any number of scheduled items.
  ending_ = AnyFailed() ? Ending::Incomplete : stayed_.empty() ? Ending::Removed : Ending::RemovedAtRestart;
  return ending_;
}

void TOutcomeLedger::NoteEnd() { Note(std::string("end: ") + EndingText(ending_)); }

}  // namespace engine
