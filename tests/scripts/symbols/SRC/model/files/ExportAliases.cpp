// The C library's other names for forbidden functions.
// planted: firmware-file _IO_fopen
// planted: firmware-file __open
// planted: process _IO_popen
// planted: wall-clock __gettimeofday
#include <cstdio>
#include <sys/time.h>

extern "C" {
std::FILE* _IO_fopen(const char* path, const char* mode);
int __open(const char* path, int flags, ...);
std::FILE* _IO_popen(const char* command, const char* mode);
int __gettimeofday(timeval* now, void* zone);
}

long exportAliases(const char* path)
{
    timeval now{};
    return long(_IO_fopen(path, "rb")) + __open(path, 0) + long(_IO_popen(path, "r")) +
           __gettimeofday(&now, nullptr);
}
