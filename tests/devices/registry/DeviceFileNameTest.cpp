/*
 * Checks which device names may become part of a path, and that the file lookup applies the same
 * rule before it looks at the disk. The lookup runs in a temporary work directory with real files,
 * folders and an existing file outside the device folder.
 */
#include "devices/registry/DeviceFileName.h"

#include "platform/FirmwareHeap.h"
#include "platform/String.h"
#include "support/TempWorkDir.h"

#include <filesystem>

namespace {

TEST(DeviceFileNameTest, SafeNames)
{
    const struct
    {
        const char* name;
        bool safe;
    } cases[] = {
        {"Gyro 7", true}, {"A+_-z 09", true}, {"TwelveChars1", true}, {"Thirteen char", false},
        {"", false},      {nullptr, false},   {"../Apps/x", false},   {"a.b", false},
        {"a\\b", false},  {"a\x01", false},   {"caf\xc3\xa9", false}, {"x:y", false}};
    for (const auto& c : cases)
        EXPECT_EQ(isSafeDeviceName(c.name), c.safe) << (c.name ? c.name : "null");
}

class DeviceNamedFileTest : public TempWorkDir
{
protected:
    void SetUp() override
    {
        TempWorkDir::SetUp();
        initFirmwareHeap();
    }
};

TEST_F(DeviceNamedFileTest, FindsOnlyANonEmptyFileInsideTheFolder)
{
    writeFile("Devices/Gyro.jsn", "{}");
    writeFile("Devices/Empty.jsn", "");
    // A directory with a matching name, to show that existing is not enough: the entry has to be a
    // file with content.
    std::filesystem::create_directories(workDir() + "/Devices/Folder.jsn");
    writeFile("Apps/x.lua", "-- outside Devices");
    String path;
    EXPECT_TRUE(findDeviceNamedFile("./Devices", "Gyro", ".jsn", path));
    EXPECT_STREQ(path.c_str(), "./Devices/Gyro.jsn");
    for (const char* name : {"Empty", "Folder", "Missing", "../Apps/x", ""})
        EXPECT_FALSE(findDeviceNamedFile("./Devices", name, ".jsn", path)) << name;
    // This file does exist, so the refusal must come from the name and not from a failed lookup.
    EXPECT_FALSE(findDeviceNamedFile("./Devices", "../Apps/x", ".lua", path));
}

} // namespace
