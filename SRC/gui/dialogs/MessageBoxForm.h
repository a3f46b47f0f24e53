#pragma once

#include "gui/Form.h"
#include "platform/String.h"

#include <cstdint>

// The one modal message and question box: up to three centred lines on a
// rounded box, Yes/No or Ok alone, an optional timeout with a visible
// countdown, and an optional delay during which keys are ignored.
//
// Build with `new`, push with the wait-for-release flag, then read the
// screen manager's lastResult: 1 for Yes or Ok; 0 for No, Esc, the timeout,
// or a close-all. The texts are borrowed and must outlive the box (texts of
// the language table live for the whole run).
//
// While a box exists popupOpen is set, so the screen manager keeps the
// power key, the return to the home screen and its own popups away; the
// destructor gives popupOpen back the value it found (boxes may nest).
class MessageBoxForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr int32_t CountdownShownBelowMs = 3000;

    // `title` is the headline; `text` and `extraText` are the two detail
    // lines above it; each may be null. A timeout of 0 or less never
    // expires; a key delay of 0 or less shows the soft keys at once.
    MessageBoxForm(const String* title, const String* text, const String* extraText, int timeoutMs,
                   bool okOnly, int keyDelayMs);
    ~MessageBoxForm() override;

    // Esc (and F1 of a question) answers 0, F5 and Enter answer 1; all keys
    // are ignored during the key delay; F1 of an Ok box is not handled.
    bool handleEvent(int event, int repeat) override;
    // Counts the key delay down in steps of 100 ms, then the timeout; the
    // timeout closes the box with result 0 and holds back the keys pressed
    // just after it (holdKeysAfterTimedOutQuestion, gui/FormHost.h). Never
    // asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    int64_t result() override;
    // The box, the detail lines, the headline and the countdown 3, 2, 1.
    void paintForm(Canvas& canvas) override;

    int16_t timeoutMs() const { return timeoutMs_; }
    int16_t keyDelayMs() const { return keyDelayMs_; }
    bool okOnly() const { return okOnly_ != 0; }

private:
    // F1/F5 for the current state: nothing during the key delay, else Ok
    // alone or No and Yes.
    void setUpSoftKeys();
    void closeWith(int32_t answer);

    const String* headline_;
    int32_t result_ = 0;
    const String* text_;
    const String* extraText_;
    int16_t timeoutMs_;
    int16_t keyDelayMs_;
    uint8_t okOnly_;
    uint8_t savedPopupOpen_;
};

// The question the screen manager asks when the model's RC switch control
// changes position, or when a screen asks for the model to be shut down:
// "Shutdown the model?" or "Turn the model On?" with the running model's
// name. Yes sends the matching request to the RF module.
//
// Unless asked on request, it counts as No after about 5 s (51 updates, with
// a countdown from the 20th) and closes as soon as the switch no longer
// matches the question.
class RcSwitchQuestionForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 100;
    static constexpr int16_t AutoCloseTicks = 50;

    RcSwitchQuestionForm(bool turnOn, bool requested);

    // Esc and F1 answer 0; F5 and Enter send the RF request and answer 1.
    bool handleEvent(int event, int repeat) override;
    // Counts the updates, closes on timeout (holding back the keys pressed
    // just after it) or when the switch moved back,
    // refreshes the model name. Never asks for a redraw.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;
    int64_t result() override;
    void paintForm(Canvas& canvas) override;

    int16_t ticks() const { return ticks_; }
    const String& modelName() const { return modelName_; }

private:
    int64_t result_ = 0;
    int16_t ticks_ = 0;
    uint8_t turnOn_;
    String modelName_;
    uint8_t requested_;
};
