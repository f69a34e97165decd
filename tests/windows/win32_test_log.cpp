// The log file of a run: every line behind the local time it was given at.
#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/win32/Win32Log.h"
#include "platform/text/Encoding.h"
#include "tests/windows/win32_test_support.h"

using namespace testsupport;

namespace {

SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms) {
  SYSTEMTIME t{};
  t.wYear = year, t.wMonth = month, t.wDay = day, t.wHour = hour, t.wMinute = minute, t.wSecond = second;
  t.wMilliseconds = ms;
  return t;
}

std::string Now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return win32::LogTime(now);
}

// The file's lines, split at CR LF; a last line without its end is kept too.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

TEST(LogTime, FixedWidthFieldsWithMilliseconds) {
  struct Case {
    SYSTEMTIME time;
    const char* text;
  } cases[] = {
      {Time(2026, 12, 18, 7, 30, 12, 345), "2026-12-18 07:30:12.345"},
      {Time(2027, 1, 2, 0, 0, 0, 7), "2027-01-02 00:00:00.007"},
      {Time(1999, 9, 30, 23, 59, 59, 999), "1999-09-30 23:59:59.999"},
      {Time(2030, 10, 5, 12, 4, 9, 40), "2030-10-05 12:04:09.040"},
  };
  for (const Case& c : cases) EXPECT_EQ(win32::LogTime(c.time), c.text);
}

// Lines held until the log has its file keep the time they were given at,
// not the time the file was opened; the text after the time is the line
// unchanged, as UTF-8.
TEST(FileLog, EveryLineStartsWithTheLocalTimeItWasGivenAt) {
  ScratchFolder folder("vorix-log");
  const std::string path = folder / "run.log";
  const std::string chinese = "\xD0\xB6\xD4\xD8 C:\\\xB3\xCC\xD0\xF2";  // 卸载 C:\程序

  win32::FileLog log;
  log.Line("dropped: no log asked for");
  log.Hold();
  const std::string beforeHeld = Now();
  log.Line("held " + chinese);
  Sleep(50);
  const std::string beforeOpen = Now();
  log.Open(path);
  log.Line("written");
  const std::string afterWritten = Now();

  const std::vector<std::string> lines = Lines(ReadBytes(path));
  ASSERT_EQ(lines.size(), 2u) << ReadBytes(path);
  const std::regex stamped(R"((\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}) (.*))");
  std::smatch held, written;
  ASSERT_TRUE(std::regex_match(lines[0], held, stamped)) << lines[0];
  ASSERT_TRUE(std::regex_match(lines[1], written, stamped)) << lines[1];
  EXPECT_EQ(held[2].str(), text936::Cp936ToUtf8("held " + chinese));
  EXPECT_EQ(written[2].str(), "written");
  // The fixed-width stamps order as the times do.
  EXPECT_LE(beforeHeld, held[1].str());
  EXPECT_LT(held[1].str(), beforeOpen);
  EXPECT_LE(beforeOpen, written[1].str());
  EXPECT_LE(written[1].str(), afterWritten);
}

}  // namespace
