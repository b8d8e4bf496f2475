#include "capslock.h"

#include <QGuiApplication>

#include <X11/XKBlib.h>

bool switchCapsLockOn()
{
    // Only X11 lets a program change the keyboard lock state. Wayland, the offscreen platform and
    // the other platforms offer nothing for it, so there Caps Lock stays as the user left it.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->display() == nullptr)
        return false;
    return switchCapsLockOn(x11->display());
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
