// Linked into every program of the sanitizer build (make test-asan, make fuzz), so that programs a
// test starts with an environment of its own (another user, LC_ALL=C, the installed package) keep
// the same leak report as the test itself.

// Libraries that keep allocations of their own until the process ends; not ours to free:
// Firebird's client and its big-number library, and the D-Bus library under Qt's session bus.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfbclient.so\n"
           "leak:libtommath.so\n"
           "leak:libdbus-1.so\n";
}
