// The uninstaller's own command-line splitting, against a table of the
// system's rules and against the system's CommandLineToArgvW itself.
#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <random>
#include <string>
#include <vector>

#include "uninstaller/CommandLine.h"

namespace {

using Arguments = std::vector<std::wstring>;

// What the shell's CommandLineToArgvW makes of a line.
Arguments ShellSplit(const std::wstring& line) {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(line.c_str(), &count);
  Arguments arguments(argv, argv + count);
  LocalFree(argv);
  return arguments;
}

struct SplitCase {
  const wchar_t* line;
  Arguments arguments;
};

const SplitCase kSplitCases[] = {
    // Argument 0: up to a blank or a tab, or from a quote to the next quote, backslashes as they are.
    {LR"(C:\a\uninst.exe)", {LR"(C:\a\uninst.exe)"}},
    {LR"("C:\Program Files\a\"uninst.exe x)", {LR"(C:\Program Files\a\)", L"uninst.exe", L"x"}},
    {L"C:\\a\\uninst.exe\tx", {L"C:\\a\\uninst.exe", L"x"}},
    {LR"(" leading blank" x)", {L" leading blank", L"x"}},
    {L" x y", {L"", L"x", L"y"}},
    // Blanks and tabs between arguments, however many; none at the end.
    {L"p  a \t b\t", {L"p", L"a", L"b"}},
    // Quoted parts, empty arguments.
    {LR"(p "C:\Program Files\x.desc" -F)", {L"p", LR"(C:\Program Files\x.desc)", L"-F"}},
    {LR"(p "" -F)", {L"p", L"", L"-F"}},
    {LR"(p a"b c"d)", {L"p", L"ab cd"}},
    {LR"(p "unclosed quote)", {L"p", L"unclosed quote"}},
    // Backslashes: 2n before a quote give n and the quote counts, 2n+1 give n and a literal quote.
    {LR"(p a\\\\"b c" d)", {L"p", LR"(a\\b c)", L"d"}},
    {LR"(p a\\\"b c)", {L"p", LR"(a\"b)", L"c"}},
    {LR"(p a\"b)", {L"p", LR"(a"b)"}},
    {LR"(p "C:\dir\\" x)", {L"p", LR"(C:\dir\)", L"x"}},
    {LR"(p C:\dir\ x)", {L"p", LR"(C:\dir\)", L"x"}},
    {LR"(p "C:\dir\" x)", {L"p", LR"(C:\dir" x)"}},
    // A quote right after the closing one: a literal quote, and the quoted part is left.
    {LR"(p "a""b c")", {L"p", LR"(a"b)", L"c"}},
    {LR"(p """a b)", {L"p", LR"("a)", L"b"}},
    {LR"(p """" x)", {L"p", LR"(" x)"}},
    {LR"(p """""" x)", {L"p", LR"("")", L"x"}},
    // Text beyond ASCII, split before it is converted: 誠's code page 936 trail byte is that of "\".
    {L"p \"\u8AA0\\\" \u4EA7\u54C1", {L"p", L"\u8AA0\" \u4EA7\u54C1"}},
};

TEST(CommandLineSplit, FollowsTheSystemsRules) {
  for (const SplitCase& c : kSplitCases) {
    EXPECT_EQ(uninstaller::SplitCommandLine(c.line), c.arguments) << c.line;
    EXPECT_EQ(ShellSplit(c.line), c.arguments) << c.line << " (the table itself)";
  }
}

// Lines made of the characters the rules turn on, split both ways.
TEST(CommandLineSplit, AgreesWithTheShellOnRandomLines) {
  const wchar_t alphabet[] = {L'a', L'\\', L'"', L' ', L'\t', L'\u8AA0'};
  std::mt19937 random(20240613);
  std::uniform_int_distribution<size_t> pick(0, std::size(alphabet) - 1), length(0, 24);
  for (int i = 0; i < 20000; ++i) {
    std::wstring line = L"p";
    for (size_t n = length(random); n > 0; --n) line += alphabet[pick(random)];
    ASSERT_EQ(uninstaller::SplitCommandLine(line), ShellSplit(line)) << line;
  }
}

}  // namespace
