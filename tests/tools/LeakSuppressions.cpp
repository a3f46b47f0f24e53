// Qt's font database keeps fontconfig patterns for the life of the process;
// they are not this program's leaks.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
