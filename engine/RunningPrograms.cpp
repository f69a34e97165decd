/*
 * Finds the processes that run from given files, and ends them. One process list, taken on first
 * need and keyed by upper-cased path, serves both Find and TerminateProcessesOf, and each takes
 * out the entries it uses. Close works on programs such as Find returns: those with a window are
 * asked and share one wait, while the windowless and those that stay go to End. A process that
 * cannot be ended is noted in the log.
 */
#include "engine/RunningPrograms.h"

#include <algorithm>
#include <utility>

#include "engine/PathNames.h"
#include "engine/RunOutcome.h"
#include "platform/text/Text936.h"

namespace engine {

namespace {

// 以下程序将被关闭，请先保存您的工作：
constexpr char kWillBeClosed[] =
    "\xD2\xD4\xCF\xC2\xB3\xCC\xD0\xF2\xBD\xAB\xB1\xBB\xB9\xD8\xB1\xD5\xA3\xAC\xC7\xEB\xCF\xC8\xB1\xA3\xB4\xE6\xC4\xFA"
    "\xB5\xC4\xB9\xA4\xD7\xF7\xA3\xBA";

std::string Named(const RunningProgram& program) {
  return "program " + program.programFile + " (process " + std::to_string(program.id) + ")";
}

}  // namespace

std::string ShownName(const RunningProgram& program) {
  for (const std::string& title : program.windowTitles) {
    if (!title.empty()) return title;
  }
  // No title with text: the name is what follows the folder in the path.
  return program.programFile.substr(ExtractFilePath(program.programFile).size());
}

std::string ClosingMessage(const std::vector<RunningProgram>& programs) {
  std::vector<std::string> names;
  for (const RunningProgram& program : programs) names.push_back(ShownName(program));
  return kWillBeClosed + NamedList(names);
}

TRunningPrograms::TRunningPrograms(IProcesses& processes, IClock& clock, std::function<void(const std::string&)> note)
    : processes_(processes), clock_(clock), note_(std::move(note)) {}

void TRunningPrograms::TakeList() {
  // Set before the loop, so that even an empty list counts as taken.
  byProgram_.emplace();
  for (ProcessEntry& process : processes_.Enumerate()) {
    (*byProgram_)[text936::AsciiUpper(process.programFile)].push_back(process.id);
  }
}

std::vector<RunningProgram> TRunningPrograms::Find(const std::vector<std::string>& programFiles) {
  if (!byProgram_) TakeList();
  std::vector<RunningProgram> found;
  for (const std::string& file : programFiles) {
    auto it = byProgram_->find(text936::AsciiUpper(file));
    if (it == byProgram_->end()) continue;
    // A file that runs as three processes gives three entries, each with the caller's spelling of
    // the path.
    for (uint32_t id : it->second) found.push_back({id, file, processes_.WindowTitles(id)});
    // A file named twice is still one program.
    byProgram_->erase(it);
  }
  return found;
}

void TRunningPrograms::Close(const std::vector<RunningProgram>& programs) {
  std::vector<RunningProgram> windowless;
  std::vector<RunningProgram> asked;
  // Sorted by whether there are titles, not by their text: a program whose only title is empty is
  // still asked.
  for (const RunningProgram& program : programs) (program.windowTitles.empty() ? windowless : asked).push_back(program);
  End(windowless, "no window");
  if (asked.empty()) return;

  const uint64_t start = clock_.NowMs();
  const uint64_t deadline = start + kCloseGraceMs;
  auto left = [&](uint64_t most) {
    const uint64_t now = clock_.NowMs();
    // Once the deadline has passed, the unsigned deadline - now would wrap to a huge wait, hence
    // the 0.
    return static_cast<uint32_t>(now < deadline ? std::min(most, deadline - now) : 0);
  };
  std::vector<uint32_t> running;
  for (const RunningProgram& program : asked) {
    processes_.AskToClose(program.id, left(kAskTimeoutMs));
    // Everyone asked counts as running at first: if the requests use up the time, StillRunning is
    // skipped and all of them go to End.
    running.push_back(program.id);
  }
  // One wait for all: it ends as soon as the last of them has gone.
  if (const uint32_t rest = left(kCloseGraceMs)) running = processes_.StillRunning(running, rest);
  note_("waited " + std::to_string(clock_.NowMs() - start) + " ms for " + std::to_string(asked.size()) +
        " program(s) to close");

  std::vector<RunningProgram> stayed;
  for (const RunningProgram& program : asked) {
    if (std::find(running.begin(), running.end(), program.id) != running.end()) {
      stayed.push_back(program);
    } else {
      note_(Named(program) + ": closed by itself");
    }
  }
  End(stayed, "did not close within the wait");
}

void TRunningPrograms::End(const std::vector<RunningProgram>& programs, const char* how) {
  if (programs.empty()) return;
  std::vector<uint32_t> ids;
  for (const RunningProgram& program : programs) ids.push_back(program.id);
  const std::vector<NotEnded> failed = processes_.Terminate(ids, kTerminateWaitMs);
  for (const RunningProgram& program : programs) {
    // Terminate returns only what it could not end, so a program missing from its list is logged
    // as ended.
    auto it = std::find_if(failed.begin(), failed.end(), [&](const NotEnded& f) { return f.id == program.id; });
    note_(Named(program) + ": " + how + (it == failed.end() ? ", ended" : ", FAILED, could not be ended: " + it->reason));
  }
}

void TRunningPrograms::TerminateProcessesOf(const std::string& path) {
  if (!byProgram_) TakeList();
  auto it = byProgram_->find(text936::AsciiUpper(path));
  if (it == byProgram_->end()) return;
  std::vector<uint32_t> ids = std::move(it->second);
  // Later calls for this path find nothing and return; the ids were moved out first because erase
  // destroys their vector.
  byProgram_->erase(it);
  for (const NotEnded& failed : processes_.Terminate(ids, kTerminateWaitMs)) {
    note_("process " + std::to_string(failed.id) + " of " + path + ": FAILED, could not be ended: " + failed.reason);
  }
}

}  // namespace engine
