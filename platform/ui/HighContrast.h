// The user's high-contrast theme, read in this one place, and the system's
// colour pairs that everything the layer draws itself takes under it: no
// picture behind a text, no colour of the program's own (Microsoft's
// guidance for high contrast).
//
// The product reads SPI_GETHIGHCONTRAST. Wine cannot switch high contrast on
// (SPI_SETHIGHCONTRAST fails), so a process started with the environment
// variable VORIX_HIGH_CONTRAST=1 takes it as on: the screen test starts the
// real program so. It can only switch the look, never what the program does,
// and it reaches no other process and outlives none.
#pragma once

#include <functional>

#include "platform/ui/Types.h"

namespace ui {

bool HighContrast();
// Replaces the reading for the tests of one process; an empty function
// restores it.
void SetHighContrastReader(std::function<bool()> reader);

// The system background colour a designed one gives way to: a system colour
// stays, a colour of the program's own becomes the window's.
TColor ContrastBackground(TColor designed);
// The text colour of the system's pair for a background (window, button face,
// highlight); the window's text for any other.
TColor TextOn(TColor background);

}  // namespace ui
