// planted: firmware-file fopen64
#include <cstdio>

std::FILE* openLargeExport(const char* path)
{
    return fopen64(path, "rb");
}
