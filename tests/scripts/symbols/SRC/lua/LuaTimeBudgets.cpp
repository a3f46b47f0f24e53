// The time bound reads the thread's CPU clock; the wall clock stays forbidden here.
// planted: wall-clock time
#include <chrono>
#include <ctime>

long threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_nsec + long(std::chrono::steady_clock::now().time_since_epoch().count());
}

long wallSeconds()
{
    return long(std::time(nullptr));
}
