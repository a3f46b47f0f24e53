// Loads arbitrary bytes as a device description, as the device index and as
// a settings file, then asks the loaded description everything the settings
// screens ask of it and exports and imports its settings.
#include "FuzzFiles.h"

#include "devices/desc/DeviceDescription.h"
#include "devices/registry/DeviceRegistry.h"
#include "model/system/Config.h"
#include "platform/FirmwareHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr uint16_t FuzzHw = 4660;
constexpr uint8_t FuzzProtocol = 2;
constexpr uint8_t SecondPage = 2;
constexpr int TickMs = 20;

DeviceInfo fuzzDevice()
{
    DeviceInfo device;
    device.id = 1;
    std::strcpy(device.name, "Fuzz");
    device.hwVersion = FuzzHw;
    device.protocol = FuzzProtocol;
    return device;
}

void askEverything(DeviceDescription& description)
{
    description.refreshTick(TickMs);
    for (int i = 0; i < description.itemCount(); ++i) {
        const DevPageItem& item = *description.item(i);
        description.isItemVisible(item, 0);
        description.isItemReadOnly(item);
        description.evaluate(item.text.c_str());
        int keyCount = 0;
        const uint16_t* values = nullptr;
        description.findList(item.listId, &keyCount, &values);
        String picture;
        description.bitmapPath(item, &picture);
    }
    description.exportSettings("Export/Fuzz.jsn", "Fuzz");
    description.importSettings("Export/Fuzz.jsn");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    initFirmwareHeap();
    appConfig(); // built once, on its first use
    fuzzMakeFolder("Devices");
    fuzzMakeFolder("Export");
    fuzzWriteFile("Devices/Fuzz.jsn", data, size);
    fuzzWriteFile("Devices/Devices.jsn", data, size);

    DeviceDescription description;
    const DeviceInfo device = fuzzDevice();
    if (description.load(device, 1, "", true) == 0)
        askEverything(description);
    if (description.load(device, SecondPage, "Fuzz", false) == 0)
        askEverything(description);
    description.importSettings("Devices/Fuzz.jsn");
    Vector<DeviceIndexEntry> entries;
    description.loadDeviceIndex(entries);
    return 0;
}
