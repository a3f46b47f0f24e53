// The emulated real-time clock reads the host's.
#include <QDateTime>

qint64 rtcSecondsNow()
{
    return QDateTime::currentSecsSinceEpoch();
}
