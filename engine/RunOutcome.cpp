/*
 * Turns the results of a run into what others read: an exit code for the caller, English lines for
 * the log and code page 936 text for the message box. The functions keep no state between calls.
 * ExitCode and EndingText work from the ending of the whole, LogLine from a single item, and
 * StayedMessage from both, with NamedList to keep its list short.
 */
#include "engine/RunOutcome.h"

namespace engine {

namespace {

// 以下文件将在计算机重新启动后删除：
constexpr char kGoAtRestart[] =
    "\xD2\xD4\xCF\xC2\xCE\xC4\xBC\xFE\xBD\xAB\xD4\xDA\xBC\xC6\xCB\xE3\xBB\xFA\xD6\xD8\xD0\xC2\xC6\xF4\xB6\xAF\xBA\xF3"
    "\xC9\xBE\xB3\xFD\xA3\xBA";
// 以下文件无法删除，请在文件释放后再次运行卸载程序：
constexpr char kCannotGo[] =
    "\xD2\xD4\xCF\xC2\xCE\xC4\xBC\xFE\xCE\xDE\xB7\xA8\xC9\xBE\xB3\xFD\xA3\xAC\xC7\xEB\xD4\xDA\xCE\xC4\xBC\xFE\xCA\xCD"
    "\xB7\xC5\xBA\xF3\xD4\xD9\xB4\xCE\xD4\xCB\xD0\xD0\xD0\xB6\xD4\xD8\xB3\xCC\xD0\xF2\xA3\xBA";
constexpr char kMoreBefore[] = "\xA1\xAD\xA1\xAD\xB5\xC8\xA3\xAC\xB9\xB2 ";  // ……等，共
constexpr char kMoreAfter[] = " \xCF\xEE\xA1\xA3";                           // 项。
constexpr char kLogFile[] = "\xC8\xD5\xD6\xBE\xCE\xC4\xBC\xFE\xA3\xBA";      // 日志文件：

const char* OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::Removed: return "removed";
    case Outcome::NotThere: return "not there";
    case Outcome::KeptShared: return "kept, another product of the suite uses it";
    case Outcome::KeptOtherFiles: return "kept, it holds files that are not the product's";
    case Outcome::KeptLink: return "kept, a link: what it leads to is not the product's";
    case Outcome::Scheduled: return "still there, scheduled for removal at restart";
    case Outcome::Failed: return "FAILED, still there";
  }
  // Reached only by a value outside the enumeration; without a default label, compilers can warn
  // of an enumerator that has no case.
  return "";
}

}  // namespace

int ExitCode(Ending ending) {
  switch (ending) {
    case Ending::Removed:
      return kExitSuccess;
    case Ending::NoDescription:
      return kExitPackageNotOpened;
    case Ending::RemovedAtRestart:
      return kExitRestartRequired;
    case Ending::NotStarted:
      return kExitUserExit;
    case Ending::NotRegistered:
      return kExitUnknownProduct;
    // These three share one code, so the caller cannot tell them apart; EndingText can.
    case Ending::LoadFailed:
    case Ending::Incomplete:
    case Ending::Stopped:
      return kExitFailure;
  }
  // A value outside the enumeration counts as a failure, not as a success.
  return kExitFailure;
}

const char* EndingText(Ending ending) {
  switch (ending) {
    case Ending::NoDescription: return "no description could be opened, nothing removed";
    case Ending::LoadFailed: return "the description file did not load";
    case Ending::NotStarted: return "closed before the run";
    case Ending::NotRegistered: return "the product is not registered here, nothing removed";
    case Ending::Removed: return "removed";
    case Ending::RemovedAtRestart: return "removed, restart needed";
    case Ending::Incomplete: return "not removed: something could neither be removed nor scheduled; still registered";
    case Ending::Stopped: return "stopped on an error; still registered";
  }
  return "";
}

std::string LogLine(const ItemOutcome& item) {
  std::string line = item.kind + " " + item.path + ": " + OutcomeText(item.outcome);
  if (!item.reason.empty()) line += " (" + item.reason + ")";
  return line;
}

std::string NamedList(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size() && i < kItemsNamed; ++i) text += "\r\n" + names[i];
  // The number is that of all names, not of those left out: 7 names give five lines and then one
  // that says 7, while exactly 5 give no such line.
  if (names.size() > kItemsNamed) text += "\r\n" + std::string(kMoreBefore) + std::to_string(names.size()) + kMoreAfter;
  return text;
}

std::string StayedMessage(Ending ending, const std::vector<ItemOutcome>& stayed, const std::string& logPath) {
  // An incomplete run names what blocks it; what goes at restart goes anyway.
  const bool incomplete = ending != Ending::RemovedAtRestart;
  std::vector<std::string> paths;
  for (const ItemOutcome& item : stayed) {
    // With one Failed and one Scheduled item, an incomplete run lists the failed path alone; at
    // RemovedAtRestart every path passed in is listed, whatever its outcome.
    if (!incomplete || item.outcome == Outcome::Failed) paths.push_back(item.path);
  }
  // Each path brings its own CR LF, so the heading ends without one.
  std::string text = (incomplete ? kCannotGo : kGoAtRestart) + NamedList(paths);
  if (!logPath.empty()) text += "\r\n" + std::string(kLogFile) + logPath;
  return text;
}

}  // namespace engine
