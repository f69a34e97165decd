// The product's programs that are running while it is removed. They are found
// once, before the run changes anything. A program with a window is asked to
// close the way Windows asks an application whose files are in use, so that
// the user's open work is saved or at least offered to be; all the asked
// programs share one grace period, and whatever still runs after it is ended,
// so that every program file can go. A program without a window has nothing
// to save and is ended at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Ports.h"

namespace engine {

// The grace period that all the asked programs share, however many there are.
inline constexpr uint32_t kCloseGraceMs = 5000;
// How long the windows of one program may take to answer the close messages.
inline constexpr uint32_t kAskTimeoutMs = 1000;
// How long the run waits for ended processes to go.
inline constexpr uint32_t kTerminateWaitMs = 5000;

// One running process of a program file that the run removes.
struct RunningProgram {
  uint32_t id;
  std::string programFile;
  std::vector<std::string> windowTitles;  // its visible top-level windows; none: nothing to ask
};

// The name the user knows a program by: its first window's title, else its file name.
std::string ShownName(const RunningProgram& program);

// The question before the run goes on, code page 936: the programs (their
// shown names, the first few, then the count of all) will be closed, and the
// user should save first.
std::string ClosingMessage(const std::vector<RunningProgram>& programs);

class TRunningPrograms {
 public:
  // `note` takes the log's lines.
  TRunningPrograms(IProcesses& processes, IClock& clock, std::function<void(const std::string&)> note);

  // One enumeration of the running processes, kept by program file until
  // the next one.
  void TakeList();
  // The listed processes of these program files, in the files' order, with
  // their windows; the list is taken first when there is none. Program files
  // compare with ASCII letters folded and nothing else. What is found leaves
  // the list.
  std::vector<RunningProgram> Find(const std::vector<std::string>& programFiles);
  // Brings the programs to an end: those without a window at once, the others
  // asked to close and given kCloseGraceMs together, then ended. Logs what
  // became of each and how long the wait took; a program that could not be
  // ended is left to the removal of its file.
  void Close(const std::vector<RunningProgram>& programs);
  // Ends the listed processes of `path` and waits for them, at most
  // kTerminateWaitMs; the list is taken first when there is none.
  void TerminateProcessesOf(const std::string& path);

 private:
  void End(const std::vector<RunningProgram>& programs, const char* how);

  IProcesses& processes_;
  IClock& clock_;
  std::function<void(const std::string&)> note_;
  // Process ids by AsciiUpper of their program file, from the last enumeration.
  std::optional<std::unordered_map<std::string, std::vector<uint32_t>>> byProgram_;
};

}  // namespace engine
