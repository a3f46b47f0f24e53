/*
 * Covers the device list of the registry without any bus traffic: addDevice() both creates records
 * and applies answers to them, and findDevice() and reset() work on the result. A new id enters as
 * silent, an answer with a hardware version makes it active, and an extension whose id is not yet
 * known is held as a placeholder under its parent until it answers. The unary plus in many checks
 * promotes small fields to int, so a failure prints a number and not a character.
 */
#include "devices/registry/DeviceRegistry.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class DeviceRegistryTest : public ::testing::Test
{
protected:
    DeviceRegistry registry;
};

TEST_F(DeviceRegistryTest, StartsEmptyWithDiscoveryEnabledAndFreeSlots)
{
    EXPECT_EQ(registry.devices().count(), 0);
    EXPECT_EQ(registry.devices().capacity(), DeviceRegistry::MaxDevices);
    EXPECT_TRUE(registry.discoveryEnabled());
    for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
        EXPECT_EQ(+registry.slot(i).state, SLOT_FREE);
        EXPECT_EQ(+registry.slot(i).maxAttempts, 15);
    }
}

TEST_F(DeviceRegistryTest, NewDeviceEntersSilentAtItsSilenceLimit)
{
    ASSERT_EQ(registry.addDevice(0x12345678), DeviceRegistry::AddDone);
    const DeviceInfo* device = registry.findDevice(0x12345678);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(+device->state, DEV_SILENT);
    // Starting with the silence already at its limit makes a new device due for a probe straight
    // away, without a 4000 ms wait.
    EXPECT_EQ(+device->silence, 4000);
    EXPECT_EQ(+device->silenceLimit, 4000);
    EXPECT_EQ(+device->index, 1);
    EXPECT_EQ(+device->name[0], '\0');
}

TEST_F(DeviceRegistryTest, KnownIdIsNotAddedTwice)
{
    registry.addDevice(7);
    registry.addDevice(7);
    EXPECT_EQ(registry.devices().count(), 1);
}

TEST_F(DeviceRegistryTest, AnswerWithHardwareVersionMakesTheDeviceActive)
{
    registry.addDevice(7);
    // After the id, the arguments used here are the hardware version (third), parent id, parent
    // extension, protocol, extension count, name, firmware minor, firmware major and features.
    // Minor comes before major, which is easy to swap.
    ASSERT_EQ(registry.addDevice(7, 0, 3, 0, 0, 9, 2, "A very long device name", 4, 5, 6), 0);
    const DeviceInfo* device = registry.findDevice(7);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(+device->state, DEV_ACTIVE);
    EXPECT_EQ(+device->silence, 0);
    EXPECT_EQ(+device->hwVersion, 3);
    EXPECT_EQ(+device->protocol, 9);
    EXPECT_EQ(+device->extCount, 2);
    EXPECT_EQ(+device->fwMinor, 4);
    EXPECT_EQ(+device->fwMajor, 5);
    EXPECT_EQ(+device->features, 6);
    // The name is cut to 12 characters, here including the trailing space, and still ends with a
    // terminator.
    EXPECT_STREQ(device->name, "A very long ");
}

TEST_F(DeviceRegistryTest, IndexFollowsTheLargestIndexInTheList)
{
    registry.addDevice(1);
    registry.addDevice(2);
    registry.addDevice(3);
    // A new record gets the largest index so far plus one, so the third device has 3.
    EXPECT_EQ(+registry.findDevice(3)->index, 3);
}

TEST_F(DeviceRegistryTest, PlaceholderNeedsParentAndExtension)
{
    // Id 0 asks for a placeholder, which is identified by its parent and extension number
    // together; when either is 0 nothing is added.
    EXPECT_EQ(registry.addDevice(0, 0, 0, 0x100, 0), DeviceRegistry::AddNoParent);
    EXPECT_EQ(registry.addDevice(0, 0, 0, 0, 1), DeviceRegistry::AddNoParent);
    EXPECT_EQ(registry.devices().count(), 0);

    ASSERT_EQ(registry.addDevice(0, 0, 0, 0x100, 1), DeviceRegistry::AddDone);
    ASSERT_EQ(registry.devices().count(), 1);
    EXPECT_EQ(+registry.devices()[0].state, DEV_PLACEHOLDER);
}

TEST_F(DeviceRegistryTest, ExtensionAnsweringWithItsIdTakesOverThePlaceholder)
{
    registry.addDevice(0, 0, 0, 0x100, 1);
    // The same parent and extension number, now with a real id, must fill the existing record; a
    // second record would leave a stale placeholder behind, so the count stays 1.
    ASSERT_EQ(registry.addDevice(0x200, 0, 2, 0x100, 1, 0, 0, "Ext"), 0);
    ASSERT_EQ(registry.devices().count(), 1);
    const DeviceInfo* device = registry.findDevice(0x200);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(+device->state, DEV_ACTIVE);
    EXPECT_EQ(+device->parentId, 0x100u);
    EXPECT_EQ(+device->parentExt, 1);
    EXPECT_STREQ(device->name, "Ext");
}

TEST_F(DeviceRegistryTest, SeventeenthDeviceIsRefused)
{
    // Fills the list exactly to MaxDevices, so the next add is the first that cannot fit.
    for (uint32_t id = 1; id <= DeviceRegistry::MaxDevices; ++id) {
        ASSERT_EQ(registry.addDevice(id), DeviceRegistry::AddDone);
    }
    EXPECT_EQ(registry.addDevice(99), DeviceRegistry::AddListFull);
    EXPECT_EQ(registry.devices().count(), DeviceRegistry::MaxDevices);
    EXPECT_EQ(registry.findDevice(99), nullptr);
}

TEST_F(DeviceRegistryTest, FindDeviceAnswersNullForIdZeroAndUnknownIds)
{
    registry.addDevice(0, 0, 0, 0x100, 1); // a record whose id is 0
    // Id 0 marks a record whose id is unknown, and several placeholders can share it, so a search
    // for 0 must not return one of them.
    EXPECT_EQ(registry.findDevice(0), nullptr);
    EXPECT_EQ(registry.findDevice(42), nullptr);
}

TEST_F(DeviceRegistryTest, ResetKeepsOrEmptiesTheDeviceList)
{
    registry.addDevice(5);
    // With false the known devices survive the reset; with true the list is emptied as well, and
    // the cursor, the last add error and the sorted mark are back at their starting values.
    registry.reset(false);
    EXPECT_NE(registry.findDevice(5), nullptr);
    registry.reset(true);
    EXPECT_EQ(registry.findDevice(5), nullptr);
    EXPECT_EQ(registry.devices().count(), 0);
    EXPECT_FALSE(registry.devices().isSorted());
    EXPECT_TRUE(registry.discoveryEnabled());
    EXPECT_EQ(registry.cursor(), 0);
    EXPECT_EQ(registry.lastAddError(), 0);
}

// "Device added" names each device once: never a placeholder, and not
// again when the list is emptied and the device comes back.
TEST_F(DeviceRegistryTest, EachDeviceIsLoggedOnceWhenItIsNew)
{
    LogCapture log;
    // Emptying the list on each visit makes 0x300 a new record three times, so the memory of
    // logged ids has to outlive reset(true).
    for (int visit = 0; visit < 3; ++visit) {
        registry.reset(true);
        registry.addDevice(0, 0, 0, 0x100, 1);
        registry.addDevice(0, 0, 0, 0x100, 2);
        registry.addDevice(0x300);
        registry.addDevice(0x300);
    }
    // A placeholder is logged when its real id arrives, which makes 0x200 the second and last
    // logged device.
    registry.addDevice(0x200, 0, 2, 0x100, 1, 0, 0, "Ext"); // takes over a placeholder
    EXPECT_EQ(log.count("Device added: "), 2);
    // Ids are logged in hexadecimal; the comma in the pattern stops a longer id that begins with
    // 300 from matching.
    EXPECT_EQ(log.count("Device added: 300,"), 1);
    EXPECT_EQ(log.count("Device added: 200,"), 1);
}

TEST(DeviceRegistryInstance, IsOneForTheProcess)
{
    EXPECT_EQ(&deviceRegistry(), &deviceRegistry());
}

} // namespace
