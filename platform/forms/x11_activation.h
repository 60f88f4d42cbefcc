// Making a window the active one on X11 when another program asked for it
// (a later copy of this program). Qt's own request carries the time of this
// program's last user input, which a window manager's focus-stealing
// prevention refuses when that input is old; the request here carries the
// X server's current time. With no window manager, the window is given the
// input focus directly.
#pragma once

#include <cstdint>

namespace solvexa::forms {

// Asks for `window` (an X window id of a shown top-level window) to become
// the active window. Does nothing but return false when the program does
// not run on X11 or the X server cannot be reached.
bool ActivateOnX11(std::uint32_t window);

}  // namespace solvexa::forms
