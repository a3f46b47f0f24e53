// planted: firmware-file unlink
#include <unistd.h>

int dropExport(const char* path)
{
    return unlink(path);
}
