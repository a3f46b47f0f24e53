/*
 * Fills two parallel lists for a choice widget: the text shown for an entry and the item it stands
 * for. buildTelemetryItemList tests the flag bits one after another, and the helper for each
 * source composes a name and hands it to addTelemetryChoice, which appends to both lists or to
 * neither. Index i therefore means the same entry in both. Sources that read the model run last,
 * inside the scope of one ModelEdit.
 */
#include "gui/TelemetryItemList.h"

#include "devices/registry/DeviceRegistry.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/record/ServoTelemetry.h"
#include "model/record/Telemetry.h"
#include "model/system/Config.h"
#include "model/system/LuaServices.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"
#include "platform/String.h"

namespace {

// Shared as item id by all servo-telemetry slots; it does not occur in Builtins, so the two groups
// cannot be confused.
constexpr int32_t ServoTelemetryTile = 14;
constexpr int32_t AntennaRx900 = 13;
constexpr int32_t MemoryTile = 6;

// The built-in values in list order: tile number and name text.
struct BuiltinEntry
{
    int32_t id;
    TextId text;
};
constexpr BuiltinEntry Builtins[] = {
    {1, TextId::FlightModes}, {4, TextId::VoltageRx},  {9, TextId::TxBattery},
    {2, TextId::Antenna},     {13, TextId::Antenna},   {5, TextId::UserName303},
    {7, TextId::Orvobox},     {10, TextId::ModelTime}, {8, TextId::Trim},
    {11, TextId::ModelImage}, {6, TextId::Memory}};

void addBuiltins(Vector<String*>& names, Vector<TimerTelemList>& items)
{
    for (const BuiltinEntry& entry : Builtins) {
        // The memory entry is offered only while debugOptions is nonzero.
        if (entry.id == MemoryTile && appConfig().debugOptions == 0)
            continue;
        auto* name = new String(appLocale().text(entry.text));
        // Tiles 2 and 13 use the same text, so this one gets a suffix to tell them apart in the
        // list.
        if (entry.id == AntennaRx900)
            name->append(" 900MHz");
        addTelemetryChoice(names, items, name, TimerTelemList::TypeBuiltinTile, entry.id, 0);
    }
}

void addTimers(Model& model, Vector<String*>& names, Vector<TimerTelemList>& items)
{
    // The model sets the end of the list: the first null timer stops the loop.
    for (int i = 0; Timer* timer = model.timer(i); ++i) {
        auto* name = new String();
        // A timer labelled Lap reads as the translated timer word plus ": Lap"; one without a
        // label shows the ellipsis text alone.
        if (timer->label.isEmpty()) {
            name->append(appLocale().text(TextId::Ellipsis));
        } else {
            name->append(appLocale().text(TextId::Timer));
            name->append(": ");
            name->append(timer->label.c_str());
        }
        // Stores the timer's own id rather than its position i.
        addTelemetryChoice(names, items, name, TimerTelemList::TypeTimer, timer->id, 0);
    }
}

void appendItemText(String& out, const Telemetry& item, const char* field)
{
    appendText(out, field, (item.flags & Telemetry::FlagUtf8) != 0);
}

void addTelemetry(Model& model, uint8_t flags, Vector<String*>& names,
                  Vector<TimerTelemList>& items)
{
    // The latest record with param 0. Such a record describes the device and gives no entry
    // itself, but names the values that follow it.
    const Telemetry* device = nullptr;
    for (int i = 0; const Telemetry* item = model.telemetry(i); ++i) {
        if (item->param == 0) {
            device = item;
            continue;
        }
        // Dates and positions are listed only for callers that ask for all data types.
        const bool plain =
            item->dataType != Telemetry::TypeDateTime && item->dataType != Telemetry::TypeGps;
        if (!plain && !(flags & ListAllDataTypes))
            continue;
        auto* name = new String();
        // The ids must match: a value whose own device record is absent would otherwise carry the
        // name of the device listed before it.
        if (device && device->sensorId == item->sensorId) {
            appendItemText(*name, *device, device->label);
            name->append(": ");
        }
        appendItemText(*name, *item, item->label);
        name->append(" [");
        appendDeviceText(*name, (flags & ListDisplayUnits) ? item->displayUnit() : item->unit);
        name->append("]");
        addTelemetryChoice(names, items, name, TimerTelemList::TypeTelemetry,
                           static_cast<int32_t>(item->sensorId), item->param);
    }
}

void addServoTelemetry(Model& model, Vector<String*>& names, Vector<TimerTelemList>& items)
{
    for (int slot = 0; slot < ServoTelemetryItem::Count; ++slot) {
        const ServoTelemetryItem* entry = model.servoTelemetryItem(slot);
        // Unused slots are skipped without renumbering the others, so the slot number stays a
        // stable key.
        if (!entry || !entry->inUse())
            continue;
        auto* name = new String();
        // A slot whose device is not in the registry is still listed, with dots in place of the
        // device name.
        if (const DeviceInfo* device = deviceRegistry().findDevice(entry->deviceId)) {
            appendDeviceText(*name, device->name);
            name->append(' ');
        } else {
            name->append(" ... ");
        }
        name->append(appLocale().text(TextId::Pin));
        name->append(' ');
        name->appendFixed(entry->index, 0);
        name->append(": ");
        appendDeviceText(*name, entry->label);
        name->append(" [");
        appendDeviceText(*name, entry->unit);
        name->append("]");
        // Slots count from 1 in the param: slot 0 is stored as 1 and slot 4 as 5, while the tiles
        // of Builtins carry 0.
        addTelemetryChoice(names, items, name, TimerTelemList::TypeBuiltinTile, ServoTelemetryTile,
                           static_cast<uint8_t>(slot + 1));
    }
}

} // namespace

// Takes over `name` in every case. A nonzero answer from append means that the entry was not
// stored.
void addTelemetryChoice(Vector<String*>& names, Vector<TimerTelemList>& items, String* name,
                        uint8_t kind, int32_t id, uint8_t param)
{
    TimerTelemList item;
    item.kind = kind;
    item.itemId = id;
    item.itemParam = param;
    if (names.append(name) != 0) {
        delete name;
        return;
    }
    if (items.append(item) != 0) {
        // The name is already the last element, so it must leave the list before it is deleted;
        // otherwise names would keep a dangling pointer and be one longer than items.
        names.removeAt(static_cast<uint16_t>(names.count() - 1));
        delete name;
    }
}

void buildTelemetryItemList(Model& model, Vector<String*>& names, Vector<TimerTelemList>& items,
                            uint8_t flags)
{
    // The flags combine freely: ListNone | ListTimers (0x12) gives the "..." entry followed by the
    // timers.
    if (flags & ListNone)
        addTelemetryChoice(names, items, new String(appLocale().text(TextId::Ellipsis)),
                           TimerTelemList::TypeEmpty, 0, 0);
    if (flags & ListBuiltins)
        addBuiltins(names, items);
    if (flags & ListLuaWindows)
        listTelemetryWindows(names, items);
    // Lives until the function returns, so the timer, telemetry and servo pointers used by the
    // helpers below are read under the lock. The two sources above are listed before it is taken.
    const ModelEdit read(model);
    if (flags & ListTimers)
        addTimers(model, names, items);
    if (flags & ListTelemetry)
        addTelemetry(model, flags, names, items);
    if (flags & ListServoTelemetry)
        addServoTelemetry(model, names, items);
}
