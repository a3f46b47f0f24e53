// Named after the file layer's FileSave.cpp, but not that file.
// planted: firmware-file rename
// planted: firmware-file mkstemp
#include <cstdio>
#include <cstdlib>

int replaceFile(const char* from, const char* to)
{
    return std::rename(from, to);
}

int temporaryBeside(char* pattern)
{
    return mkstemp(pattern);
}
