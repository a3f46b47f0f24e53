// planted: firmware-file fopen
#include <cstdio>

std::FILE* openExport(const char* path)
{
    auto open = &std::fopen;
    return open(path, "rb");
}
