#include "model/system/BluetoothServices.h"

namespace {

bool moduleEnabled = false;
bool settingsFlag = false;

} // namespace

bool bleEnabled()
{
    return moduleEnabled;
}

void bleSetEnabled(bool on)
{
    moduleEnabled = on;
}

bool bleConfigEnabled()
{
    return moduleEnabled;
}

int bleForwardPacket(const uint8_t* /*packet*/, int /*length*/)
{
    return 1;
}

bool bleSettingsFlag()
{
    return settingsFlag;
}

void setBleSettingsFlag(bool on)
{
    settingsFlag = on;
}
