// Compiled as SRC/platform/HostPath.cpp through a link: a link takes no allowance.
// planted: firmware-file fopen
#include <cstdio>

std::FILE* openHostPath(const char* path)
{
    return std::fopen(path, "rb");
}
