/*
 * Picks the flybarless unit out of the registered devices by name prefix and turns its name into
 * the path of its settings file.
 */
#include "mainmenu/finetun/SpiritUnit.h"

#include "devices/registry/DeviceFileName.h"
#include "devices/registry/DeviceRegistry.h"
#include "platform/String.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr const char* DeviceFolder = "./Devices";
constexpr const char* SettingsExtension = ".jsn";
constexpr const char* UnitPrefix = "SPIRIT";
constexpr size_t UnitPrefixLength = 6;

} // namespace

bool findSpiritSettingsFile(const DeviceRegistry& registry, String& path)
{
    char name[DeviceInfo::NameSize] = {};
    uint32_t id = 0;
    const auto& devices = registry.devices();
    // The loop does not stop at a match, so a later matching device replaces an earlier one.
    for (uint16_t i = 0; i < devices.count(); ++i) {
        const DeviceInfo& device = devices[i];
        if (strncasecmp(device.name, UnitPrefix, UnitPrefixLength) != 0)
            continue;
        std::memcpy(name, device.name, sizeof name);
        // The copy takes the full array, so the last byte is forced to zero to end the string.
        name[sizeof name - 1] = '\0';
        id = device.id;
    }
    if (id == 0)
        return false;
    return findDeviceNamedFile(DeviceFolder, name, SettingsExtension, path);
}
