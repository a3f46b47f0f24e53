/*
 * Paints the home screen's header bar and keeps the small state its blinking and popup need. The
 * periodic update samples the battery and the volume levels into members, and a changed level
 * starts the volume popup. Painting first copies what it needs of the model into an Item under a
 * ModelEdit, then draws from that copy, with the popup taking the place of all that stands right
 * of the link tiles. Both share the byte counters: its low four bits count updates towards the
 * next refresh of a sensor's shown value, its high four bits count the popup down.
 */
#include "mainmenu/HeaderBarForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Formatting.h"
#include "gui/LoopServices.h"
#include "gui/SystemServices.h"
#include "gui/widgets/PictureDrawing.h"
#include "mainmenu/HomePictures.h"
#include "mainmenu/TilePen.h"
#include "model/record/ModelEdit.h"
#include "model/system/BluetoothServices.h"
#include "model/system/LuaServices.h"
#include "model/system/SystemStatus.h"
#include "model/telemetry/TelemetryUnits.h"
#include "platform/Clock.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

constexpr int32_t ItemX = 152;
constexpr int32_t ItemWidth = 130;
// Kept in the upper four bits of counters, so it must not exceed 15.
constexpr int32_t PopupCountdown = 10;
constexpr uint32_t LinkGreen = 0xFF119806;
constexpr uint32_t BackupOnFill = 0xFF242624;
constexpr uint32_t BackupOffFill = 0x20242624;
constexpr uint32_t BackupOnText = 0xFFFFFFFF;
constexpr uint32_t BackupOffText = 0x80FFFFFF;
// Compared with the ages of the receiver links: an age of 2000 or more shows as not receiving.
constexpr int32_t LinkAlive = 2000;
constexpr uint8_t TwoReceiversBit = 0x40;
constexpr uint8_t ThrottleLockBit = 0x08;
constexpr uint8_t ChargingBit = 0x08;
constexpr int32_t DoublePathMode = 3;
constexpr int BuiltinServoSensor = 14;
constexpr TextId VolumeNames[HeaderBarForm::VolumeKinds] = {
    TextId::Volume, TextId::BeepVolume, TextId::VarioVolume, TextId::PlaybackVolume};

// Layered icons of the bar.
enum LayeredIcon : int
{
    IconLinkBest = 7,
    IconLinkGood = 8,
    IconLinkWeak = 9,
    IconLinkNone = 10,
    IconReceiving = 11,
    IconNotReceiving = 12,
    IconUnused = 13,
    IconBattery = 14,
    IconThrottleLocked = 15,
    IconThrottleFree = 16,
    IconBluetooth = 17,
};

// Header item kinds and the built-in values it can name.
constexpr uint8_t KindTelemetry = 2;
constexpr uint8_t KindUnitText = 3;
constexpr uint8_t KindLuaWindow = 4;
enum BuiltinValue : int
{
    ValueSignal = 2,
    ValueReceiverVoltage = 4,
    ValueMemory = 6,
    ValueModelTime = 10,
    ValueClock = 15,
};

// Picks the icon by thirds of a percentage: below 1 none, 1 to 33 weak, 34 to 66 good, 67 and
// above best.
int linkIcon(int quality)
{
    if (quality < 1)
        return IconLinkNone;
    if (quality < 34)
        return IconLinkWeak;
    if (quality < 67)
        return IconLinkGood;
    return IconLinkBest;
}

int receivingIcon(int32_t age)
{
    return age < LinkAlive ? IconReceiving : IconNotReceiving;
}

} // namespace

// What one paint needs of the model, filled by resolveItem while the model is held and read after
// it is released. The kind decides which of the sensor, built-in and window fields carry a
// meaning.
struct HeaderBarForm::Item
{
    enum Kind
    {
        None,
        Sensor,
        Builtin,
        LuaWindow,
    } kind = None;
    TelemetrySample sensor;
    // Non-zero appends the sensor's unit text directly; zero sends it through appendDeviceText
    // first.
    uint8_t unitAsIs = 0;
    int builtin = 0;
    // The application and window numbers are looked up at paint time, so a window that cannot be
    // found then is drawn as "...".
    int32_t application = 0;
    int window = 0;
    // The rest of what the bar shows of the model.
    bool running = false;
    // In milliseconds: paintItem divides by 60000 to get minutes.
    uint64_t modelTime = 0;
    String modeLabel; // of the active flight mode; empty when there is none
    bool throttleLocked = false;
    bool twoReceivers = false;
    bool backupEnabled = false; // the 900 MHz backup link
    bool logging = false;
};

HeaderBarForm::HeaderBarForm()
{
    setButtonBarHidden(true);
    contentHeight = Height;
}

int32_t HeaderBarForm::updatePeriod()
{
    return UpdatePeriodMs;
}

bool HeaderBarForm::update(int)
{
    // Advances the low four bits alone: they wrap from 15 to 0 without a carry into the popup's
    // countdown, so 0x9F becomes 0x90.
    counters = static_cast<uint8_t>((counters & 0xF0) | ((counters + 1) & 0x0F));
    Config& config = appConfig();
    config.txBatteryStatus(&battery);
    for (int kind = 0; kind < VolumeKinds; ++kind) {
        const uint8_t level = static_cast<uint8_t>(config.volumeLevel(kind));
        if (level == volumeLevels[kind])
            continue;
        // The level is stored even while the popup is not armed, so that the levels found at start
        // are not taken for changes later. When several kinds change in one update, the last one
        // in the loop is shown.
        volumeLevels[kind] = level;
        if (armed & 1) {
            volumeKind = static_cast<uint8_t>(kind);
            counters = static_cast<uint8_t>((counters & 0x0F) | (PopupCountdown << 4));
        }
    }
    // Arming comes after the loop, so the update that first sees the model leave RunNone still
    // shows no popup for the levels it has just read.
    if (config.model.runtime.runState != Model::RunNone)
        armed |= 1;
    // A popup started above is counted down in this same update, from 10 to 9. The test matters:
    // subtracting from a countdown of 0 would wrap it to 15 and bring the popup up.
    if (counters >> 4)
        counters = static_cast<uint8_t>(counters - 0x10);
    return true;
}

void HeaderBarForm::layeredIcon(Canvas& canvas, int number, int32_t x, int32_t y, int32_t size)
{
    drawLayeredIcon(number, canvas, x, y, size, false);
}

// Paints the green tile with the link quality and a receiving mark for each of two receivers; the
// second mark is the unused icon when the model has one receiver, whatever the age of that link.
void HeaderBarForm::paintLinkTile(Canvas& canvas, int32_t x, int32_t y, int quality,
                                  bool twoReceivers)
{
    const TilePen pen(canvas);
    pen.roundRect(x, y, 70, 30, 15, LinkGreen);
    layeredIcon(canvas, linkIcon(quality), x + 5, y + 4, 22);
    const ReceiverLink& link = systemState().link;
    layeredIcon(canvas, receivingIcon(link.primaryAge), x + 32, y + 8, 14);
    layeredIcon(canvas, twoReceivers ? receivingIcon(link.secondaryAge) : IconUnused, x + 50, y + 8,
                14);
}

void HeaderBarForm::paintBackupTile(Canvas& canvas, int32_t x, int32_t y, bool enabled)
{
    const TilePen pen(canvas);
    pen.roundRect(x, y, 52, 30, 15, enabled ? BackupOnFill : BackupOffFill);
    layeredIcon(canvas, enabled ? receivingIcon(systemState().link.rx900Age) : IconUnused, x + 32,
                y + 8, 14);
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = enabled ? BackupOnText : BackupOffText;
    canvas.drawText(at.x + x + 12, at.y + y + (30 - TilePen::fontHeight(1)) / 2, "B",
                    TilePen::font(1));
}

// Lays the popup out from the end of the volume's name: the bar starts 20 pixels after it, which
// leaves room for the mute icon, and stops 10 pixels before the right edge.
void HeaderBarForm::paintVolumePopup(Canvas& canvas)
{
    const TilePen pen(canvas);
    const int32_t nameEnd =
        pen.text(ItemX, 5, appLocale().text(VolumeNames[volumeKind]).c_str(), 1, ColourForeground);
    const int level = volumeLevels[volumeKind];
    if (volumeKind == Config::VolumeSound && level == 0) {
        const ImageData& mute = builtinIcon(BuiltinIcon::SndOff);
        pen.image(mute, nameEnd + 4, (Height - mute.height()) / 2, ColourForeground);
    }
    const int32_t barX = nameEnd + 20;
    const int32_t barWidth = pen.width() - 10 - barX;
    // The fill sits one pixel inside the bar on each side, so a bar of 2 pixels or less has no
    // room for it.
    if (barWidth <= 2)
        return;
    const int32_t barY = (Height - 30) / 2;
    pen.roundRect(barX, barY, barWidth, 30, 15, themeColor(ColourTitleBackground));
    // The sound volume runs to 16, the other kinds to 100. With a bar 202 wide, a sound level of 8
    // fills 8 * 200 / 16 = 100 pixels.
    const int scale = volumeKind == Config::VolumeSound ? 16 : 100;
    const int32_t fill = level * (barWidth - 2) / scale;
    if (fill > 0)
        pen.roundRect(barX + 1, barY + 1, fill, 28, 14, themeColor(ColourFocus));
}

// Fills the item from the model; the caller must hold the model, since the telemetry's shown value
// may be written here. The model's clockType decides how clockSensorId and clockParam are read,
// and a combination that matches nothing leaves the kind at None.
void HeaderBarForm::resolveItem(Item& item, bool refresh)
{
    Model& model = appConfig().model;
    item.running = model.runtime.runState == Model::RunRunning;
    item.modelTime = model.modelTime;
    if (const FlightMode* mode = model.flightModeAt(model.runtime.activeFlightMode))
        item.modeLabel = String(mode->label.c_str());
    item.throttleLocked = (model.modelFlags & ThrottleLockBit) != 0;
    item.twoReceivers = (model.modelFlags & TwoReceiversBit) != 0;
    item.backupEnabled = (model.receiverFlags & Model::Receiver900Enabled) != 0;
    item.logging = model.isLogging();
    const int32_t id = model.clockSensorId;
    const uint8_t param = model.clockParam;
    const uint8_t kind = model.clockType;
    if (id != 0 && (kind == KindTelemetry || kind == KindUnitText)) {
        // This sensor comes from builtinTelemetry instead of the model's list; a sensorId of 0 in
        // the answer means there is nothing to show.
        if (id == BuiltinServoSensor) {
            item.sensor = model.builtinTelemetry(BuiltinServoSensor, param);
            item.kind = item.sensor.item.sensorId != 0 ? Item::Sensor : Item::None;
        } else if (Telemetry* sensor = model.findTelemetry(static_cast<uint32_t>(id), param)) {
            TelemetryRuntime& values = model.telemetryRuntime(*sensor);
            // The shown value follows the live one at refreshes alone, which keeps the digits
            // readable between them. It must be set before the sample is copied, or the copy would
            // carry the old number.
            if (refresh)
                values.shownValue = values.value;
            item.sensor = {*sensor, values};
            item.kind = Item::Sensor;
        }
        item.unitAsIs = kind == KindUnitText;
    } else if (kind == KindLuaWindow && (id != 0 || param != 0)) {
        item.kind = Item::LuaWindow;
        item.application = id;
        item.window = param;
    } else if (id == 0 && (kind == KindTelemetry || kind == KindUnitText)) {
        static constexpr int Builtins[] = {ValueSignal, ValueReceiverVoltage, ValueMemory,
                                           ValueModelTime, ValueClock};
        // With sensor id 0 the parameter names a built-in value. A parameter outside this list
        // leaves the kind at None, and the flight mode's label can take the place.
        if (std::find(std::begin(Builtins), std::end(Builtins), param) != std::end(Builtins)) {
            item.kind = Item::Builtin;
            item.builtin = param;
        }
    }
}

void HeaderBarForm::paintForm(Canvas& canvas)
{
    bool refresh = false;
    // After at least four updates the count starts again from 0 and this paint refreshes the shown
    // value; the mask keeps the popup's countdown.
    if ((counters & 0x0F) >= 4) {
        counters &= 0xF0;
        refresh = true;
    }
    Config& config = appConfig();
    Item item;
    {
        // The shown value is run-time state: the file is not rewritten for it.
        const ModelEdit read(config.model);
        // A refresh that falls due under the volume popup is dropped, and the next one comes after
        // four more updates.
        resolveItem(item, refresh && !volumePopupShown());
    }
    const TilePen pen(canvas);
    if (!config.isRfEnabled()) {
        pen.image(homePicture(HomePicture::RadioOff), 10, 3, ColourFocus);
    } else {
        const ReceiverLink& link = systemState().link;
        int quality = 0;
        // The better of the two receiver values sets the icon; without a connected receiver the
        // quality stays 0 and the icon is that of no link.
        if (config.isReceiverConnected())
            quality = std::max<int>(link.receiverValues[1], link.receiverValues[3]);
        paintLinkTile(canvas, 10, 5, quality, item.twoReceivers);
        paintBackupTile(canvas, 90, 5, item.backupEnabled);
    }
    if (volumePopupShown()) {
        paintVolumePopup(canvas);
        return;
    }

    // Remembering an earlier run tells a Lua that has stopped from one that has not started yet:
    // the failure mark is for the first case.
    if (isLuaRunning())
        luaWasRunning = 1;
    const bool luaFailed = !isLuaRunning() && luaWasRunning;
    // The item moves up two pixels to make room for the "Lua: x" line below it.
    const int32_t itemTop = luaFailed ? 3 : 5;

    // Positions in this child canvas count from the item's place, so x = 0 here is x = 152 in the
    // bar.
    Canvas area(&canvas);
    area.setRect(ItemX, 0, ItemWidth, Height);
    const TilePen areaPen(area);
    if (config.serviceMode) {
        areaPen.text(0, (Height - TilePen::fontHeight(1)) / 2, "! TEST FW !", 1, ColourForeground);
    } else if (item.kind == Item::None && !item.modeLabel.isEmpty()) {
        areaPen.text(0, itemTop, item.modeLabel.c_str(), 1, ColourForeground);
    }
    if (luaFailed) {
        // Keeps the theme's colour and sets its alpha to 0x66, 102 of 255 or 40 percent.
        drawColor = (themeColor(ColourForeground) & 0x00FFFFFFu) | 0x66000000u;
        const Canvas::Point at = canvas.getAbsolutePosition();
        canvas.drawText(at.x + 210, at.y + Height - 12, "Lua: x", TilePen::font(3));
    }
    paintItem(canvas, item, itemTop);

    const int32_t iconTop = (Height - 25) / 2;
    layeredIcon(canvas, item.throttleLocked ? IconThrottleLocked : IconThrottleFree, 352, iconTop,
                25);
    if (bleEnabled())
        layeredIcon(canvas, IconBluetooth, 327, iconTop, 25);
    // At or below the warning voltage the battery is painted in odd seconds only, so it blinks;
    // above it the first test keeps it steady.
    if (battery.voltage > config.warnVoltage() || (hostClockSeconds() & 1) != 0)
        paintBattery(canvas, item.kind == Item::Builtin && item.builtin == ValueMemory);
    paintLogging(canvas, item.logging);
}

// Paints the item chosen by resolveItem. The Lua window, the memory lines and the clock draw
// themselves and return; the other kinds build a text that the last line draws at the item's
// place.
void HeaderBarForm::paintItem(Canvas& canvas, const Item& item, int32_t top)
{
    const TilePen pen(canvas);
    Config& config = appConfig();
    const ReceiverLink& link = systemState().link;
    const bool connected = config.isReceiverConnected();
    const bool doublePath = config.wirelessMode == DoublePathMode;
    String text;
    switch (item.kind) {
    case Item::None:
        return;
    case Item::LuaWindow:
        if (findTelemetryWindow(item.application, item.window) != nullptr) {
            Canvas window(&canvas);
            // The application's window gets a canvas of its own, 75 pixels wide, inside the item's
            // 130.
            window.setRect(186, 0, 75, Height);
            callTelemetryWindow(item.application, item.window, window);
        } else {
            pen.text(190, top, "...", 1, ColourForeground);
        }
        return;
    case Item::Sensor: {
        TelemetrySample sample = item.sensor;
        // This must stay a reference into the local copy: the decimals and the unit read below are
        // then the ones applyUserUnits leaves there, matching the converted value.
        const Telemetry& sensor = sample.item;
        const bool keep = sample.values.hasValues;
        // A fresh value shows steadily. One that is no longer fresh but has values alternates with
        // " - " every second, and without a running model the dash stays.
        const bool valid =
            (sample.values.isFresh() || (keep && (hostClockSeconds() & 1))) && item.running;
        if (valid) {
            applyUserUnits(sample);
            text.appendFixed(sample.values.shownValue, sensor.decimals);
            if (item.unitAsIs)
                text.append(sensor.displayUnit());
            else
                appendDeviceText(text, sensor.displayUnit());
        } else {
            text.assign(" - ");
        }
        break;
    }
    case Item::Builtin:
        switch (item.builtin) {
        case ValueSignal:
            // On a double path both receivers are shown after one "R"; the percent sign of the
            // second value is the one appended after the branches.
            if (doublePath) {
                text.assign("R");
                text.appendFixed(connected ? link.receiverValues[1] : 0, 0, 3);
                text.append(appLocale().text(TextId::Percent).c_str());
                text.appendFixed(connected ? link.receiverValues[3] : 0, 0, 3);
            } else {
                text.assign("Rx: ");
                text.appendFixed(connected ? link.receiverValues[1] : 0, 0, 3);
            }
            text.append(appLocale().text(TextId::Percent).c_str());
            break;
        case ValueReceiverVoltage:
            if (!doublePath)
                text.assign("Rx: ");
            if (!connected) {
                text.append("  -");
                break;
            }
            // The division drops the last digit and the rest is written with one decimal: 504
            // becomes 50 and reads 5.0.
            text.appendFixed(link.receiverValues[0] / 10, 1);
            text.append(appLocale().text(TextId::V).c_str());
            if (doublePath) {
                text.append(' ');
                text.appendFixed(link.receiverValues[2] / 10, 1);
                text.append(appLocale().text(TextId::V).c_str());
            }
            break;
        case ValueMemory:
            formatMemoryUsage(text, "E: ");
            pen.text(ItemX, 1, text.c_str(), 3, ColourForeground);
            formatNotAvailable(text, "I: ");
            pen.text(ItemX, 13, text.c_str(), 3, ColourForeground);
            return;
        case ValueModelTime: {
            // A model time of 3900000 is 65 minutes, shown as 1 hour and 05 minutes. From 1000
            // hours on the minutes are left out.
            const uint64_t minutes = item.modelTime / 60000;
            text.assign("M:");
            text.appendUFixed(static_cast<uint32_t>(minutes / 60), 0, 2);
            if (minutes / 60 < 1000) {
                text.append(':');
                text.appendUFixed(static_cast<uint32_t>(minutes % 60), 0, 2, '.', true);
            }
            break;
        }
        case ValueClock: {
            DateTime now;
            config.readDateTime(&now);
            text.appendFixed(now.hour, 0, 2);
            text.append(':');
            text.appendFixed(now.minute, 0, 2, '.', true);
            text.append(':');
            text.appendFixed(now.second, 0, 2, '.', true);
            // The text's end is kept because the mute icon is placed 5 pixels after it.
            const int32_t end = pen.text(ItemX, top, text.c_str(), 1, ColourForeground);
            if (config.volumeLevel(Config::VolumeSound) == 0) {
                const ImageData& mute = builtinIcon(BuiltinIcon::SndOff);
                pen.image(mute, end + 5, (Height - mute.height()) / 2, ColourForeground);
            }
            return;
        }
        default:
            return;
        }
        break;
    }
    pen.text(ItemX, top, text.c_str(), 1, ColourForeground);
}

// Beside the two memory lines the battery is a small voltage text; otherwise it is the icon with
// its fill and the percentage.
void HeaderBarForm::paintBattery(Canvas& canvas, bool memoryItem)
{
    const TilePen pen(canvas);
    String text;
    if (memoryItem) {
        text.appendFixed(battery.voltage / 10, 1);
        text.append(appLocale().text(TextId::V).c_str());
        pen.textRight(pen.width(), 6, text.c_str(), 3, ColourForeground);
        return;
    }
    const int32_t x = 435;
    const int32_t y = (Height - 35) / 2;
    layeredIcon(canvas, IconBattery, x, y, 35);
    uint32_t colour = drawColor; // as the battery icon left it
    const bool charging = (loopServices().powerFlags() & ChargingBit) != 0;
    if (charging && battery.percent <= 99) {
        // The phase is a byte that wraps past 255, and v rises and falls with it, so the fill's
        // alpha pulses. Phase 60 gives 305 - 120 = 185, phase 126 gives v = 129 and the lowest
        // alpha, 47, and phase 240 gives 275, held to 255.
        chargePhase = static_cast<uint8_t>(chargePhase + 3);
        const int v = chargePhase <= 125 ? chargePhase : 255 - chargePhase;
        const uint32_t alpha = static_cast<uint32_t>(std::min(255, 305 - 2 * v));
        colour = (colour & 0x00FFFFFFu) | (alpha << 24);
    } else {
        // Starting again from 0 makes the next charge begin with an opaque fill.
        chargePhase = 0;
    }
    // The fill is 23 pixels at 100 percent; 5 percent gives 115 / 100 = 1 pixel, while 4 percent
    // would round down to 0.
    if (battery.percent >= 5) {
        drawColor = colour;
        const Canvas::Point at = canvas.getAbsolutePosition();
        canvas.fillRect(at.x + x + 5, at.y + y + (35 - 7) / 2, battery.percent * 23 / 100, 7);
    }
    text.appendFixed(battery.percent, 0);
    text.append(appLocale().text(TextId::Percent).c_str());
    pen.textRight(429, (Height - TilePen::fontHeight(1)) / 2, text.c_str(), 1, ColourForeground);
}

void HeaderBarForm::paintLogging(Canvas& canvas, bool logging)
{
    const TilePen pen(canvas);
    const Config& config = appConfig();
    // Stays null in the even seconds of a running log, which makes the record mark blink; the two
    // marks for a log that is not running are steady.
    const ImageData* mark = nullptr;
    int colour = ColourAlert;
    if (logging) {
        if (hostClockSeconds() & 1)
            mark = &builtinIcon(BuiltinIcon::Rec);
    } else if (config.loggingStatus != 0) {
        mark = &builtinIcon(BuiltinIcon::StopSmall);
        colour = ColourHeaderIcon1;
    } else {
        mark = &builtinIcon(BuiltinIcon::Cross);
    }
    if (mark != nullptr)
        pen.image(*mark, 308, (Height - mark->height()) / 2, colour);
}
