/*
 * Gives Lua scripts the telemetry sensors and the device list, and sends their requests to
 * devices. What a call reads from the model or the registry is copied while a ModelEdit lock is
 * held, and Lua tables are built from the copy after the lock is released. The full sensor list
 * goes through one shared snapshot, which has to be sorted before sensor names are looked up in
 * it. A request with a callback keeps the function in the Lua registry and travels with a number
 * that names both application and function.
 */
#include "devices/registry/DeviceRegistry.h"
#include "lua/LuaAppCalls.h"
#include "lua/LuaSystemParts.h"
#include "lua/LuaTruncatedInteger.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/telemetry/TelemetryItems.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstdio>

#include "lua.hpp"

// The system library's telemetry sensors and bus devices.
namespace {

// Bounds the snapshot's sensor array; takeSnapshot drops whatever the model lists beyond it.
constexpr int MaxSensors = Telemetry::MaxItems + ServoTelemetryItem::Count;
constexpr int TextBytes = String::MaxCapacity;
constexpr int DeviceSlots = 8;
constexpr int MaxRequestBytes = RequestSlot::PacketSize;
constexpr lua_Integer MaxRequestValue = UINT8_MAX;
constexpr int RequestArgument = 2;
constexpr int CallbackArgument = 3;
constexpr int OwnerShift = 32;

// Sensor and device ids are unsigned 32-bit; Lua integers are 32-bit.
lua_Integer idValue(uint32_t id)
{
    // Ids from 0x80000000 up reach Lua as negative numbers: 0x80000001 becomes -2147483647.
    // checkId's cast turns that number back into the same id, so scripts can hand ids back
    // unchanged.
    return static_cast<lua_Integer>(static_cast<int32_t>(id));
}

uint32_t checkId(lua_State* L, int index)
{
    return static_cast<uint32_t>(luaCheckTruncatedInteger(L, index));
}

// The value fields of a telemetry item.
void setValueFields(lua_State* L, const Telemetry& item, const TelemetryRuntime& values)
{
    // Date, time and position items get fields of their own and no "value", "min" or "max".
    setBooleanField(L, "valid", values.isFresh());
    setIntegerField(L, "type", item.dataType);
    // A date or time is packed into one integer: the low byte is the year or second, the next byte
    // the month or minute, and five bits from bit 16 the day or hour. For example 0x0C0518 with
    // nonzero decimals gives 24, 5 and 12, that is 2024, month 5, day 12.
    const auto raw = static_cast<uint32_t>(values.value);
    const auto first = static_cast<int8_t>(raw & 0xFF);
    const auto second = static_cast<int8_t>((raw >> 8) & 0xFF);
    const auto third = static_cast<lua_Integer>((raw >> 16) & 0x1F);
    if (item.dataType == Telemetry::TypeDateTime) {
        constexpr int FirstYear = 2000;
        const bool date = item.decimals != 0;
        setIntegerField(L, date ? "valYear" : "valSec", date ? FirstYear + first : first);
        setIntegerField(L, date ? "valMonth" : "valMin", second);
        setIntegerField(L, date ? "valDay" : "valHour", third);
    } else if (item.dataType == Telemetry::TypeGps) {
        setIntegerField(L, "valGPS", values.value);
    } else {
        constexpr float Tenth = 0.1f;
        // The stored integer is scaled by a tenth per decimal: 1234 with 2 decimals becomes about
        // 12.34. No extremes are looked up here, so "min" and "max" repeat the current value.
        auto value = static_cast<float>(values.value);
        for (int decimal = 0; decimal < item.decimals; ++decimal)
            value *= Tenth;
        setNumberField(L, "value", value);
        setNumberField(L, "min", value);
        setNumberField(L, "max", value);
    }
}

struct SensorTexts
{
    char label[TextBytes];
    char unit[TextBytes];
    char sensorName[TextBytes];
};

// `text` of an item, UTF-8 as stored or converted from the display code page.
void itemText(const Telemetry& item, const char* text, char* out)
{
    // Text longer than the buffer is cut to TextBytes - 1 bytes and stays terminated.
    String converted;
    appendText(converted, text, (item.flags & Telemetry::FlagUtf8) != 0);
    std::snprintf(out, TextBytes, "%s", converted.c_str());
}

void pushSensorTable(lua_State* L, const Telemetry& item, const TelemetryRuntime& values,
                     const SensorTexts& texts)
{
    lua_createtable(L, 0, 12);
    setIntegerField(L, "id", idValue(item.sensorId));
    setIntegerField(L, "param", item.param);
    setIntegerField(L, "decimals", item.decimals);
    setStringField(L, "label", texts.label);
    setStringField(L, "unit", texts.unit);
    setStringField(L, "sensorName", texts.sensorName);
    setValueFields(L, item, values);
}

struct SensorEntry
{
    Telemetry item;
    TelemetryRuntime values;
};

// What getSensors reads under the model lock.
struct SensorSnapshot
{
    SensorEntry sensors[MaxSensors];
    int sensorCount = 0;
    DeviceInfo devices[DeviceRegistry::MaxDevices];
    int deviceCount = 0;
    ServoTelemetryItem servoTelemetry[ServoTelemetryItem::Count];
};

// Firmware thread only; refilled by every getSensors.
SensorSnapshot& snapshot()
{
    static SensorSnapshot instance;
    return instance;
}

// Lock held.
int copyDevices(DeviceInfo* out)
{
    int count = 0;
    for (const DeviceInfo& device : deviceRegistry().devices()) {
        if (count == DeviceRegistry::MaxDevices)
            break;
        out[count++] = device;
    }
    return count;
}

// Lock held.
void takeSnapshot(Model& model, SensorSnapshot& out)
{
    // The collected list holds stored and built-in sensors alike. An item the model can find by id
    // and parameter takes its stored runtime values; the others take the values builtinTelemetry
    // computes for them.
    Vector<Telemetry> list;
    model.collectSensors(list);
    out.sensorCount = 0;
    for (const Telemetry& item : list) {
        if (out.sensorCount == MaxSensors)
            break;
        const Telemetry* stored = model.findTelemetry(item.sensorId, item.param);
        const TelemetryRuntime values =
            stored ? model.telemetryRuntime(*stored)
                   : model.builtinTelemetry(item.sensorId, item.param).values;
        out.sensors[out.sensorCount++] = {item, values};
    }
    out.deviceCount = copyDevices(out.devices);
    // The servo entries are copied as well, because sensorName needs them after the lock is gone.
    std::copy_n(model.servoTelemetry, ServoTelemetryItem::Count, out.servoTelemetry);
}

const DeviceInfo* findDevice(const SensorSnapshot& s, uint32_t id)
{
    const DeviceInfo* end = s.devices + s.deviceCount;
    const DeviceInfo* found =
        std::find_if(s.devices, end, [id](const DeviceInfo& d) { return d.id == id; });
    // Id 0 means no device, so it yields null even if an entry with id 0 was copied.
    return id != 0 && found != end ? found : nullptr;
}

bool sensorBefore(const SensorEntry& a, const SensorEntry& b)
{
    // One order serves both the sort in getSensors and the binary search in deviceName; changing
    // it for only one of them would make the search miss entries.
    return VectorOrder<Telemetry>::compare(a.item, b.item) < 0;
}

// The device name of a sensor: the registry's device, else the label of
// the sensor's device-name entry (parameter 0), else "".
void deviceName(const SensorSnapshot& s, uint32_t id, char* out)
{
    out[0] = '\0';
    if (const DeviceInfo* device = findDevice(s, id)) {
        std::snprintf(out, TextBytes, "%s", device->name);
        return;
    }
    // The binary search relies on the snapshot being sorted already. It stops at the first entry
    // not before the key, which may belong to another sensor, so id and parameter are checked
    // before the label is used.
    SensorEntry key{};
    key.item.sensorId = id;
    const SensorEntry* end = s.sensors + s.sensorCount;
    const SensorEntry* entry = std::lower_bound(s.sensors, end, key, sensorBefore);
    if (entry != end && entry->item.sensorId == id && entry->item.param == 0)
        itemText(entry->item, entry->item.label, out);
}

void sensorName(const SensorSnapshot& s, const Telemetry& item, char* out)
{
    out[0] = '\0';
    // Parameter 0 is the device-name entry itself, whose label already is the name, so its sensor
    // name stays empty.
    if (item.param == 0)
        return;
    // Servo telemetry parameters count from 1, so parameter 3 reads entry 2. The name is then the
    // device's name, the localized pin text and the entry's index; if the device is not in the
    // snapshot, the general lookup below is used.
    if (item.sensorId == ServoTelemetrySensorId && item.param <= ServoTelemetryItem::Count) {
        const ServoTelemetryItem& entry = s.servoTelemetry[item.param - 1];
        if (const DeviceInfo* device = findDevice(s, entry.deviceId)) {
            std::snprintf(out, TextBytes, "%s %s%u", device->name,
                          appLocale().text(TextId::Pin).c_str(), unsigned(entry.index));
            return;
        }
    }
    deviceName(s, item.sensorId, out);
}

int getSensors(lua_State* L)
{
    SensorSnapshot& s = snapshot();
    {
        Model& model = appConfig().model;
        const ModelEdit read(model);
        takeSnapshot(model, s);
    }
    // Must come before the loop: sensorName searches the sorted entries, and the Lua list takes
    // its order from them.
    std::sort(s.sensors, s.sensors + s.sensorCount, sensorBefore);
    lua_createtable(L, s.sensorCount, 0);
    for (int i = 0; i < s.sensorCount; ++i) {
        const SensorEntry& entry = s.sensors[i];
        SensorTexts texts;
        itemText(entry.item, entry.item.label, texts.label);
        itemText(entry.item, entry.item.unit, texts.unit);
        sensorName(s, entry.item, texts.sensorName);
        pushSensorTable(L, entry.item, entry.values, texts);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

// The item of (id, param) as Model::telemetryValue finds it; false when
// there is none.
bool lookUpSensor(lua_State* L, TelemetrySample* out)
{
    // Both arguments are read before the lock is taken, since a bad argument raises a Lua error
    // that leaves the function at once. The parameter keeps only its low 8 bits, so 257 asks for
    // parameter 1.
    const uint32_t id = checkId(L, 1);
    const auto param = static_cast<uint8_t>(luaCheckTruncatedInteger(L, 2));
    Model& model = appConfig().model;
    const ModelEdit read(model);
    *out = model.telemetryValue(id, param);
    return out->item.sensorId != 0 || out->item.param != 0;
}

int getSensorByID(lua_State* L)
{
    TelemetrySample sample;
    if (!lookUpSensor(L, &sample)) {
        lua_pushnil(L);
        return 1;
    }
    SensorTexts texts;
    itemText(sample.item, sample.item.label, texts.label);
    itemText(sample.item, sample.item.unit, texts.unit);
    // Names are resolved only against the snapshot, which is not filled here, so a single lookup
    // returns an empty "sensorName".
    texts.sensorName[0] = '\0';
    pushSensorTable(L, sample.item, sample.values, texts);
    return 1;
}

int getSensorValueByID(lua_State* L)
{
    TelemetrySample sample;
    if (!lookUpSensor(L, &sample)) {
        lua_pushnil(L);
        return 1;
    }
    lua_createtable(L, 0, 5);
    setValueFields(L, sample.item, sample.values);
    return 1;
}

int getDevices(lua_State* L)
{
    DeviceInfo devices[DeviceRegistry::MaxDevices];
    int count = 0;
    {
        const ModelEdit read(appConfig().model);
        count = copyDevices(devices);
    }
    lua_createtable(L, DeviceSlots, 0);
    // Counts only the devices added, so skipped entries leave no holes in the Lua list.
    int position = 0;
    for (int i = 0; i < count; ++i) {
        const DeviceInfo& device = devices[i];
        if (device.id == 0)
            continue;
        lua_createtable(L, 0, 3);
        setIntegerField(L, "id", idValue(device.id));
        setStringField(L, "name", device.name);
        setIntegerField(L, "hw", device.hwVersion);
        lua_rawseti(L, -2, ++position);
    }
    return 1;
}

int deviceInfo(lua_State* L)
{
    const uint32_t id = checkId(L, 1);
    DeviceInfo device;
    {
        const ModelEdit read(appConfig().model);
        const DeviceInfo* found = deviceRegistry().findDevice(id);
        // An unknown id returns no value at all, which a script assigning the result sees as nil.
        if (!found)
            return 0;
        // Copied because the registry's entry may be read only while the lock is held.
        device = *found;
    }
    lua_createtable(L, 0, 10);
    setIntegerField(L, "id", idValue(device.id));
    setStringField(L, "name", device.name);
    setIntegerField(L, "verH", device.fwMajor);
    setIntegerField(L, "verL", device.fwMinor);
    setIntegerField(L, "parent", idValue(device.parentId));
    setIntegerField(L, "cntExt", device.extCount);
    setIntegerField(L, "hw", device.hwVersion);
    setIntegerField(L, "protocol", device.protocol);
    setIntegerField(L, "features", device.features);
    setBooleanField(L, "active", device.state == DEV_ACTIVE);
    return 1;
}

// Reads the request bytes of the table argument; raises the limits error
// for a value outside 0..255 or past the packet size.
int readRequestBytes(lua_State* L, uint8_t* bytes)
{
    int count = 0;
    for (int position = 1;; ++position) {
        // Reading is raw and ends at the first nil, so {16, 1, nil, 7} gives two bytes. Popping at
        // once keeps the stack level; a leftover value could otherwise be taken for the callback
        // argument.
        if (lua_rawgeti(L, RequestArgument, position) == LUA_TNIL) {
            lua_pop(L, 1);
            return count;
        }
        int isNumber = 0;
        const lua_Integer value = luaToTruncatedInteger(L, -1, &isNumber);
        lua_pop(L, 1);
        // Checked before the write below, so the buffer cannot overrun; a table of exactly
        // MaxRequestBytes values passes, as the next read finds nil.
        if (position > MaxRequestBytes || !isNumber || value < 0 || value > MaxRequestValue)
            return luaL_error(L, "Array not in limits %d, value ", position);
        bytes[count++] = static_cast<uint8_t>(value);
    }
}

// Queues a request to a device; its answer goes to the callback of the
// running application.
int deviceRequest(lua_State* L)
{
    const uint32_t id = checkId(L, 1);
    uint8_t bytes[MaxRequestBytes] = {};
    const int count = readRequestBytes(L, bytes);
    // An empty table queues nothing and answers false; past this point count - 1 cannot go below
    // zero.
    if (count == 0) {
        lua_pushboolean(L, 0);
        return 1;
    }
    int reference = LuaNoReference;
    uint64_t owner = 0;
    const LuaApp* app = lua_runtime::currentApp();
    if (app && lua_type(L, CallbackArgument) == LUA_TFUNCTION) {
        // The registry reference keeps the function alive until the answer arrives. The owner
        // number holds the application id in its upper half and the reference in its lower:
        // application 5 with reference 12 gives 0x000000050000000C. Without a callback or a
        // running application it stays 0.
        lua_pushvalue(L, CallbackArgument);
        reference = luaL_ref(L, LUA_REGISTRYINDEX);
        owner = (static_cast<uint64_t>(static_cast<uint32_t>(app->appId)) << OwnerShift) |
                static_cast<uint32_t>(reference);
    }
    bool queued = false;
    {
        const ModelEdit read(appConfig().model);
        // The first byte is passed on its own and the rest as payload: {16, 1, 2} sends 16 with
        // two payload bytes.
        queued = deviceRegistry().queueRequest(bytes[0], bytes + 1, static_cast<uint8_t>(count - 1),
                                               id, RequestSlot::DefaultMaxAttempts, owner);
    }
    // No answer will come for a request that was not queued, so its callback is released here or
    // it would stay in the registry.
    if (!queued && reference != LuaNoReference)
        luaL_unref(L, LUA_REGISTRYINDEX, reference);
    lua_pushboolean(L, queued ? 1 : 0);
    return 1;
}

int getDeviceInfo(lua_State* L)
{
    // A table as second argument makes the call a request; anything else, or nothing, asks for the
    // device's description.
    return lua_istable(L, RequestArgument) ? deviceRequest(L) : deviceInfo(L);
}

const luaL_Reg functions[] = {
    {"getSensors", getSensors},
    {"getSensorByID", getSensorByID},
    {"getSensorValueByID", getSensorValueByID},
    {"getDevices", getDevices},
    {"getDeviceInfo", getDeviceInfo},
    {nullptr, nullptr},
};

} // namespace

void addSystemSensorFunctions(lua_State* L)
{
    // Expects the library table on top of the stack and leaves it there.
    luaL_setfuncs(L, functions, 0);
}
