/*
 * Stands in for a Bluetooth module with a handful of file-level variables. A search makes progress
 * only through bleState(): bleSearchDone() and blePairedCount() read the state without counting,
 * so a caller that polls only those never sees the search end.
 */
#include "model/system/BluetoothServices.h"

#include <cstring>

namespace {

bool moduleEnabled = false;
bool settingsFlag = false;
BleState state = BleOff;
uint8_t searchTicks = 0;
char connectedName[BleNameLength + 1] = {};

constexpr const char* FoundDeviceName = "Halm4";
constexpr int KnownDevicesAfterSearch = 2;

} // namespace

bool bleEnabled()
{
    return moduleEnabled;
}

void bleSetEnabled(bool on)
{
    if (on == moduleEnabled)
        return;
    moduleEnabled = on;
    state = on ? BleIdle : BleOff;
}

bool bleConfigEnabled()
{
    return moduleEnabled;
}

int bleForwardPacket(const uint8_t* /*packet*/, int /*length*/)
{
    return 1;
}

void bleStartSearch()
{
    state = BleSearching;
    searchTicks = 1;
}

BleState bleState()
{
    // bleStartSearch() sets searchTicks to 1, so the 50th query raises it to 51, passes
    // BleSearchQueries and returns the finished state.
    if (state == BleSearching && searchTicks != 0 && ++searchTicks > BleSearchQueries) {
        searchTicks = 0;
        state = BleSearchDone;
    }
    return state;
}

bool bleSearchDone()
{
    return state > BleSearching;
}

int blePairedCount()
{
    return state < BleSearchDone ? 0 : KnownDevicesAfterSearch;
}

const char* bleFoundName()
{
    return FoundDeviceName;
}

const char* bleConnectedName()
{
    return connectedName;
}

void bleConnect(const char* name)
{
    std::strncpy(connectedName, name ? name : "", BleNameLength);
    // strncpy() writes no terminator when the name has 63 characters or more.
    connectedName[BleNameLength] = '\0';
    state = BleConnected;
}

bool bleSettingsFlag()
{
    return settingsFlag;
}

void setBleSettingsFlag(bool on)
{
    settingsFlag = on;
}
