/*
 * Reads and switches the desktop's Caps Lock through the XKB extension on the X display Qt is
 * connected to; without an X11 connection, each function reports unknown or false and sends
 * nothing.
 */
#include "capslock.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

namespace {

_XDisplay *desktopDisplay()
{
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    // nativeInterface yields null on any platform other than X11, which the callers take as no way
    // to reach the keyboard.
    return x11 ? x11->display() : nullptr;
}

} // namespace

std::optional<bool> capsLockState()
{
    _XDisplay *display = desktopDisplay();
    XkbStateRec state;
    if (display == nullptr || XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return std::nullopt;
    // locked_mods holds only the latched lock, not a key held down, unlike the effective mods
    // tested in switchCapsLockOn.
    return (state.locked_mods & LockMask) != 0;
}

bool setCapsLock(bool on)
{
    _XDisplay *display = desktopDisplay();
    if (display == nullptr || !XkbLockModifiers(display, XkbUseCoreKbd, LockMask, on ? LockMask : 0))
        return false;
    // Xlib buffers requests; flushing sends the lock change to the server at once.
    XFlush(display);
    return true;
}

bool switchCapsLockOn()
{
    _XDisplay *display = desktopDisplay();
    return display != nullptr && switchCapsLockOn(display);
}

bool switchCapsLockOn(_XDisplay *display)
{
    XkbStateRec state;
    if (XkbGetState(display, XkbUseCoreKbd, &state) != Success)
        return false;
    // The effective modifiers hold Lock both while Caps Lock is on and while its key is down.
    if (state.mods & LockMask)
        return false;
    if (!XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask))
        return false;
    XFlush(display);
    return true;
}
