// The file layer's saves: file calls are its own.
#include <cstdio>

int saveReplacing(const char* temporary, const char* path)
{
    std::FILE* file = std::fopen(temporary, "wb");
    return file && std::fclose(file) == 0 ? std::rename(temporary, path) : -1;
}
