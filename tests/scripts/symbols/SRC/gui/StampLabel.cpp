// planted: wall-clock QDateTime::currentMSecsSinceEpoch
#include "tools/ToolStreams.h"

qint64 labelStamp()
{
    return ToolStamp::currentMSecsSinceEpoch();
}
