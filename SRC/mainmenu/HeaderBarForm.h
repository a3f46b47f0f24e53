#pragma once

#include "gui/Form.h"
#include "model/system/Config.h"

#include <cstdint>

class Canvas;
class TilePen;

// The 40-pixel status band above every form: radio link and 900 MHz backup
// link, one item of the model (a sensor, a built-in value, the clock or a
// Lua window), a volume popup while a volume changes, the test-firmware and
// Lua-failure marks, the logging state, the throttle lock, Bluetooth and
// the transmitter battery.
//
// Created once with `new` on the firmware thread and handed to
// ScreenManager::setHeaderBar; never pushed. The screen manager calls
// update every 100 ms and paints it into the top 480 x 40 pixels.
class HeaderBarForm : public Form
{
public:
    static constexpr int32_t Height = 40;
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr int VolumeKinds = 4;

    HeaderBarForm();

    // Battery snapshot, volume changes and the popup countdown; always
    // asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    void paintForm(Canvas& canvas) override;

    // The volume popup is shown.
    bool volumePopupShown() const { return (counters >> 4) != 0; }

    // --- Record ---
    BatteryInfo battery;
    uint8_t volumeLevels[VolumeKinds] = {};
    uint8_t volumeKind = 0;
    uint8_t counters = 0; // low nibble: update counter; high nibble: popup countdown
    uint8_t armed = 0;    // bit 0: volume changes open the popup
    uint8_t chargePhase = 0;
    uint8_t luaWasRunning = 0;

private:
    // What the bar shows of the model, read in one edit before painting:
    // the header item (a due refresh updates the sensor's shown value
    // without marking the model), run state, model time, flight mode name,
    // throttle lock, receivers and logging state.
    struct Item;

    void paintLinkTile(Canvas& canvas, int32_t x, int32_t y, int quality, bool twoReceivers);
    void paintBackupTile(Canvas& canvas, int32_t x, int32_t y, bool enabled);
    void paintVolumePopup(Canvas& canvas);
    void resolveItem(Item& item, bool refresh);
    void paintItem(Canvas& canvas, const Item& item, int32_t top);
    void paintBattery(Canvas& canvas, bool memoryItem);
    // `logging`: the telemetry log records.
    void paintLogging(Canvas& canvas, bool logging);
    void layeredIcon(Canvas& canvas, int number, int32_t x, int32_t y, int32_t size);
};
