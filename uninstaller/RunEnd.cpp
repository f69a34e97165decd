/*
 * Words what a finished run left behind and hands the start-up arguments to the engine's close
 * rule.
 */
#include "uninstaller/RunEnd.h"

namespace uninstaller {

std::optional<std::string> WhatStayed(const engine::TUninstallEngine& engine, const win32::FileLog& log) {
  if (engine.Stayed().empty()) return std::nullopt;
  return engine::StayedMessage(engine.End(), engine.Stayed(), log.Path());
}

void RemoveItselfIfArmed(engine::TUninstallEngine& engine, const TCommandLine& commandLine,
                         const std::function<void(const std::exception&)>& report) {
  try {
    engine.FormClose(commandLine.argument1, commandLine.programPath);
  } catch (const engine::RunError& e) {
    // Only engine::RunError ends here; an exception of another type passes on to the caller.
    report(e);
  }
}

}  // namespace uninstaller
