#include "uninstaller/QuietRun.h"

#include <exception>

#include "engine/Headless.h"
#include "engine/RunOutcome.h"
#include "engine/UninstallEngine.h"
#include "uninstaller/RunEnd.h"
#include "uninstaller/RunLock.h"
#include "uninstaller/RunOptions.h"

namespace uninstaller {

// The engine logs why a load or a run failed; what is left to log here is
// what the window would have shown in a box.
int RunQuietly(const TCommandLine& commandLine, const std::string& descriptionFile, win32::SystemPorts& system) {
  engine::NoWindow window;
  engine::TUninstallEngine engine(system.With(window));
  try {
    engine.LoadDescriptionFile(descriptionFile);
  } catch (const std::exception&) {
  }
  PlaceHeldLog(system.log, engine.ProductCode());
  if (!engine.Loaded()) return engine::ExitCode(engine.End());
  TRunLock productLock;
  if (!productLock.HoldProduct(engine.ProductCode())) return EndAsAnotherRun(commandLine, system.log);
  try {
    engine.Run();
  } catch (const std::exception&) {
  }
  if (const std::optional<std::string> stayed = WhatStayed(engine, system.log)) system.log.Line("message: " + *stayed);
  RemoveItselfIfArmed(engine, commandLine,
                      [&](const std::exception& e) { system.log.Line(std::string("error: ") + e.what()); });
  return engine::ExitCode(engine.End());
}

}  // namespace uninstaller
