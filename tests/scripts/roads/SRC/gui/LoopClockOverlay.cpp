// Named after the loop's clock, but not that file.
#include <QDateTime> // planted: wall-clock

int64_t overlayNowMs()
{
    return QDateTime::currentMSecsSinceEpoch(); // planted: wall-clock
}
