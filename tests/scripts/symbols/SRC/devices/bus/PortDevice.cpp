// planted: firmware-file open
#include <fcntl.h>

// Opens read-write or read-only and returns the descriptor, or -1 on failure.
int openPort(const char* path, bool writable)
{
    const int flags = writable ? O_RDWR : O_RDONLY;
    return open(path, flags);
}
