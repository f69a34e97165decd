#include "engine/BatchFile.h"

#include "engine/PathNames.h"

namespace engine {

namespace {

// "%" is single-byte in code page 936 and never a trail byte, so a byte-wise
// replacement is safe here.
std::string DoublePercent(const std::string& path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

}  // namespace

std::string SelfRemovalBatch(const std::string& programPath, const std::string& descriptionFile,
                             const std::string& systemDirectory) {
  const std::string program = "\"" + DoublePercent(programPath) + "\"";
  const std::string description = "\"" + DoublePercent(descriptionFile) + "\"";
  // ping is the pause every Windows has; named in full, since the command
  // interpreter would look in the current directory first.
  const std::string ping = "\"" + DoublePercent(IncludeTrailingBackslash(systemDirectory) + "ping.exe") + "\"";
  // The first pass runs at once; "loop" is where a later pass starts, after
  // counting and pausing.
  const std::string lines[] = {
      "@echo off",
      "set /a tries=0",
      "goto first",
      ":loop",
      "set /a tries+=1",
      "if %tries% geq " + std::to_string(kBatchTries) + " goto end",
      ping + " -n " + std::to_string(kBatchPauseSeconds + 1) + " 127.0.0.1 >nul",
      ":first",
      "del " + program,
      "del " + description,
      "if exist " + program + " goto loop ",
      ":end",
      "del %0",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string BatchCommandLine(const std::string& systemDirectory) {
  const std::string interpreter = IncludeTrailingBackslash(systemDirectory) + "cmd.exe";
  return "\"" + interpreter + "\" /d /v:off /c " + kBatchFileName;
}

}  // namespace engine
