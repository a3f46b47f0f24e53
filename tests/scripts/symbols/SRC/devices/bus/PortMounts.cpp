// planted: firmware-file setmntent
#include <cstdio>
#include <mntent.h>

std::FILE* openMounts()
{
    return setmntent("/proc/mounts", "r");
}
