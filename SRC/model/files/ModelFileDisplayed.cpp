/*
 * Converts telemetry controls, servo-telemetry entries and displayed items between the model and
 * their JSON elements. The field tables handle the simple members, and the code here adds what
 * they cannot: choosing the settings array by flag, checking arrays by position and finding the
 * target slot. The three are placed differently: a control goes to its "Index", a servo entry to
 * its position in the array, and a displayed item to the end of its flight mode's list. A reader
 * that returns an error does not undo what it or earlier calls already stored.
 */
#include "model/files/ModelFileDisplayed.h"

#include "model/files/ModelFileArrays.h"
#include "model/files/ModelFileFields.h"
#include "model/record/DisplayedFields.h"
#include "model/record/Model.h"

#include <algorithm>

namespace {

constexpr const char* TelemetryControlType = "Tel-Ctrl";
constexpr const char* DisplayedItemType = "Telemetry";
constexpr int SettingsCount = 4;
constexpr int ResultCannotGrow = 5;
// The id of a displayed item whose element names none.
constexpr int32_t NoItemId = -1;

// Elements of a "UlvoData" entry array: integers up to the label, then the
// label and the unit; the decimals may be missing.
constexpr int RequiredIntegers = 6;
constexpr int ElementLabel = 6;
constexpr int ElementUnit = 7;

// The four integers of a settings array; false when one is missing.
bool readSettings(JsonObject* element, const char* key, int32_t (&values)[SettingsCount])
{
    JsonArray* array = jsonGetArray(key, element);
    for (int i = 0; i < SettingsCount; ++i) {
        const int32_t* value = jsonArrayInt(i, array);
        if (!value) {
            return false;
        }
        // Values read before a missing one stay in the caller's array, so it must not be used
        // after false; both callers return first.
        values[i] = *value;
    }
    return true;
}

// "Prop-Data": [lower, middle, upper, smoothing] over -100, 0, 100, 0.
int readProportional(JsonObject* element, TelemetryControl& item)
{
    // The reset comes before the read so that an incomplete array leaves the defaults and not the
    // earlier settings. Middle value and smoothing get their 0 from the empty initialiser.
    item.data = {};
    item.data.proportional.lowerValue = -100;
    item.data.proportional.upperValue = 100;
    int32_t values[SettingsCount];
    if (!readSettings(element, "Prop-Data", values)) {
        return 1;
    }
    item.data.proportional.lowerValue = values[0];
    item.data.proportional.middleValue = values[1];
    item.data.proportional.upperValue = values[2];
    // Clamped before the narrowing cast, so that 256 ends at MaxSmoothing and does not wrap to 0.
    item.data.proportional.smoothing =
        static_cast<uint8_t>(constrainInt(values[3], 0, TelemetryProportional::MaxSmoothing));
    return 0;
}

// "Bin-Data": [compare mode, delay, threshold, hysteresis] over all 0.
int readTwoState(JsonObject* element, TelemetryControl& item)
{
    // As in readProportional, the values go into the item only once all four are there; an
    // incomplete array leaves zeros.
    item.data = {};
    int32_t values[SettingsCount];
    if (!readSettings(element, "Bin-Data", values)) {
        return 1;
    }
    item.data.twoState.compareMode = constrainInt(values[0], 0, TelemetryTwoState::MaxCompareMode);
    item.data.twoState.delay =
        static_cast<uint8_t>(constrainInt(values[1], 0, TelemetryTwoState::MaxDelay));
    item.data.twoState.threshold = values[2];
    item.data.twoState.hysteresis = values[3];
    return 0;
}

int writeSettings(JsonDoc& writer, const char* key, const int32_t (&values)[SettingsCount])
{
    return writeIntArrayMember(writer, key, values, SettingsCount);
}

// One entry array into *entry (cleared first); false when an element of
// 0..7 is missing or of another type.
bool readServoTelemetryEntry(JsonArray* fields, ServoTelemetryItem* entry)
{
    // All checks come before the clear, so a malformed array leaves *entry as it was. The decimals
    // are not checked; when missing they keep the cleared value.
    for (int i = 0; i < RequiredIntegers; ++i) {
        if (!jsonArrayInt(i, fields)) {
            return false;
        }
    }
    if (!jsonArrayString(ElementLabel, fields) || !jsonArrayString(ElementUnit, fields)) {
        return false;
    }
    entry->clear();
    readElementFields(ServoTelemetryFields, *entry, fields);
    return true;
}

} // namespace

int readTelemetryControlJson(Model& model, JsonObject* element)
{
    const int32_t* index = jsonGetInt("Index", element);
    if (!index || *index < 0) {
        return 1;
    }
    TelemetryControl* item = model.telemetryControl(*index);
    if (!item) {
        return 0;
    }
    // The flags must be read before the test below, since they choose which settings array is
    // expected. These fields stay stored even if that array is incomplete and the result is 1.
    readFields(TelemetryControlFields, *item, element);
    if (item->flags & TelemetryControl::FlagProportional) {
        return readProportional(element, *item);
    }
    return readTwoState(element, *item);
}

int writeTelemetryControlsData(JsonDoc& writer, const Model& model)
{
    for (uint16_t i = 0; i < model.telemetryControls.count(); ++i) {
        const TelemetryControl& item = model.telemetryControls[i];
        const bool proportional = (item.flags & TelemetryControl::FlagProportional) != 0;
        writer.beginObject();
        writeTextMember(writer, "Type", TelemetryControlType);
        // The position is written out because reading places a control by this number and not by
        // its order in the list.
        writeIntMember(writer, "Index", i);
        writeFields(writer, TelemetryControlFields, item);
        if (proportional) {
            const TelemetryProportional& settings = item.data.proportional;
            // The order must be the one readProportional expects, as it takes the values by
            // position; the same holds for "Bin-Data" and readTwoState.
            writeSettings(writer, "Prop-Data",
                          {settings.lowerValue, settings.middleValue, settings.upperValue,
                           settings.smoothing});
        } else {
            const TelemetryTwoState& settings = item.data.twoState;
            writeSettings(
                writer, "Bin-Data",
                {settings.compareMode, settings.delay, settings.threshold, settings.hysteresis});
        }
        writer.endObject();
    }
    return writer.result();
}

int readServoTelemetrySection(Model& model, JsonObject* section)
{
    JsonArray* entries = jsonGetArray("Data", section);
    if (!entries) {
        return 0;
    }
    for (int i = 0; i < entries->count(); ++i) {
        // Reading works on a copy, so a malformed array does not alter the stored entry, though
        // entries before it are already in the model. Past the table a blank entry stands in, so
        // such arrays are still checked for their form.
        ServoTelemetryItem entry =
            i < ServoTelemetryItem::Count ? model.servoTelemetry[i] : ServoTelemetryItem();
        if (!readServoTelemetryEntry(jsonArrayArray(i, entries), &entry)) {
            return 1;
        }
        if (i < ServoTelemetryItem::Count) {
            model.servoTelemetry[i] = entry;
        } else if (entry.inUse()) {
            // The result is still 0, and the arrays after this one are not checked at all.
            break;
        }
    }
    return 0;
}

int writeServoTelemetryData(JsonDoc& writer, const Model& model)
{
    for (const ServoTelemetryItem& entry : model.servoTelemetry) {
        writer.beginArray();
        writeElementFields(writer, ServoTelemetryFields, entry);
        writer.endArray();
    }
    return writer.result();
}

int readDisplayedItemJson(Model& model, JsonObject* element)
{
    const int32_t* flightMode = jsonGetInt("Flight-Mode", element);
    if (!flightMode || *flightMode < 0) {
        return 1;
    }
    // Limits the index both to the modes in use and to the size of the array. With 3 modes in use,
    // 2 is accepted and 3 is dropped.
    if (*flightMode >= std::min<int>(model.flightModeCount, FlightMode::MaxModes)) {
        return 0;
    }
    auto& items = model.flightModes[*flightMode].displayedItems;
    // A full list is handled before append, so ResultCannotGrow means that append failed below the
    // item limit.
    if (items.count() >= TimerTelemList::MaxItems) {
        return 0;
    }
    // Starts as an empty item, so that members missing from the element have defined values.
    TimerTelemList item{TimerTelemList::TypeEmpty, NoItemId, 0};
    readFields(DisplayedItemFields, item, element);
    return items.append(item) != 0 ? ResultCannotGrow : 0;
}

// The file's list is flat, so each element carries its flight mode. Reading appends in file order,
// which keeps the order of the items within a mode.
int writeDisplayedTelemetryData(JsonDoc& writer, const Model& model)
{
    const int modes = std::min<int>(model.flightModeCount, FlightMode::MaxModes);
    for (int f = 0; f < modes; ++f) {
        for (const TimerTelemList& item : model.flightModes[f].displayedItems) {
            writer.beginObject();
            writeTextMember(writer, "Type", DisplayedItemType);
            writeIntMember(writer, "Flight-Mode", f);
            writeFields(writer, DisplayedItemFields, item);
            writer.endObject();
        }
    }
    return writer.result();
}
