// A fetched package's own object: its list allows the C library's memory
// functions and the firmware heap's allocators, never a file.
// planted: fetched-lodepng fopen
#include <cstdio>
#include <cstring>

void* lodepng_malloc(std::size_t size);

unsigned char* decodeCopy(const unsigned char* data, std::size_t size)
{
    auto* copy = static_cast<unsigned char*>(lodepng_malloc(size));
    std::memmove(copy, data, size);
    return copy;
}

std::FILE* openPng(const char* path)
{
    return std::fopen(path, "rb");
}
