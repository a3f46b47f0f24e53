// planted: wall-clock time
#include <ctime>

long headerSeconds(std::time_t* stamp)
{
    return long(std::time(stamp));
}
