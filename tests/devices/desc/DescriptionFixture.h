/*
 * Gives each test a working folder with its own copy of the description files, an initialized
 * firmware heap and English as the language. Tests build a matching device with device(), load it
 * into the shared description and adjust parameters through setValue().
 */
#pragma once

// A working folder with the test gyro's description files in ./Devices.

#include "devices/desc/DeviceDescription.h"
#include "devices/registry/DeviceRegistry.h"
#include "model/system/Config.h"
#include "platform/FirmwareHeap.h"
#include "support/TempWorkDir.h"

#include <cstring>
#include <filesystem>
#include <string>

class DescriptionFixture : public TempWorkDir
{
protected:
    static constexpr uint16_t GyroHw = 4660;
    static constexpr uint8_t GyroProtocol = 2;

    void SetUp() override
    {
        TempWorkDir::SetUp();
        initFirmwareHeap();
        std::strcpy(appConfig().languageCode, "en");
        // The base SetUp has to run first, since it provides the folder. This form of copy takes
        // the files directly in the folder but does not descend into subfolders.
        std::filesystem::copy(std::string(RCE_TEST_DATA) + "/devices", workDir() + "/Devices");
    }

    static DeviceInfo device(const char* name, uint16_t hw = GyroHw,
                             uint8_t protocol = GyroProtocol)
    {
        DeviceInfo info;
        info.id = 0x5A01;
        std::strncpy(info.name, name, DeviceInfo::NameSize - 1);
        info.hwVersion = hw;
        info.protocol = protocol;
        info.fwMajor = 2;
        info.fwMinor = 5;
        return info;
    }

    // Sets a parameter's integer value as an answer of the device would.
    void setValue(uint16_t paramId, uint32_t raw)
    {
        DevParam* param = description.findParam(paramId);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(param, nullptr) << paramId;
        // The raw bits are stored as they are, so a float parameter needs the bit pattern of the
        // float.
        param->value = raw;
        param->flags |= DevParam::FlagValid;
    }

    DeviceDescription description;
};
