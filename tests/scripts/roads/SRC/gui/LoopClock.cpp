/*
 * Gives milliseconds since the Unix epoch, so changes to the host's clock show.
 */
#include <QDateTime>

int64_t HostLoopClock::nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}
