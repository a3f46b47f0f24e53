// Qt's font database keeps fontconfig patterns, and SDL its joystick device
// lists, for the life of the process; they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libSDL2\n";
}
