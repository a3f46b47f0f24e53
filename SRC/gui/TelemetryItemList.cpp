#include "gui/TelemetryItemList.h"

#include "devices/DeviceRegistry.h"
#include "gui/SystemServices.h"
#include "model/Config.h"
#include "model/DisplayedTelemetry.h"
#include "model/Model.h"
#include "model/ServoTelemetry.h"
#include "model/Telemetry.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

namespace {

constexpr int TextDots = 25;
constexpr int TextTimer = 182;
constexpr int TextPin = 694;
constexpr int16_t ServoTelemetryTile = 14;
constexpr uint8_t HiddenDataTypeA = 5;
constexpr uint8_t HiddenDataTypeB = 9;

// The built-in values, in list order.
struct BuiltinValue
{
    int16_t id;
    int16_t text;
    const char* suffix;
    bool debugOnly;
};

constexpr BuiltinValue BuiltinValues[] = {
    {1, 65, "", false},          {4, 258, "", false},  {9, 259, "", false}, {2, 377, "", false},
    {13, 377, " 900MHz", false}, {5, 303, "", false},  {7, 395, "", false}, {10, 446, "", false},
    {8, 115, "", false},         {11, 620, "", false}, {6, 387, "", true},
};

const String& text(int number)
{
    return appLocale().text(number);
}

void add(Vector<String*>& names, Vector<TimerTelemList>& items, String* name, uint8_t type,
         int32_t id, uint8_t extra)
{
    TimerTelemList item;
    item.kind = type;
    item.itemId = id;
    item.itemParam = extra;
    names.append(name);
    items.append(item);
}

void addTimers(Model& model, Vector<String*>& names, Vector<TimerTelemList>& items)
{
    for (int i = 0; const Timer* timer = model.timer(i); ++i) {
        auto* name = new String(text(TextTimer));
        name->append(": ");
        name->append(timer->label.utf8Length() == 0 ? text(TextDots) : timer->label);
        add(names, items, name, TimerTelemList::TypeTimer, timer->id, 0);
    }
}

void addSensors(Model& model, Vector<String*>& names, Vector<TimerTelemList>& items, uint32_t flags)
{
    const Telemetry* device = nullptr;
    for (const Telemetry& entry : model.telemetryItems) {
        if (entry.param == 0) {
            device = &entry;
            continue;
        }
        const bool hidden = entry.dataType == HiddenDataTypeA || entry.dataType == HiddenDataTypeB;
        if (hidden && !(flags & TelemetryListFlag::AllDataTypes))
            continue;
        auto* name = new String;
        if (device && device->sensorId == entry.sensorId) {
            appendDeviceText(*name, device->label);
            name->append(": ");
        }
        appendDeviceText(*name, entry.label);
        name->append(" [");
        appendDeviceText(*name, (flags & TelemetryListFlag::DisplayUnits) ? entry.displayUnit()
                                                                          : entry.unit);
        name->append("]");
        add(names, items, name, TimerTelemList::TypeTelemetry, static_cast<int32_t>(entry.sensorId),
            entry.param);
    }
}

void addServoTelemetry(Model& model, Vector<String*>& names, Vector<TimerTelemList>& items)
{
    for (int slot = 1; slot <= ServoTelemetryItem::Count; ++slot) {
        const ServoTelemetryItem* entry = model.servoTelemetryItem(slot - 1);
        if (!entry || !entry->inUse())
            continue;
        auto* name = new String;
        if (const DeviceInfo* device = deviceRegistry().findDevice(entry->deviceId)) {
            appendDeviceText(*name, device->name);
            name->append(' ');
        } else {
            name->append(" ... ");
        }
        name->append(text(TextPin));
        name->append(' ');
        name->appendFixed(entry->index, 0);
        name->append(": ");
        appendDeviceText(*name, entry->label);
        name->append(" [");
        appendDeviceText(*name, entry->unit);
        name->append("]");
        add(names, items, name, TimerTelemList::TypeBuiltinTile, ServoTelemetryTile,
            static_cast<uint8_t>(slot));
    }
}

} // namespace

void buildTelemetryItemList(Model& model, Vector<String*>& names, Vector<TimerTelemList>& items,
                            uint32_t flags)
{
    if (flags & TelemetryListFlag::None)
        add(names, items, new String(text(TextDots)), TimerTelemList::TypeEmpty, 0, 0);
    if (flags & TelemetryListFlag::Builtin) {
        const bool debug = appConfig().debugOptions != 0;
        for (const BuiltinValue& value : BuiltinValues) {
            if (value.debugOnly && !debug)
                continue;
            auto* name = new String(text(value.text));
            name->append(value.suffix);
            add(names, items, name, TimerTelemList::TypeBuiltinTile, value.id, 0);
        }
    }
    if (flags & TelemetryListFlag::LuaWindows)
        listTelemetryWindows(names, items);
    Model::lock();
    if (flags & TelemetryListFlag::Timers)
        addTimers(model, names, items);
    if (flags & TelemetryListFlag::Sensors)
        addSensors(model, names, items, flags);
    if (flags & TelemetryListFlag::ServoTelemetry)
        addServoTelemetry(model, names, items);
    model.unlock(0);
}
