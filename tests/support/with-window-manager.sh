#!/bin/sh
# Runs a test program on a fresh X server under the openbox window manager, as on a desktop:
# frames, placement and focus come from a real window manager there. Exits 77 (skipped) when
# the X server or the window manager is not installed.
for tool in xvfb-run openbox xprop; do
    command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool yok (scripts/install-deps.sh kurar)"; exit 77; }
done
exec xvfb-run -a -s "-screen 0 1600x1000x24" sh -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    # The window manager is ready once it has announced itself on the root window.
    for i in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
    QT_QPA_PLATFORM=xcb "$@"
    rc=$?
    kill $wm 2>/dev/null
    exit $rc' sh "$@"
