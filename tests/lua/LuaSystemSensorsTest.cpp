/*
 * Checks what Lua sees of telemetry sensors, servo telemetry and registered devices, and how Lua
 * sends requests to a device. The fixture's helpers put items straight into the running model and
 * devices into the registry, without a real bus. Sensors take their device name from the registry
 * where the device is known, which is why some tests call addDevices first and others leave it
 * out. Requests are checked in the registry's slots, where the owner field ties an answer to an
 * application and its callback.
 */
#include "LuaSystemFixture.h"
#include "gui/ModelApps.h"

#include "lua/LuaApp.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaPropStore.h"
#include "model/telemetry/TelemetryItems.h"

#include <cstring>
#include <string>

#include "lua.hpp"
#include "support/ModelAppsList.h"

// The system library's telemetry sensors and device-bus devices.
namespace {

constexpr uint32_t GpsDevice = 200;
// Stays unregistered in all tests here, so its sensor name has to come from the telemetry items
// themselves.
constexpr uint32_t VarioDevice = 300;
// Also never registered; it stands for a servo-telemetry entry whose device is unknown.
constexpr uint32_t UnknownServoDevice = 0x12345;

class LuaSystemSensorsTest : public LuaSystemTest
{
protected:
    void TearDown() override
    {
        Model& model = appConfig().model;
        // Index 0 is removed again and again until the list is empty, so no index has to follow
        // the shrinking list.
        while (model.telemetryItems.count() > 0)
            model.removeTelemetry(0);
        for (ServoTelemetryItem& entry : model.servoTelemetry)
            entry.clear();
        clearModelApps();
        LuaSystemTest::TearDown();
    }

    static Model& model() { return appConfig().model; }

    // Adds an item with a fresh value.
    static void addSensor(uint32_t id, uint8_t param, const char* label, const char* unit,
                          uint8_t type, uint8_t decimals, int32_t value, uint8_t flags = 0)
    {
        Telemetry item;
        // Gives the item its id and param before the fields below are filled in, so it has to come
        // first.
        item.resetFor(id, param);
        // At most LabelSize - 1 bytes are copied, so strncpy leaves the last byte of the label
        // untouched.
        std::strncpy(item.label, label, Telemetry::LabelSize - 1);
        std::strncpy(item.unit, unit, Telemetry::UnitSize - 1);
        item.dataType = type;
        item.decimals = decimals;
        item.flags = flags;
        ASSERT_EQ(model().addTelemetry(item), 0);
        // The runtime values belong to the item stored in the model, so it is looked up again
        // instead of using the local copy. The ASSERT above keeps a failed add from reaching this
        // dereference.
        TelemetryRuntime& values = model().telemetryRuntime(*model().findTelemetry(id, param));
        values.value = value;
        values.age = 0;
    }
    // The number is an index from 0, but Lua sees it as a param from 1: number 4 is listed as
    // 14/5.
    static void addServoTelemetry(int number, uint32_t device, uint8_t pin, const char* label)
    {
        ServoTelemetryItem& entry = model().servoTelemetry[number];
        entry.set(device, pin, 0);
        std::strncpy(entry.label, label, ServoTelemetryItem::LabelLength);
    }
    // The registry's simulated receivers and an offline GPS device.
    static void addDevices()
    {
        DeviceRegistry& registry = deviceRegistry();
        // The later tests read these arguments back: 0x06A1 is hw 1697, and the last argument, 3,
        // is the features value.
        ASSERT_EQ(registry.addDevice(SimulatedReceiverId, 0, 0x06A1, 0, 0, 1, 1, "P6 TQ", 5, 1, 3),
                  DeviceRegistry::AddDone);
        ASSERT_EQ(registry.addDevice(SimulatedSecondReceiverId, 0, 0x06A1, 0, 0, 1, 0, "ZUL3"),
                  DeviceRegistry::AddDone);
        // The extension has id 0 and names the first receiver as its parent.
        ASSERT_EQ(registry.addDevice(0, 0, 0, SimulatedReceiverId, 1), DeviceRegistry::AddDone);
        ASSERT_EQ(registry.addDevice(GpsDevice, 0, 2, 0, 0, 0, 0, "GPS"), DeviceRegistry::AddDone);
    }
};

// Adds the items out of order and expects them sorted by id and then by param, with servo
// telemetry under id 14. A registered device supplies the name, extended by the pin for servo
// telemetry. For device 300, which is not registered, the label of its param 0 item serves as the
// name of the others.
TEST_F(LuaSystemSensorsTest, SensorsSortedWithTheirDeviceNames)
{
    addDevices();
    addSensor(VarioDevice, 1, "Alt", "m", 1, 1, 123);
    addSensor(VarioDevice, 0, "Vario", "", 0, 0, 0);
    addSensor(GpsDevice, 2, "Speed", "km/h", 1, 2, 1234);
    // The unit holds the degree sign as the single byte 0xB0, and Lua gets it as the two UTF-8
    // bytes C2 B0. The literal is split because C is a hexadecimal digit and would otherwise be
    // read as part of the escape.
    addSensor(GpsDevice, 1, "Temp",
              "\xB0"
              "C",
              1, 0, -5);
    addServoTelemetry(4, UnknownServoDevice, 2, "Load");
    addServoTelemetry(0, SimulatedReceiverId, 3, "Current");
    const char* listing =
        "local out = {} for i, s in ipairs(system.getSensors()) do "
        "out[i] = s.id .. '/' .. s.param .. ' ' .. s.label .. ' [' .. s.sensorName .. ']' end "
        "return table.concat(out, '; ')";
    EXPECT_EQ(eval(listing), "14/1 Current [P6 TQ Pin3]; 14/5 Load []; 200/1 Temp [GPS]; "
                             "200/2 Speed [GPS]; 300/0 Vario []; 300/1 Alt [Vario]");
    // A servo-telemetry entry of an unregistered device takes its device-name entry's label.
    addSensor(ServoTelemetrySensorId, 0, "Servos", "", 0, 0, 0);
    // The new item is 14/0 and sorts first, so index 3 is now the Load entry, whose name was empty
    // before. The indexes in the rows below count from this longer list.
    EXPECT_EQ(eval("return system.getSensors()[3].sensorName"), "Servos");
    expectResults({
        {"return system.getSensors()[4].unit", "\xC2\xB0"
                                               "C"},
        {"return system.getSensors()[4].value", "-5.0"},
        {"return system.getSensors()[5].value", "12.34"},
        {"return system.getSensors()[5].max", "12.34"},
        {"return system.getSensors()[5].decimals", "2"},
        {"return system.getSensors()[5].valid", "true"},
        {"return system.getSensors()[2].valid", "false"},
    });
}

// Shows how the data type decides which fields a sensor has. A number is divided according to its
// decimals, so 105 with one decimal gives 10.5. Position data appears as a raw integer in valGPS
// and has no value field. Ids or params that match nothing give nil.
TEST_F(LuaSystemSensorsTest, SensorByIdAndItsValueFields)
{
    addSensor(GpsDevice, 1, "Speed", "km/h", 1, 1, 105);
    // The bytes are day, month and year: 0x0F, 0x06 and 0x18 are 15, 6 and 24, read as 2024-6-15.
    // Decimals of 1 mark a date.
    addSensor(GpsDevice, 2, "Date", "", Telemetry::TypeDateTime, 1, 0x000F0618);
    // With decimals of 0 the bytes are hour, minute and second: 0x0D, 0x2D and 0x1E give 13:45:30.
    addSensor(GpsDevice, 3, "Time", "", Telemetry::TypeDateTime, 0, 0x000D2D1E);
    addSensor(GpsDevice, 4, "Lat", "", Telemetry::TypeGps, 0, 0x12345678);
    // The flag says that the label is already UTF-8, so its two bytes come back unchanged.
    addSensor(GpsDevice, 5, "\xC3\xA4", "", 1, 0, 1, Telemetry::FlagUtf8);
    expectResults({
        {"local s = system.getSensorByID(200, 1) return s.label .. ' ' .. s.value .. s.unit",
         "Speed 10.5km/h"},
        {"return system.getSensorByID(200, 1).sensorName", ""},
        {"return system.getSensorByID(200, 5).label", "\xC3\xA4"},
        {"return system.getSensorByID(200, 9)", "nil"},
        {"return system.getSensorByID(14, 17)", "nil"},
        {"return system.getSensorByID(0, 0)", "nil"},
        {"local v = system.getSensorValueByID(200, 2) "
         "return v.valYear .. '-' .. v.valMonth .. '-' .. v.valDay",
         "2024-6-15"},
        {"local v = system.getSensorValueByID(200, 3) "
         "return v.valHour .. ':' .. v.valMin .. ':' .. v.valSec",
         "13:45:30"},
        {"return system.getSensorValueByID(200, 4).valGPS", "305419896"},
        {"return system.getSensorValueByID(200, 4).value", "nil"},
        {"return system.getSensorValueByID(200, 1).label", "nil"},
        {"return system.getSensorValueByID(200, 1).type", "1"},
        {"return system.getSensorValueByID(201, 1)", "nil"},
    });
}

// The list keeps the order of registration and is not sorted by id: device 200 comes third, after
// 0x11111111. Asking for an unknown id returns no value at all, which is why that row counts
// results instead of comparing with nil.
TEST_F(LuaSystemSensorsTest, DevicesOfTheRegistry)
{
    addDevices();
    expectResults({
        // The extension placeholder (id 0) is left out.
        {"return #system.getDevices()", "3"},
        {"local d = system.getDevices()[3] return d.id .. ' ' .. d.name .. ' ' .. d.hw",
         "200 GPS 2"},
        {"return system.getDevices()[1].id == 0x11111111", "true"},
        {"local d = system.getDeviceInfo(0x11111111) return d.name .. ' ' .. d.verH .. '.' .. "
         "d.verL .. ' ' .. d.hw .. ' ' .. d.protocol .. ' ' .. d.cntExt .. ' ' .. d.features .. "
         "' ' .. d.parent",
         "P6 TQ 1.5 1697 1 1 3 0"},
        {"return type(system.getDeviceInfo(0x99009900).active)", "boolean"},
        {"return select('#', system.getDeviceInfo(0x4711))", "0"},
    });
}

// The order of the rows matters. Refused requests must leave nothing pending, or the first valid
// one for 0x11111111 would fail as the second one does. Bad table contents raise an error naming
// the position, as for 300 in third place. A table of 31 entries also raises an error, while one
// of 25 passes that check and only returns false.
TEST_F(LuaSystemSensorsTest, DeviceRequestsWithinTheRegistryLimits)
{
    addDevices();
    expectResults({
        {"return system.getDeviceInfo(0x11111111, {})", "false"},
        {"return system.getDeviceInfo(0x11111111, {256})",
         "error: test:1: Array not in limits 1, value "},
        {"return system.getDeviceInfo(0x11111111, {87, 1, 300})",
         "error: test:1: Array not in limits 3, value "},
        {"return system.getDeviceInfo(0x11111111, {87, -1})",
         "error: test:1: Array not in limits 2, value "},
        {"local t = {} for i = 1, 31 do t[i] = 1 end return system.getDeviceInfo(0x11111111, t)",
         "error: test:1: Array not in limits 31, value "},
        // A payload longer than 23 bytes is refused.
        {"local t = {} for i = 1, 25 do t[i] = 1 end return system.getDeviceInfo(0x11111111, t)",
         "false"},
        {"return system.getDeviceInfo(0x11111111, {87, 4, 5})", "true"},
        // One pending request per device.
        {"return system.getDeviceInfo(0x11111111, {87, 6})", "false"},
        {"return system.getDeviceInfo(200, {84, 1}, function() end)", "true"},
    });
    const DeviceRegistry& registry = deviceRegistry();
    int pending = 0;
    // Searches all slots by state, so the test does not depend on which slot the registry picks.
    for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
        const RequestSlot& slot = registry.slot(i);
        if (slot.state != SLOT_PENDING)
            continue;
        ++pending;
        // Outside an application nobody owns the answer.
        const uint64_t owner = slot.owner;
        EXPECT_EQ(owner, 0u);
        // The second packet byte holds the first number of the Lua table, here 87 or 84.
        EXPECT_TRUE(slot.packet[1] == 87 || slot.packet[1] == 84);
    }
    // Only the two requests that returned true may occupy a slot.
    EXPECT_EQ(pending, 2);
}

// Sends a request from an application's init function and follows the callback into the Lua
// registry. The file has to be written and listed before the scan, and init runs only with
// callApps. The global 'queued' carries the result out of the application to the eval below.
TEST_F(LuaSystemSensorsTest, RequestOfAnApplicationCarriesItsCallback)
{
    addDevices();
    writeFile("Apps/req.lua",
              "local function init() queued = system.getDeviceInfo(0x99009900, {87, 9}, "
              "function() end) end return {init = init, name = 'req'}");
    const int32_t appId = appIdOfName("req.lua");
    ASSERT_EQ(listModelApp(appId), 0);
    scanModelApps(appConfig().model, false);
    lua_runtime::callApps(LuaAppInit, 1);
    EXPECT_EQ(eval("return queued"), "true");
    const RequestSlot* request = nullptr;
    // The fixture has reset the registry, so the one pending slot found here belongs to this
    // application.
    for (int i = 0; i < DeviceRegistry::SlotCount; ++i) {
        if (deviceRegistry().slot(i).state == SLOT_PENDING)
            request = &deviceRegistry().slot(i);
    }
    ASSERT_NE(request, nullptr);
    const uint64_t owner = request->owner;
    // The upper 32 bits hold the application id and the lower 32 the reference of the callback. Id
    // 5 with reference 7 would be stored as 0x0000000500000007.
    EXPECT_EQ(owner >> 32, static_cast<uint64_t>(appId));
    const auto reference = static_cast<int>(owner & 0xFFFFFFFF);
    // Pushes whatever the reference names, and the pop below leaves the stack as it was.
    lua_rawgeti(L(), LUA_REGISTRYINDEX, reference);
    EXPECT_EQ(lua_type(L(), -1), LUA_TFUNCTION);
    lua_pop(L(), 1);
}

} // namespace
