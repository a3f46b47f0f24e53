// A Lua argument pusher takes a context: no widget notification.
int pushSize(lua_State* L, void* context)
{
    return static_cast<Size*>(context)->push(L);
}

void toggleBox(void* context) // planted: void-notification
{
    static_cast<Checkbox*>(context)->toggle();
}

// The CPU budget reads the thread's own clock: no wall clock.
long threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    clock_gettime(CLOCK_REALTIME, &now); // planted: wall-clock
    return now.tv_nsec;
}

// A clock id passed in is the time bound's file's use alone.
long anyClock(clockid_t id)
{
    timespec now{};
    clock_gettime(id, &now); // planted: wall-clock
    return now.tv_nsec;
}
