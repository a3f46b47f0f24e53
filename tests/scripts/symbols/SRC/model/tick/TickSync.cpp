// planted: wall-clock ntp_gettime
// planted: wall-clock adjtimex
#include <sys/timex.h>

long tickOffset()
{
    ntptimeval now{};
    timex adjustment{};
    return ntp_gettime(&now) + adjtimex(&adjustment) + now.time.tv_sec;
}
