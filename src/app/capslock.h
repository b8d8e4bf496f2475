#pragma once

struct _XDisplay;

// Switches Caps Lock on for the whole desktop when it is off and its key is not held down.
// Returns whether anything was sent; false when it was already on or the display system offers no
// way to switch it.
bool switchCapsLockOn();

// The same on a given X display; tests use a connection of their own.
bool switchCapsLockOn(_XDisplay *display);
