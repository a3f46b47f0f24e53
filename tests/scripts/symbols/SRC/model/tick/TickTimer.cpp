// Look-alikes: elapsed time, members and functions named like C file calls,
// and calls on a descriptor already open.
#include <chrono>
#include <sys/stat.h>

namespace files {
int unlink(const char* path);
}

struct Session
{
    int open(int mode);
};

long tickElapsed(Session& session, int descriptor)
{
    struct stat status
    {
    };
    const long elapsed = long(std::chrono::steady_clock::now().time_since_epoch().count());
    return elapsed + session.open(1) + files::unlink("x") + fstat(descriptor, &status);
}
