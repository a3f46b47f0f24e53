/*
 * Keeps the analyzer's log path, display units and recent model presets, and moves them to and
 * from a JSON file. Defaults have to be set before load(), which overwrites just the values it
 * finds. choosePreset() maintains the presets as a most-recent-first list, and save() writes them
 * in that order, so the order survives a restart.
 */
#include "mainmenu/apps/AnalyzerSettings.h"

#include "platform/JsonDoc.h"
#include "platform/JsonStream.h"
#include "platform/JsonValue.h"
#include "platform/Numeric.h"
#include "platform/ResultCode.h"

#include <strings.h>
#include <utility>

// Both tables are indexed by the Unit enum and must follow its order; renaming a key would orphan
// the value in existing files.
const char* const AnalyzerSettings::UnitKeys[UnitCount] = {"Dist",  "Speed", "Temp",
                                                           "Press", "Vol",   "Flow"};
const uint8_t AnalyzerSettings::UnitLimits[UnitCount] = {4, 4, 1, 4, 4, 3};

namespace {

constexpr uint8_t FeetChoice = 2;
constexpr const char* PathKey = "Path";
constexpr const char* DataKey = "Data";

// Parser callback that accepts each value, so the whole document is available to load().
bool keepEveryValue(JsonValue* /*value*/, int* /*result*/, void* /*target*/)
{
    return true;
}

// [name, sensor 1, parameter 1, sensor 2, parameter 2, sensor 3, parameter 3];
// false when the element is not an array.
bool readPreset(JsonArray* element, AnalyzerPreset& preset)
{
    if (!element)
        return false;
    // An element without a name leaves the slot free but still returns true, so the elements after
    // it are read.
    const String* name = jsonArrayString(0, element);
    if (!name || name->isEmpty())
        return true;
    preset.name = *name;
    for (int s = 0; s < AnalyzerPreset::SeriesCount; ++s) {
        // The pairs follow the name: series 0 uses elements 1 and 2, series 2 uses 5 and 6. Unless
        // both halves are present, the series keeps its default.
        const int32_t* sensor = jsonArrayInt(1 + 2 * s, element);
        const int32_t* parameter = jsonArrayInt(2 + 2 * s, element);
        if (sensor && parameter) {
            preset.sensors[s] = *sensor;
            preset.parameters[s] = static_cast<uint8_t>(*parameter);
        }
    }
    return true;
}

} // namespace

void AnalyzerSettings::setDefaultUnits(int32_t distanceFeet, int32_t temperatureFahrenheit)
{
    const uint8_t distance = distanceFeet == 1 ? FeetChoice : 0;
    // Every unit is reset first, so calling this after load() would discard the loaded choices.
    for (uint8_t& unit : units)
        unit = 0;
    units[UnitDistance] = distance;
    units[UnitSpeed] = distance;
    units[UnitTemperature] = temperatureFahrenheit == 1 ? 1 : 0;
}

void AnalyzerSettings::load()
{
    JsonDoc doc;
    if (jsonParseFile(doc, FileName, keepEveryValue, nullptr) != JsonDoc::ResultOk)
        return;
    JsonObject* root = doc.root().asObject();
    if (!root)
        return;
    if (const String* text = jsonGetString(PathKey, root))
        path = *text;
    for (int u = 0; u < UnitCount; ++u) {
        if (int32_t* value = jsonGetInt(UnitKeys[u], root)) {
            // Clamped before narrowing, so a flow choice of 9 becomes 3 and a negative one becomes
            // 0.
            clampInPlace(value, 0, UnitLimits[u]);
            units[u] = static_cast<uint8_t>(*value);
        }
    }
    JsonArray* data = jsonGetArray(DataKey, root);
    for (int k = 0; data && k < PresetCount; ++k) {
        // Stops at the end of the array or at the first element that is not an array; the
        // remaining slots are left as they were.
        if (k >= data->count() || !readPreset(jsonArrayArray(k, data), presets[k]))
            break;
    }
}

void AnalyzerSettings::writePresets(JsonDoc& writer) const
{
    writer.beginArray();
    for (const AnalyzerPreset& preset : presets) {
        // Free slots are not written, so presets in slots 0 and 2 come back in slots 0 and 1.
        if (preset.name.isEmpty())
            continue;
        writer.beginArray();
        writer.writeString(preset.name.c_str());
        for (int s = 0; s < AnalyzerPreset::SeriesCount; ++s) {
            writer.writeInt(preset.sensors[s]);
            writer.writeInt(preset.parameters[s]);
        }
        writer.endArray();
    }
    writer.endArray();
}

int AnalyzerSettings::save() const
{
    const int result = saveJsonFile(FileName, [this](JsonDoc& writer) {
        writer.beginObject();
        writer.writeKey(PathKey);
        writer.writeString(path.c_str());
        writer.endMember();
        for (int u = 0; u < UnitCount; ++u) {
            writer.writeKey(UnitKeys[u]);
            writer.writeInt(units[u]);
            writer.endMember();
        }
        writer.writeKey(DataKey);
        writePresets(writer);
        writer.endMember();
        writer.endObject();
        return writer.close();
    });
    return result == ResultOk ? ResultOk : ResultConfigSaveFailed;
}

void AnalyzerSettings::choosePreset(const String& modelName)
{
    int found = -1;
    for (int k = 0; k < PresetCount && found < 0; ++k) {
        // Free slots are skipped, so an empty model name never matches one.
        if (!presets[k].name.isEmpty() &&
            strcasecmp(presets[k].name.c_str(), modelName.c_str()) == 0)
            found = k;
    }
    AnalyzerPreset chosen;
    if (found >= 0) {
        chosen = std::move(presets[found]);
    } else {
        found = PresetCount - 1; // the least recently used is dropped
        chosen.name = modelName;
    }
    // Shifts from the back so that no preset is overwritten before it has moved. When found is 3,
    // slots 2, 1 and 0 move to 3, 2 and 1, and slot 4 stays. The chosen preset was taken out
    // beforehand because its slot is the first to be overwritten.
    for (int k = found; k > 0; --k)
        presets[k] = std::move(presets[k - 1]);
    presets[0] = std::move(chosen);
    hasCurrent = true;
}
