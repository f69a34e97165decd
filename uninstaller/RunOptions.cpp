/*
 * Settles where the log goes: a path is opened at once, while an empty one makes the log wait
 * until PlaceHeldLog can name it.
 */
#include "uninstaller/RunOptions.h"

#include <windows.h>

#include <stdexcept>

#include "platform/text/Text936.h"
#include "platform/text/Wide.h"
#include "platform/win32/GrowingBuffer.h"

namespace uninstaller {

namespace {

constexpr char kLogSwitch[] = "/LOG";

std::string TemporaryFolder() {
  return text936::WideToCp936(
      win32::GrowingWide([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); }));
}

}  // namespace

std::optional<std::string> LogRequest(const std::vector<std::string>& afterDescription) {
  std::optional<std::string> request;
  const std::string withPath = std::string(kLogSwitch) + "=";
  for (const std::string& argument : afterDescription) {
    const std::string upper = text936::AsciiUpper(argument);
    if (upper == kLogSwitch) request = std::string();
    // Matched in upper case but cut from the original, so "/log=C:\a.log" gives "C:\a.log";
    // "/LOG=" gives an empty path, as "/LOG" does.
    if (upper.compare(0, withPath.size(), withPath) == 0) request = argument.substr(withPath.size());
  }
  return request;
}

void StartLog(win32::FileLog& log, const std::optional<std::string>& request) {
  if (!request) return;
  if (request->empty()) return log.Hold();
  log.Open(*request);
}

void PlaceHeldLog(win32::FileLog& log, const std::string& productCode) {
  if (!log.Holding()) return;
  const std::string folder = TemporaryFolder();
  if (folder.empty()) return;
  try {
    // GetTempPathW ends the folder with a backslash, so the name is appended directly.
    log.Open(folder + (productCode.empty() ? std::string("uninst") : productCode) + ".log");
  } catch (const std::runtime_error&) {
  }
}

}  // namespace uninstaller
