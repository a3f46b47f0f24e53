// Timer, telemetry and servo-telemetry tiles of the home screen and the
// value layout they share with the built-in tiles.
#include "devices/registry/DeviceRegistry.h"
#include "graphics/BuiltinIcons.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "mainmenu/HomeScreenForm.h"
#include "mainmenu/TilePen.h"
#include "model/record/ModelEdit.h"
#include "model/telemetry/TelemetryUnits.h"
#include "model/tick/TimerRuntime.h"
#include "platform/Clock.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>

namespace {

// Gap between a tile's edge and its text. The width checks against w - 10 below stand for two of
// these margins, so change them together.
constexpr int32_t Margin = 5;
constexpr int ServoTelemetrySensor = 14;

// hours:mm:ss of a clock value, hours without padding.
void appendClock(String& out, int hours, int minutes, int seconds)
{
    out.appendFixed(hours, 0);
    out.append(':');
    out.appendFixed(minutes, 0, 2, '.', true);
    out.append(':');
    out.appendFixed(seconds, 0, 2, '.', true);
}

// A telemetry value is shown while it is fresh (or kept, in odd seconds)
// and the link is up.
bool valueValid(const TelemetryRuntime& values, int32_t runState)
{
    // A value that is no longer fresh passes in every other second, so the tile blinks between the
    // last value and a dash. Without RunRunning the dash stays.
    return (values.isFresh() || (values.hasValues && (hostClockSeconds() & 1) != 0)) &&
           runState == Model::RunRunning;
}

} // namespace

// Places the label top left and the value at the right margin: just below the label on a double
// tile, at the bottom edge otherwise.
void HomeScreenForm::paintValue(const TilePen& pen, const char* label, const char* value,
                                const char* unit, int valueRole, bool isDouble)
{
    const int32_t w = pen.width();
    const int32_t h = pen.height();
    pen.text(Margin, Margin, label, 0, ColourForeground);
    const int32_t valueTop =
        isDouble ? TilePen::ascent(0) + Margin : h - Margin - TilePen::fontHeight(valueRole);
    const bool withUnit = unit != nullptr && unit[0] != '\0';
    if (!withUnit) {
        pen.textRight(w - Margin, valueTop, value, valueRole, ColourForeground);
        return;
    }
    if (isDouble) {
        pen.textRight(w - Margin, valueTop, value, valueRole, ColourForeground);
        pen.textRight(w - Margin, TilePen::ascent(0) + Margin + TilePen::ascent(valueRole), unit, 2,
                      ColourForeground);
        return;
    }
    // Value and unit use different fonts, so both tops are worked back from one common baseline.
    // The unit is drawn first because textRight returns its left edge, which becomes the right
    // edge of the value.
    const int32_t baseline = valueTop + TilePen::ascent(valueRole);
    const int32_t unitLeft =
        pen.textRight(w - Margin, baseline - TilePen::ascent(2), unit, 2, ColourForeground);
    pen.textRight(unitLeft, valueTop, value, valueRole, ColourForeground);
}

// Painting also changes state: while the logger is not started, a negative lapIndex is raised to 0
// and stored, and a shown lap sets FlagLapShown. The members text and unitText serve as scratch
// buffers.
void HomeScreenForm::paintTimerTile(const TilePen& pen, Timer& timer, bool isDouble)
{
    const int32_t w = pen.width();
    const int32_t h = pen.height();
    text.assign(appLocale().text(TextId::T).c_str());
    text.append(timer.label);
    pen.text(Margin, Margin, text.c_str(), 0, ColourForeground);

    const bool recording = loggerState() == LoggerStarted;
    int lap = -1;
    if (!recording) {
        lap = lapIndex < 0 ? 0 : lapIndex;
        lapIndex = static_cast<int8_t>(lap);
    }
    DateTime clock;
    // A lap value: a recorded lap, or the running value of a lap timer
    // while recording (the running lap counts as recorded).
    const bool runningLap = lap < 0 && lap < timer.lapCount;
    const bool lapShown =
        timer.toClock(&clock, lap) || (runningLap && timer.timerType() == Timer::TypeLaps);
    if (lapShown)
        flags |= FlagLapShown;
    text.clear();
    // The sign comes from currentTime, so it is left out when a stored lap is viewed outside
    // recording.
    if ((!lapShown || recording) && timer.currentTime < 0)
        text.append('-');
    else if (!isDouble)
        text.append(' ');
    appendClock(text, clock.hour, clock.minute, clock.second);
    unitText.assign(".");
    // The division keeps only the first digit: 730 gives .7, and so does 799.
    unitText.appendFixed(clock.reserved16 / 100, 0);

    int32_t markTop;
    int markRole;
    if (isDouble) {
        const int32_t top = TilePen::ascent(0) + Margin;
        int role = 4;
        // A clock too wide for font 4 drops to font 5. The baseline is taken from font 4 in both
        // cases, so the digits stay on the same line and the tenths do not move.
        if (TilePen::textWidth(4, text.c_str()) > w - 10)
            role = 5;
        const int32_t baseline = top + TilePen::ascent(4);
        pen.textRight(w - Margin, baseline - TilePen::ascent(role), text.c_str(), role,
                      ColourForeground);
        pen.textRight(w - Margin, baseline, unitText.c_str(), 5, ColourForeground);
        markRole = 5;
    } else {
        const int32_t top = h - Margin - TilePen::fontHeight(5);
        const int32_t baseline = top + TilePen::ascent(5);
        const int32_t tenthsLeft = pen.textRight(w - Margin, baseline - TilePen::ascent(2),
                                                 unitText.c_str(), 2, ColourForeground);
        pen.textRight(tenthsLeft, top, text.c_str(), 5, ColourForeground);
        markRole = 1;
    }
    markTop = h - Margin - TilePen::fontHeight(isDouble ? 5 : 1);
    if (timer.resetSwitchOn()) {
        pen.image(builtinIcon(BuiltinIcon::StopSmall), Margin, markTop, ColourFocus);
        return;
    }
    if (timer.timerType() != Timer::TypeLaps)
        return;
    text.clear();
    // Laps are numbered from 1, so lapIndex 0 shows 1. While recording, a lapCount of 2 shows 3,
    // the lap under way.
    if (!lapShown)
        text.append('-');
    else
        text.appendFixed(recording ? timer.lapCount + 1 : lapIndex + 1, 0);
    pen.text(Margin, markTop, text.c_str(), markRole, ColourForeground);
}

// Stacks the maximum above the minimum in the bottom left corner, right-aligned to the wider text,
// which therefore starts exactly at the margin.
void HomeScreenForm::paintExtremes(const TilePen& pen, const TelemetrySample& sample,
                                   const char* unit)
{
    const uint8_t decimals = sample.item.decimals;
    String high;
    high.appendFixed(sample.values.maximum, decimals);
    high.append(unit);
    String low;
    low.appendFixed(sample.values.minimum, decimals);
    low.append(unit);
    const int32_t widest =
        std::max(TilePen::textWidth(1, high.c_str()), TilePen::textWidth(1, low.c_str()));
    const int32_t lowTop = pen.height() - Margin - TilePen::fontHeight(1);
    pen.textRight(Margin + widest, lowTop - TilePen::fontHeight(1), high.c_str(), 1,
                  ColourForeground);
    pen.textRight(Margin + widest, lowTop, low.c_str(), 1, ColourForeground);
}

void HomeScreenForm::paintTelemetryTile(const TilePen& pen, const TileSource& source, bool isDouble)
{
    const int32_t w = pen.width();
    const Telemetry& sensor = source.sensor.item;
    // Label: "<device>[-n]: <sensor>", or one of the two when too wide.
    String device;
    appendDeviceText(device, source.device.label);
    if (!device.isEmpty() && source.deviceIndex != 0) {
        device.append('-');
        device.appendFixed(source.deviceIndex, 0);
    }
    text.assign(device);
    text.append(": ");
    text.append(sensor.label);
    if (TilePen::textWidth(3, text.c_str()) >= w - 9) {
        // Each part is shown for two seconds in turn: seconds 0 and 1 give the device, 2 and 3 the
        // sensor. Without a device name the sensor label stays.
        const bool showDevice = !device.isEmpty() && (hostClockSeconds() / 2) % 2 == 0;
        if (showDevice)
            text.assign(device);
        else
            text.assign(sensor.label);
    }
    // The copy is needed because paintSensorValue clears text before it paints the label, so a
    // pointer into text would lose it.
    const String label(text);
    paintSensorValue(pen, label.c_str(), source.sensor, isDouble);
}

// Dates, times and positions return early and skip the freshness test; the remaining types pass
// through valueValid. The sample is taken by value, so the unit conversion does not reach the
// caller's data.
void HomeScreenForm::paintSensorValue(const TilePen& pen, const char* label, TelemetrySample sample,
                                      bool isDouble)
{
    const Telemetry& sensor = sample.item;
    const int32_t w = pen.width();
    text.clear();
    unitText.clear();
    if (sensor.dataType == Telemetry::TypeDateTime) {
        const uint32_t v = static_cast<uint32_t>(sample.values.shownValue);
        if (sensor.decimals == 0) {
            // A time holds the hour in bits 16 to 20, then one byte each for minute and second:
            // 0x0D0507 shows as 13:05:07. Hour 0 is dropped, leaving 05:07.
            const int hours = (v >> 16) & 0x1F;
            if (hours != 0) {
                text.appendFixed(hours, 0);
                text.append(':');
            }
            text.appendFixed((v >> 8) & 0xFF, 0, 2, '.', true);
            text.append(':');
            text.appendFixed(v & 0xFF, 0, 2, '.', true);
        } else {
            // With nonzero decimals the same fields form a date: the low byte counts years from
            // 2000, the next is the month, the upper five bits the day.
            text.appendFixed(2000 + (v & 0xFF), 0);
            text.append('/');
            text.appendFixed((v >> 8) & 0xFF, 0, 2, '.', true);
            text.append('/');
            text.appendFixed((v >> 16) & 0x1F, 0, 2, '.', true);
        }
        const int role = isDouble && TilePen::textWidth(4, text.c_str()) < w - 10 ? 4 : 5;
        paintValue(pen, label, text.c_str(), nullptr, role, isDouble);
        return;
    }
    if (sensor.dataType == Telemetry::TypeGps) {
        const uint32_t v = static_cast<uint32_t>(sample.values.shownValue);
        const char* letters = appLocale().text(TextId::Nesw).c_str();
        // For a position, decimals is not a precision but the index of a letter in the Nesw text,
        // which must hold at least four single-byte characters.
        const char letter[2] = {sensor.decimals < 4 ? letters[sensor.decimals] : '?', '\0'};
        String degrees;
        // Bits 16 to 23 hold whole degrees, the low 16 bits thousandths of a minute: 0x302D50
        // shows 48 degrees and 11.600 minutes.
        degrees.appendFixed((v >> 16) & 0xFF, 0);
        degrees.append("\xC2\xB0");
        String minutes;
        minutes.appendFixed(v & 0xFFFF, 3);
        minutes.append('\'');
        pen.text(Margin, Margin, label, 0, ColourForeground);
        if (isDouble) {
            const int32_t top = TilePen::ascent(0) + Margin;
            pen.text(Margin, top, letter, 4, ColourForeground);
            pen.textRight(w - Margin, top, degrees.c_str(), 4, ColourForeground);
            pen.textRight(w - Margin, top + TilePen::ascent(4), minutes.c_str(), 4,
                          ColourForeground);
        } else {
            text.assign(degrees);
            text.append(minutes);
            text.append(letter);
            pen.textRight(w - Margin, pen.height() - Margin - TilePen::fontHeight(5), text.c_str(),
                          5, ColourForeground);
        }
        return;
    }
    if (valueValid(sample.values, model->runtime.runState)) {
        // This must come first: sensor refers into the local sample, so the decimals and unit read
        // next are those that applyUserUnits leaves there.
        applyUserUnits(sample);
        text.appendFixed(sample.values.shownValue, sensor.decimals);
        appendDeviceText(unitText, sensor.displayUnit());
        if (std::strcmp(unitText.c_str(), "\xC2\xB0") == 0) {
            unitText.assign("[\xC2\xB0]");
        }
    } else {
        text.assign("-");
    }
    const int role = isDouble ? 4 : 5;
    if (isDouble && TilePen::textWidth(role, text.c_str()) >= w - 10 && sensor.decimals > 1)
        text.stripNonAscii(text.length() - 1);
    paintValue(pen, label, text.c_str(), unitText.c_str(), role, isDouble);
    if (isDouble)
        paintExtremes(pen, sample, unitText.c_str());
}

// The entry number counts from 1, while servoTelemetryItem takes an index from 0; builtinTelemetry
// gets the number unchanged.
void HomeScreenForm::paintServoTelemetryTile(const TilePen& pen, int entry, bool isDouble)
{
    ServoTelemetryItem copy{};
    {
        // The item is copied while the ModelEdit object lives, so the pointer into the model is
        // not needed afterwards. A null pointer leaves the copy zeroed, and nothing is painted.
        const ModelEdit read(*model);
        if (const ServoTelemetryItem* servo = model->servoTelemetryItem(entry - 1))
            copy = *servo;
    }
    if (copy.deviceId == 0 || copy.index == 0)
        return;
    const DeviceInfo* device = deviceRegistry().findDevice(copy.deviceId);
    // The device and the pin name the value.
    String label;
    appendDeviceText(label, device ? device->name : "");
    label.append(' ');
    label.append(appLocale().text(TextId::Pin).c_str());
    label.append(' ');
    label.appendFixed(copy.index, 0);
    label.append(": ");
    label.append(copy.label);
    paintSensorValue(pen, label.c_str(),
                     model->builtinTelemetry(ServoTelemetrySensor, static_cast<uint8_t>(entry)),
                     isDouble);
}
