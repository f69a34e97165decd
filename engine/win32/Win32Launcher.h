// Starting programs the way WinExec does, through CreateProcessW.
#pragma once

#include "engine/Ports.h"

namespace win32 {

class Launcher : public engine::ILauncher {
 public:
  // The program is the command line's first token, quoted when its path holds
  // blanks, searched as CreateProcessW searches. The new process gets the show
  // mode for its first window and inherits no handles; nothing waits for it.
  // Not done, with CreateProcessW's reason, when it cannot start.
  engine::Done Launch(const std::string& commandLine, engine::ShowMode mode) override;
};

}  // namespace win32
