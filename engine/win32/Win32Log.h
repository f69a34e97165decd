// The run's log as a file, asked for on the command line: UTF-8, one line at a
// time, each handed to the system as it comes, so that a run that is killed
// leaves its log up to that line. Every line starts with the local time it was
// given at, to the millisecond ("2026-12-18 07:30:12.345 "), so that a slow
// step shows and a line matches the system's other events.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "engine/Ports.h"
#include "platform/win32/Handles.h"

namespace win32 {

// The time in front of a log line: "YYYY-MM-DD hh:mm:ss.mmm".
std::string LogTime(const SYSTEMTIME& time);

class FileLog : public engine::IRunLog {
 public:
  // Until Hold or Open, no log is asked for and every line is dropped.
  // Hold: the lines are kept, with the time they were given at, until Open
  // names the file.
  void Hold() { holding_ = true; }
  // Creates the file (replacing one of that name) and writes the lines held
  // so far. Throws std::runtime_error with the system's reason when it cannot.
  void Open(const std::string& path);
  bool Holding() const { return holding_; }
  // The file written to; empty while there is none.
  const std::string& Path() const { return path_; }
  void Line(const std::string& text) override;

 private:
  void Write(const std::string& text);

  bool holding_ = false;
  std::vector<std::string> held_;
  std::string path_;
  KernelHandle file_;
};

}  // namespace win32
