#pragma once

#include <optional>

struct _XDisplay;

// Caps Lock of the desktop's keyboard. Only X11 lets a program read and change the keyboard's lock
// state; Wayland, the offscreen platform and the other platforms offer nothing for it, so there
// the state is unknown (nullopt) and nothing is sent.
std::optional<bool> capsLockState();
bool setCapsLock(bool on);

// Switches Caps Lock on for the whole desktop when it is off and its key is not held down.
// Returns whether anything was sent; false when it was already on or the display system offers no
// way to switch it.
bool switchCapsLockOn();

// The same on a given X display; tests use a connection of their own.
bool switchCapsLockOn(_XDisplay *display);
