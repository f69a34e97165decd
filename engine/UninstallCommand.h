// The command line of an uninstall command: an installed program and the
// arguments the install description gives it.
#pragma once

#include <optional>
#include <string>

namespace engine {

// The program's path in quotes, so that a path with a blank cannot start
// another program that happens to match its first word (C:\Program.exe for
// C:\Program Files\...), then the arguments.
//
// A command script (.bat or .cmd) is run by the command interpreter, which
// would read "&", "|", "<", ">", "^" and parentheses in its arguments as its
// own syntax and start whatever follows: outside quotes each of them gets a
// "^", so that the script receives the arguments as written. "%" and "!"
// (expanded anywhere, quotes or not) and line breaks cannot be made safe:
// for such a script the answer is std::nullopt, and the command is not run.
std::optional<std::string> UninstallCommandLine(const std::string& program, const std::string& arguments);

}  // namespace engine
