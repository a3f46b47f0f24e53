#include "gui/SystemServices.h"

int scanApps(LuaPropsList&, bool)
{
    return 0;
}

void callApps(int, int) {}

void addAppMenuEntries(Frame*, int) {}

void storeAppProps(LuaPropsList&) {}

void closeLua() {}

AppTelemetrySlot* findTelemetryWindow(int32_t, int)
{
    return nullptr;
}

void callTelemetryWindow(int32_t, int, Canvas&) {}

void openPendingAppForm() {}
