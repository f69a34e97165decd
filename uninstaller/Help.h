// The program's help, for the administrator who asks it how to run it
// ("/?" as argument 1): the arguments, the switches and the exit codes. It
// changes nothing and ends with 0.
#pragma once

#include "engine/win32/Win32Log.h"
#include "uninstaller/CommandLine.h"

namespace uninstaller {

// Writes the help to the log, if one is asked for ("/LOG" alone: the
// temporary folder's uninst.log, as for any run without a product), and,
// unless the mode is "-Q", shows it in the framework's box until it is
// closed. The help's text is code page 936; its usage names the program by
// its file name, under which a product may ship it. Returns the exit code: 0.
int ShowHelp(const TCommandLine& commandLine, win32::FileLog& log);

}  // namespace uninstaller
