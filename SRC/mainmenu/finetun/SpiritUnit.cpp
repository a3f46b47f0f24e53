#include "mainmenu/finetun/SpiritUnit.h"

#include "devices/registry/DeviceRegistry.h"
#include "platform/FileLayer.h"
#include "platform/PathConfine.h"
#include "platform/String.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

constexpr const char* DeviceFolder = "./Devices";
constexpr const char* SettingsExtension = ".jsn";
constexpr const char* UnitPrefix = "SPIRIT";
constexpr size_t UnitPrefixLength = 6;

bool isNameCharacter(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 && (std::isalnum(byte) || c == ' ' || c == '_' || c == '-' || c == '+');
}

} // namespace

bool isSafeDeviceName(const char* name)
{
    if (!name || *name == '\0')
        return false;
    for (const char* c = name; *c; ++c) {
        if (!isNameCharacter(*c))
            return false;
    }
    return true;
}

bool findSpiritSettingsFile(const DeviceRegistry& registry, String& path)
{
    char name[DeviceInfo::NameSize] = {};
    uint32_t id = 0;
    const auto& devices = registry.devices();
    for (uint16_t i = 0; i < devices.count(); ++i) {
        const DeviceInfo& device = devices[i];
        if (strncasecmp(device.name, UnitPrefix, UnitPrefixLength) != 0)
            continue;
        std::memcpy(name, device.name, sizeof name);
        name[sizeof name - 1] = '\0';
        id = device.id;
    }
    if (id == 0 || !isSafeDeviceName(name))
        return false;
    String file(name);
    file.append(SettingsExtension);
    if (confinePath(DeviceFolder, file.c_str(), &path) != 0)
        return false;
    FileInfo info;
    return fileStat(path.c_str(), &info) == 1 && info.size > 0 &&
           (info.attributes & FileAttributeFolder) == 0;
}
