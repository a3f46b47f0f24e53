// planted: wall-clock QDateTime::currentMSecsSinceEpoch
// planted: qt QDateTime::currentMSecsSinceEpoch
#include "tools/ToolStreams.h"

qint64 labelStamp()
{
    return ToolStamp::currentMSecsSinceEpoch();
}
