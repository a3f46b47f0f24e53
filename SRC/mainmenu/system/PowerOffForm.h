#pragma once

#include "gui/Form.h"
#include "platform/SaveFailure.h"

#include <cstdint>

// "Really shutdown?": the question the screen manager opens for the power
// key (and for closing the desktop window, which presses it). Yes ("Saving..."
// drawn first) stops the Lua applications, saves the model, Config.jsn and
// .MCU_ID and switches off; when that save fails the form shows the failure
// (its result, the file and the system's reason) and asks "Switch Off?" with
// Yes drawn pressed, and a second Yes saves again and switches off whatever
// the result. No, Esc, Enter or five seconds without an answer save the same
// way but keep the transmitter running. Yes is refused (greyed) during the opener's
// delay. Each question gets the full five seconds; keys after an answer are
// ignored, and after a question closed on its own the screen manager holds
// back the keys meant for it.
//
// With a model-lock passphrase set, the pad asks for it first; left without
// the right passphrase the form closes at once and nothing is saved. When
// the model's RC switch reports on, the first power-off only asks the switch
// to turn the receiver off and closes (the screen manager asks again once
// the switch reports off).
//
// When the power hardware itself asked (charging), the form shows "Shutting
// down..." with a countdown, handles no key and switches off after five
// seconds, or closes when external power goes away.
class PowerOffForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr int16_t AnswerTimeoutTicks = 50;

    PowerOffForm(int32_t delayMs, bool fromPowerHardware);
    // Restarts stopped Lua applications.
    ~PowerOffForm() override;

    bool handleEvent(int event, int repeat) override;
    // The delay, the answer timeout, and the save one update after the
    // answer (so "Saving..." is on screen first).
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    void paintForm(Canvas& canvas) override;

    int16_t delayMs() const { return delayMs_; }
    // Updates since the delay ended, or since the failure question.
    int16_t answerTicks() const { return ticks_; }
    bool decided() const { return decided_; }
    bool saveFailedOnce() const { return saveFailure_ != 0; }
    // The file the save after the first Yes failed on, and why.
    const SaveFailure& failedSave() const { return failedSave_; }

private:
    void decide(bool confirmed);
    void askRcSwitchToTurnOff();
    bool saveAfterAnswer();
    void paintSaveFailure(Canvas& canvas, int32_t font) const;

    int16_t delayMs_;
    int16_t ticks_ = 0;
    bool charging_;
    bool confirmed_ = false;
    bool decided_ = false;
    bool acted_ = false;
    bool timedOut_ = false;
    // The result code of the save after the first Yes; 0 before.
    int saveFailure_ = 0;
    // The file that save failed on and why.
    SaveFailure failedSave_;
};
