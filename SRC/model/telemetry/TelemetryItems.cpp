/*
 * Keeps the model's telemetry items and their run-time values: lookup, adding and removing, value
 * updates with minimum and maximum, unit text and the log's on/off state. Items and runtime
 * entries are two arrays matched by index, so an operation that moves an item must move its
 * runtime entry as well. In telemetryValue, ids below BuiltinSensorIdLimit bypass the list; their
 * samples are built on the fly from the servo telemetry entries. The open log file is one shared
 * record that the logger also uses.
 */
#include "model/telemetry/TelemetryItems.h"

#include "model/record/Model.h"
#include "model/record/RuntimeArrays.h"
#include "model/system/Config.h"
#include "model/telemetry/TelemetryUnits.h"
#include "model/tick/TimerRuntime.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr uint32_t NotFound = 0xFFFFFFFF;
constexpr uint8_t ServoTelemetryFlags = Telemetry::FlagLog | Telemetry::FlagUtf8;
constexpr int LoggingEnabled = 2;

// Divides (or multiplies) by 10 once for each decimal dropped (or added).
int32_t rescale(int32_t v, int from, int to)
{
    int64_t result = v;
    for (int i = to; i < from; ++i) {
        result /= 10;
    }
    for (int i = from; i < to; ++i) {
        result *= 10;
        // Stopping at the first step past 32 bits keeps the 64-bit product itself from
        // overflowing.
        if (result > INT32_MAX || result < INT32_MIN) {
            return result > 0 ? INT32_MAX : INT32_MIN;
        }
    }
    return static_cast<int32_t>(result);
}

Telemetry servoTelemetryRecord(const ServoTelemetryItem& entry, int number)
{
    Telemetry record;
    record.resetFor(ServoTelemetrySensorId, static_cast<uint8_t>(number + 1));
    record.flags = ServoTelemetryFlags;
    std::memcpy(record.label, entry.label, sizeof record.label);
    record.label[Telemetry::LabelSize - 1] = '\0';
    std::memcpy(record.unit, entry.unit, sizeof record.unit);
    record.unit[Telemetry::UnitSize - 1] = '\0';
    record.decimals = entry.decimals;
    return record;
}

TelemetryRuntime servoTelemetryValues(const ServoTelemetryItem& entry,
                                      const ServoTelemetryRuntime& received)
{
    TelemetryRuntime values;
    values.value = received.numericValue(entry.width());
    values.shownValue = values.value;
    values.age = received.age;
    values.hasValues = received.age != ServoTelemetryItem::NoValue;
    return values;
}

} // namespace

// --- Telemetry record ---

void Telemetry::reset()
{
    *this = Telemetry();
}

void Telemetry::resetFor(uint32_t sensor, uint8_t parameter)
{
    reset();
    sensorId = sensor;
    param = parameter;
}

void TelemetryRuntime::setValue(Telemetry& item, uint8_t type, int32_t v, uint8_t places)
{
    age = 0;
    newValue = true;
    if (!hasValues) {
        hasValues = true;
        // The first value seeds minimum and maximum; otherwise the 0 left by clearValues would
        // count as a measured extreme.
        value = shownValue = minimum = maximum = v;
        item.decimals = places;
        item.dataType = type;
        return;
    }
    value = v;
    int32_t low = minimum;
    int32_t high = maximum;
    // Date/time and GPS extremes are not rescaled. shownValue is replaced at once when the format
    // changes, as its old number would be read in the new format.
    if (type == Telemetry::TypeDateTime || type == Telemetry::TypeGps) {
        if (places != item.decimals || type != item.dataType) {
            shownValue = v;
        }
    } else if (places != item.decimals) {
        // The old extremes are brought to the new decimals before comparing: a minimum of 125 with
        // one decimal becomes 1250 with two. item.decimals must therefore be overwritten only
        // afterwards.
        low = rescale(low, item.decimals, places);
        high = rescale(high, item.decimals, places);
        shownValue = v;
    } else if (type != item.dataType) {
        shownValue = v;
    }
    item.decimals = places;
    item.dataType = type;
    minimum = v < low ? v : low;
    maximum = v > high ? v : high;
}

void TelemetryRuntime::clearValues(const Telemetry& item)
{
    hasValues = false;
    newValue = false;
    age = Telemetry::NoValue;
    // A GPS item keeps its last position while hasValues is false; the next setValue replaces all
    // of it.
    if (item.dataType != Telemetry::TypeGps) {
        value = shownValue = minimum = maximum = 0;
    }
}

const char* Telemetry::displayUnit() const
{
    // The stored unit may use all its bytes without a terminator, so the lookup works on a
    // terminated copy.
    char stored[UnitSize + 1];
    std::memcpy(stored, unit, UnitSize);
    stored[UnitSize] = '\0';
    const int kind = unitKindOfText(stored);
    if (kind == UnitKindTemperature) {
        // The literal is split because F is a hex digit and would otherwise become part of the
        // escape. Only the text changes here, not the value.
        return appConfig().temperatureFahrenheit == 1 ? "\xDF"
                                                        "F"
                                                      : unit;
    }
    const char* text = unitChoiceText(kind, unitIndex);
    return text ? text : unit;
}

int32_t metersToFeet(int32_t meters)
{
    const int64_t product = int64_t(meters) * 32808;
    const int64_t quotient = product / 10000;
    const int64_t remainder = product % 10000;
    // 3 m: 98424 gives 9 with remainder 8424, so 10 ft; -3 m has a negative remainder and stays at
    // -9.
    const int64_t feet = quotient + (remainder > 5000 ? 1 : 0);
    return feet > INT32_MAX ? INT32_MAX
                            : (feet < INT32_MIN ? INT32_MIN : static_cast<int32_t>(feet));
}

TelemetryLogFile& telemetryLogFile()
{
    static TelemetryLogFile file;
    return file;
}

// --- Model's telemetry items ---

Telemetry* Model::telemetry(int index)
{
    if (index < 0 || index >= telemetryItems.count()) {
        return nullptr;
    }
    return &telemetryItems[static_cast<uint16_t>(index)];
}

Telemetry* Model::findTelemetry(uint32_t sensorId, uint8_t param, uint32_t* index)
{
    // Sorting on demand moves items and runtime entries, so pointers and indexes taken before this
    // call may refer to other items after it.
    if (!telemetryItems.isEmpty() && !telemetryItems.isSorted()) {
        sortTelemetry();
    }
    const int found = telemetryItems.find(TelemetryKey{sensorId, param});
    if (index) {
        *index = found < 0 ? NotFound : static_cast<uint32_t>(found);
    }
    return found < 0 ? nullptr : &telemetryItems[static_cast<uint16_t>(found)];
}

TelemetryRuntime& Model::telemetryRuntime(const Telemetry& item)
{
    return runtimeEntryOf(runtime.telemetryItems, telemetryItems, item);
}

const TelemetryRuntime& Model::telemetryRuntime(const Telemetry& item) const
{
    return runtimeEntryOf(runtime.telemetryItems, telemetryItems, item);
}

int Model::addTelemetry(const Telemetry& record)
{
    if (telemetryItems.append(record) != 0) {
        return 1;
    }
    // The new slot may still hold values of a removed item; it is cleared before the sort moves it
    // to its place.
    runtime.telemetryItems[telemetryItems.count() - 1] = TelemetryRuntime();
    sortTelemetry();
    return 0;
}

int Model::removeTelemetry(uint16_t index)
{
    if (telemetryItems.removeAt(index) != 0) {
        return 1;
    }
    // Done only after the list has let go of the item, so a refused removal leaves both arrays
    // matched.
    removeRuntimeEntry(runtime.telemetryItems, index);
    return 0;
}

void Model::sortTelemetry()
{
    sortWithRuntime(telemetryItems, runtime.telemetryItems);
}

TelemetrySample Model::telemetryValue(uint32_t sensorId, uint8_t param)
{
    if (sensorId < BuiltinSensorIdLimit) {
        return builtinTelemetry(sensorId, param);
    }
    const Telemetry* item = findTelemetry(sensorId, param);
    return item ? TelemetrySample{*item, telemetryRuntime(*item)} : TelemetrySample();
}

TelemetrySample Model::builtinTelemetry(uint32_t sensorId, uint8_t param) const
{
    if (sensorId != ServoTelemetrySensorId || param < 1 || param > ServoTelemetryItem::Count) {
        return TelemetrySample();
    }
    const int number = param - 1;
    const ServoTelemetryItem& entry = servoTelemetry[number];
    return {servoTelemetryRecord(entry, number),
            servoTelemetryValues(entry, runtime.servoTelemetry[number])};
}

void Model::collectSensors(Vector<Telemetry>& out) const
{
    out.clear();
    const Vector<Telemetry>& list = telemetryItems;
    // A fixed list too small for the model's items gets none of them, not a part; appending the
    // servo entries is still tried.
    if (!out.isFixed() || out.capacity() >= list.count()) {
        out = list;
    }
    for (int n = 0; n < ServoTelemetryItem::Count; ++n) {
        const ServoTelemetryItem& entry = servoTelemetry[n];
        if (entry.inUse()) {
            out.append(servoTelemetryRecord(entry, n));
        }
    }
}

void Model::resetTelemetryValues()
{
    requireEdit();
    for (uint16_t i = 0; i < telemetryItems.count(); ++i) {
        runtime.telemetryItems[i].clearValues(telemetryItems[i]);
    }
}

void Model::clearTelemetryFlags()
{
    for (Telemetry& item : telemetryItems) {
        // Clearing both bits lets the logger's next tick translate the label again; that pass
        // skips parameter 0 too.
        if (item.param != 0) {
            item.flags &= ~(Telemetry::FlagTranslated | Telemetry::FlagUserLabel);
        }
    }
}

bool Model::isLogging()
{
    const Config& config = appConfig();
    if (config.loggingStatus != LoggingEnabled || config.loggingStopped ||
        !telemetryLogFile().open) {
        return false;
    }
    // Mirrors ageAndReadTrigger: with OptLogMode set the switch decides, else the logger state.
    if (!globalOption(OptLogMode)) {
        return loggerState() == LoggerStarted;
    }
    return loggingSwitch.value() > 0;
}

void Model::stopTelemetryLog()
{
    requireEdit();
    setLoggerState(LoggerStopped);
    TelemetryLogFile& file = telemetryLogFile();
    if (file.open) {
        file.open = false;
        fileClose(&file.handle);
    }
}
