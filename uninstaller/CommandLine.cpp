#include "uninstaller/CommandLine.h"

#include <windows.h>

#include "platform/text/Text936.h"
#include "platform/text/Wide.h"
#include "platform/win32/GrowingBuffer.h"

namespace uninstaller {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

size_t SkipBlanks(std::wstring_view line, size_t i) {
  while (i < line.size() && IsBlank(line[i])) ++i;
  return i;
}

// Argument 0 from `i` on; `i` is left on the character after it.
std::wstring ProgramArgument(std::wstring_view line, size_t& i) {
  std::wstring program;
  if (i < line.size() && line[i] == L'"') {
    for (++i; i < line.size() && line[i] != L'"'; ++i) program += line[i];
    if (i < line.size()) ++i;
  } else {
    for (; i < line.size() && !IsBlank(line[i]); ++i) program += line[i];
  }
  return program;
}

// One of the following arguments from `i` on; `i` is left on the blank after it.
std::wstring Argument(std::wstring_view line, size_t& i) {
  std::wstring argument;
  size_t backslashes = 0;  // directly in front of the current character
  int quotes = 0;          // 0 outside a quoted part, 1 inside; a run of quotes counts on
  while (i < line.size() && !(IsBlank(line[i]) && quotes == 0)) {
    const wchar_t c = line[i++];
    if (c != L'"') {
      argument += c;
      backslashes = c == L'\\' ? backslashes + 1 : 0;
      continue;
    }
    argument.resize(argument.size() - backslashes / 2);
    if (backslashes % 2 == 1)
      argument.back() = L'"';  // the odd backslash escapes the quote
    else
      ++quotes;
    backslashes = 0;
    // In a run of quotes, every third one is a literal quote and leaves the quoted part.
    for (; i < line.size() && line[i] == L'"'; ++i)
      if (++quotes == 3) {
        argument += L'"';
        quotes = 0;
      }
    if (quotes == 2) quotes = 0;
  }
  return argument;
}

bool IsHelpSwitch(const std::string& argument) {
  const std::string upper = text936::AsciiUpper(argument);
  return upper == "/?" || upper == "-?" || upper == "/HELP" || upper == "-H";
}

}  // namespace

std::vector<std::wstring> SplitCommandLine(std::wstring_view line) {
  size_t i = 0;
  std::vector<std::wstring> arguments{ProgramArgument(line, i)};
  for (i = SkipBlanks(line, i); i < line.size(); i = SkipBlanks(line, i)) arguments.push_back(Argument(line, i));
  return arguments;
}

TCommandLine CommandLineOf(std::string programPath, const std::vector<std::string>& arguments) {
  TCommandLine cl;
  cl.programPath = std::move(programPath);
  if (!arguments.empty()) cl.argument1 = arguments[0];
  cl.help = IsHelpSwitch(cl.argument1);
  if (arguments.size() > 1) {
    const std::string argument2 = text936::AsciiUpper(arguments[1]);
    if (argument2 == "-F") cl.mode = TRunMode::Start;
    if (argument2 == "-Q") cl.mode = TRunMode::Quiet;
    cl.afterDescription.assign(arguments.begin() + 1, arguments.end());
  }
  return cl;
}

TCommandLine ReadCommandLine() {
  const std::vector<std::wstring> line = SplitCommandLine(GetCommandLineW());
  std::vector<std::string> arguments;
  for (size_t i = 1; i < line.size(); ++i) arguments.push_back(text936::WideToCp936(line[i]));
  return CommandLineOf(text936::WideToCp936(win32::ModuleFileName()), arguments);
}

}  // namespace uninstaller
