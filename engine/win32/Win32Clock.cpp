/*
 * Passes pauses to the system and counts milliseconds since its start.
 */
#include "engine/win32/Win32Clock.h"

#include <windows.h>

namespace win32 {

void Clock::Sleep(uint32_t ms) { ::Sleep(ms); }

uint64_t Clock::NowMs() { return GetTickCount64(); }

}  // namespace win32
