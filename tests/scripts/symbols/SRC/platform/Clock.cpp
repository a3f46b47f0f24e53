// The emulated real-time clock reads the host's date; Qt's other classes are
// not its use.
// planted: qt QCoreApplication::applicationPid
#include <QCoreApplication>
#include <QDateTime>

qint64 rtcSecondsNow()
{
    return QDateTime::currentSecsSinceEpoch() + QCoreApplication::applicationPid();
}
