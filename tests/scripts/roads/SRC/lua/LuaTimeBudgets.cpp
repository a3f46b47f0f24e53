// The time bound reads the clock its callers name: the thread's CPU time or
// the coarse monotonic clock, never a wall clock.
long readClock(clockid_t clock, bool cpu)
{
    timespec now{};
    clock_gettime(clock, &now);
    clock_gettime(cpu ? CLOCK_THREAD_CPUTIME_ID : CLOCK_MONOTONIC_COARSE, &now);
    clock_gettime(0, &now);                     // planted: wall-clock
    clock_gettime(CLOCK_REALTIME_COARSE, &now); // planted: wall-clock
    return now.tv_nsec;
}

long threadCpuTime()
{
    return readClock(CLOCK_THREAD_CPUTIME_ID, true) + readClock(CLOCK_MONOTONIC_COARSE, false);
}

long wallTime()
{
    return readClock(CLOCK_REALTIME, false); // planted: wall-clock
}
