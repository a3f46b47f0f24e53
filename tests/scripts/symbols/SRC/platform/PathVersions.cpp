// An older version of a function, asked for by name.
// planted: firmware-file realpath
extern "C" char* realpathOld(const char* path, char* resolved);
__asm__(".symver realpathOld, realpath@GLIBC_2.2.5");

char* resolveOld(const char* path, char* resolved)
{
    return realpathOld(path, resolved);
}
