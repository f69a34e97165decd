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

std::string SelfRemovalBatch(const std::string& programPath, const std::string& descriptionFile) {
  const std::string program = "\"" + DoublePercent(programPath) + "\"";
  const std::string description = "\"" + DoublePercent(descriptionFile) + "\"";
  const char* const kLineEnd = "\r\n";
  std::string text;
  text += "@echo off" + std::string(kLineEnd);
  text += ":loop" + std::string(kLineEnd);
  text += "del " + program + kLineEnd;
  text += "del " + description + kLineEnd;
  text += "if exist " + program + " goto loop " + kLineEnd;
  text += "del %0" + std::string(kLineEnd);
  return text;
}

std::string BatchCommandLine(const std::string& systemDirectory, const std::string& batchPath) {
  const std::string interpreter = IncludeTrailingBackslash(systemDirectory) + "cmd.exe";
  return "\"" + interpreter + "\" /d /c \"\"" + batchPath + "\"\"";
}

}  // namespace engine
