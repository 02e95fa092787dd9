#pragma once
// Whether the program can open windows, asked before anything of the user interface starts (the
// toolkit ends the process when it is made without a display it can reach).
#include <cstdint>

namespace kz {

class TWinControl;

// True when the platform the toolkit will use has a display: QT_QPA_PLATFORM naming "offscreen" (or a
// platform other than xcb and wayland, which needs no server), WAYLAND_DISPLAY set, or DISPLAY naming an
// X server that accepts a connection (a local display ":N" is tried on its socket; a remote one is
// believed). False otherwise, without ever starting the toolkit.
bool AffichageDisponible();

// Turns the loop (without the user's input and the sockets) until the window system shows Fenetre's window,
// then paints it at once; at most DelaiMs. For a window that must be seen before the program goes
// busy (a wait window): a window is only drawn on screen once the window system has mapped it. True
// when it was shown within the delay. REQUIRES: Fenetre is visible.
bool AttendreAffichage(TWinControl* Fenetre, int32_t DelaiMs);

}  // namespace kz
