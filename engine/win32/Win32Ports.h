// The engine's ports on this machine, bundled: the program's entry builds one
// and hands it to what drives the engine. Only the window, which each driver
// has of its own, is added when the engine is made.
#pragma once

#include "engine/Ports.h"
#include "engine/win32/Win32Account.h"
#include "engine/win32/Win32Clock.h"
#include "engine/win32/Win32Files.h"
#include "engine/win32/Win32Launcher.h"
#include "engine/win32/Win32Log.h"
#include "engine/win32/Win32Processes.h"
#include "engine/win32/Win32Registry.h"

namespace win32 {

struct SystemPorts {
  Registry registry;
  FileSystem files;
  Processes processes;
  Launcher launcher;
  Clock clock;
  Account account;
  // The run's log: none unless the command line asks for one.
  FileLog log;

  engine::Ports With(engine::IProgress& progress) {
    return {registry, files, processes, launcher, clock, account, progress, &log};
  }
};

}  // namespace win32
