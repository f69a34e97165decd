#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "tools/desctool/DescTool.h"
#include "platform/text/Wide.h"

// The wide command line, so that paths outside the system code page survive.
int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(text936::WideToCp936(argv[i]));
  return desctool::Main(args);
}
