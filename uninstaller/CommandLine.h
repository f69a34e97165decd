// The uninstaller's command line, split by the program itself: splitting it
// with the shell's CommandLineToArgvW would put shell32 and what it pulls in
// into the import table, loaded from the program's own folder before the
// program can restrict where DLLs come from.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace uninstaller {

// How the program runs, as argument 2 asks: the wizard waits for the user;
// "-F" (any letter case) starts the removal as soon as the wizard is up and
// asks nobody; "-Q" (any letter case) runs it without a window or a box.
enum class TRunMode { Wizard, Start, Quiet };

// What the program was started with: its own full path as the system reports
// it for the running program file, command-line argument 1 (empty when not
// given), code page 936, and the mode argument 2 asks for; and every argument
// after the description (argument 2 and on). `help`: argument 1 asks for the
// program's help ("/?", "-?", "/help" or "-h", any letter case) instead of
// naming a description; only there, so that a deployment tool's command line
// with one of them further on still removes the product, or fails, rather than
// ending with 0 having done nothing.
struct TCommandLine {
  std::string programPath;
  std::string argument1;
  TRunMode mode = TRunMode::Wizard;
  std::vector<std::string> afterDescription;
  bool help = false;
};

// The command line of a program at `programPath` given `arguments` (argument
// 1 on): argument 2 is read here, once, into the mode, and argument 1 into
// `help`.
TCommandLine CommandLineOf(std::string programPath, const std::vector<std::string>& arguments);

// Splits a command line into its arguments as CommandLineToArgvW does.
// Argument 0, the program, ends at the next blank or tab, or when it starts
// with a double quote at the next double quote, with no escapes. The others
// are separated by blanks and tabs; a double quote opens or closes a quoted
// part, in which blanks and tabs are text; 2n backslashes before a double
// quote give n backslashes and the quote keeps its meaning, 2n+1 give n
// backslashes and a literal double quote; other backslashes are text. Inside
// a quoted part, a double quote that follows the closing one is a literal
// double quote and leaves the quoted part. Splitting is done on the UTF-16
// text: in code page 936 a trail byte can be 0x5C, the byte of "\".
std::vector<std::wstring> SplitCommandLine(std::wstring_view line);

// The command line of this process.
TCommandLine ReadCommandLine();

}  // namespace uninstaller
