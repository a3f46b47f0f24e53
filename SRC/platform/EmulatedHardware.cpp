/*
 * Answers each hardware question with a constant, without state or device access, so code that
 * asks takes the same branch on each run.
 */
#include "platform/EmulatedHardware.h"

#include "platform/ResultCode.h"

bool hwIsKwModel()
{
    return true;
}
bool hwIs14ChannelA()
{
    return false;
}
bool hwIs14ChannelB()
{
    return false;
}
bool hwIs14ChannelC()
{
    return false;
}
bool hwIs14ChannelD()
{
    return false;
}

bool rf900Is902to928()
{
    return false;
}
bool rf900Is918to926()
{
    return false;
}
bool rf900Is920to925()
{
    return false;
}
bool rf900Is916Group()
{
    return false;
}
bool rf900Is916to928()
{
    return false;
}
bool rf900Is916to928Alt()
{
    return false;
}
bool rf900RegionLocked()
{
    return false;
}

bool hwPowerRequest()
{
    return false;
}

bool hwBootloaderUpdated()
{
    return false;
}

bool hwIdsChanged()
{
    return false;
}

int hwResetCause()
{
    return 0;
}

// The name is ignored; ResultOk lets the caller carry on as after a real deletion.
int removeModelFile(const char*)
{
    return ResultOk;
}
