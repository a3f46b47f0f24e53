#pragma once

#include "gui/Form.h"
#include "model/files/ModelStore.h"

#include <cstdint>
#include <optional>

// "Start transmitter?": the question the start-up asks before the last
// model is loaded, with the logos, the name and description of that model,
// a countdown of ten seconds (shown from 5) that starts once the question is
// on screen (DisplayDriver::frameOnScreen) and, while a key is still held
// from power-on, "Release button" with the key's name blinking once a
// second. F5 "Yes" starts (result 1), F3 opens the model selection first
// (2), F1 "No", Esc or the end of the countdown switch off (0); F2 asks
// "Disable telemetry logging?" and, on Yes, starts without logging for this
// run. F5 held from before the form opened is drawn pressed but never
// answers.
//
// When the power hardware switched the transmitter on for charging, the
// form only shows "Shutting down..." and swallows every key until its
// six-second countdown ends. popupOpen is set while the form exists.
class BootMessageForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 20;
    static constexpr int16_t CountdownSeconds = 10;
    static constexpr int16_t ChargingCountdownSeconds = 6;

    BootMessageForm();
    ~BootMessageForm() override;

    bool handleEvent(int event, int repeat) override;
    // Counts the seconds down and keeps keys held from power-on away.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    int64_t result() override;
    void paintForm(Canvas& canvas) override;

    int16_t countdown() const { return countdown_; }
    bool charging() const { return charging_; }
    bool headerValid() const { return headerValid_; }
    const ModelListItem& modelHeader() const { return header_; }

private:
    bool questionOnScreen();
    void watchHeldKeys();
    void paintTopArea(Canvas& canvas);
    bool paintPowerLines(Canvas& canvas, int32_t questionY);

    ModelListItem header_;
    // The frame serial after the first paint, read at the next update.
    std::optional<uint32_t> questionFrame_;
    int32_t result_ = 0;
    int16_t countdown_;
    int16_t ticks_ = 0;
    uint8_t heldF5Updates_ = 0;
    bool headerValid_ = false;
    bool loggingAsked_ = false;
    bool charging_;
    bool popupWasOpen_;
    bool painted_ = false;
    bool onScreen_ = false;
};
