/*
 * Implements two modal questions that count their own time in update and hand their answer back
 * through result(). Both offer an event to the base Form first, then map the keys to an answer,
 * store it and close. The message box borrows its texts and draws them as they are; the RC switch
 * question reads the model at each update and draws from its own copy of the name. Both start with
 * result 0, so closing without a yes counts as no.
 */
#include "gui/dialogs/MessageBoxForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/CentredText.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int32_t DetailLineY = 30;
constexpr int32_t ExtraLineY = 65;
constexpr int32_t HeadlineY = 110;
constexpr int32_t CountdownX = 280;
constexpr int32_t CountdownY = 150;
constexpr int32_t RcQuestionY = 70;
constexpr int16_t RcCountdownFromTick = 20;

} // namespace

// --- MessageBoxForm ---

MessageBoxForm::MessageBoxForm(const String* title, const String* text, const String* extraText,
                               int timeoutMs, bool okOnly, int keyDelayMs)
    : headline_(title), text_(text), extraText_(extraText),
      timeoutMs_(static_cast<int16_t>(timeoutMs)), keyDelayMs_(static_cast<int16_t>(keyDelayMs)),
      okOnly_(okOnly ? 1 : 0), savedPopupOpen_(popupOpen ? 1 : 0)
{
    // Needs okOnly_ and keyDelayMs_, which the initialiser list has already set. savedPopupOpen_
    // was read there too, before popupOpen is set below; reading it later would save the box's own
    // value.
    setUpSoftKeys();
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    borderColor = 0;
    popupOpen = true;
}

MessageBoxForm::~MessageBoxForm()
{
    // With nested boxes the inner one must be destroyed first, otherwise the flag ends up with the
    // wrong box's value.
    popupOpen = savedPopupOpen_ != 0;
}

void MessageBoxForm::setUpSoftKeys()
{
    // Both keys are cleared first, so they stay blank while the delay runs.
    softKeys[0].clear();
    softKeys[4].clear();
    if (keyDelayMs_ > 0)
        return;
    if (!okOnly_)
        softKeys[0].setText(SoftKey::TextKey, &appLocale().text(TextId::No));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(okOnly_ ? TextId::Ok : TextId::Yes));
}

void MessageBoxForm::closeWith(int32_t answer)
{
    // Stored before closing, so the answer is in place once the form closes.
    result_ = answer;
    closeForm();
}

bool MessageBoxForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    // During the delay the key is reported as not handled, after the base Form has had its turn.
    if (keyDelayMs_ > 0)
        return false;
    switch (event) {
    case KEY_1:
        if (okOnly_)
            return false;
        closeWith(0);
        return true;
    case KEY_ESC:
        // Esc answers 0 even in an Ok box, where F1 does nothing.
        closeWith(0);
        return true;
    case KEY_5:
    case KEY_ENTER:
        closeWith(1);
        return true;
    default:
        return false;
    }
}

bool MessageBoxForm::update(int)
{
    // The timeout starts counting after the delay has run out. A delay of 250 goes to 150, 50 and
    // -50, so the keys appear at the third update.
    if (keyDelayMs_ > 0) {
        keyDelayMs_ = static_cast<int16_t>(keyDelayMs_ - UpdatePeriodMs);
        setUpSoftKeys();
    } else if (timeoutMs_ > 0) {
        timeoutMs_ = static_cast<int16_t>(timeoutMs_ - UpdatePeriodMs);
        // Reached once at most: from then on timeoutMs_ is no longer above 0 and the branch is
        // skipped.
        if (timeoutMs_ <= 0) {
            holdKeysAfterTimedOutQuestion();
            closeWith(0);
        }
    }
    return false;
}

int32_t MessageBoxForm::updatePeriod()
{
    return UpdatePeriodMs;
}

int64_t MessageBoxForm::result()
{
    return result_;
}

void MessageBoxForm::paintForm(Canvas& canvas)
{
    Form::paintForm(canvas);
    drawColor = themeColor(ColourForeground);
    if (text_)
        drawCentred(canvas, text_->c_str(), DetailLineY, fontForRole(1));
    if (extraText_)
        drawCentred(canvas, extraText_->c_str(), ExtraLineY, fontForRole(0));
    if (headline_)
        drawCentred(canvas, headline_->c_str(), HeadlineY, fontForRole(2));
    // With 2900 ms left this gives 2 + 1 = 3, with 1000 ms 2, and with 900 ms 1. drawNumber gets
    // the form's absolute position added.
    if (timeoutMs_ >= 1 && timeoutMs_ < CountdownShownBelowMs) {
        const Canvas::Point at = canvas.getAbsolutePosition();
        canvas.drawNumber(timeoutMs_ / 1000 + 1, at.x + CountdownX, at.y + CountdownY,
                          fontForRole(2), nullptr);
    }
}

// --- RcSwitchQuestionForm ---

RcSwitchQuestionForm::RcSwitchQuestionForm(bool turnOn, bool requested)
    : turnOn_(turnOn ? 1 : 0), requested_(requested ? 1 : 0)
{
    softKeys[0].setText(SoftKey::TextKey, &appLocale().text(TextId::No));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Yes));
    if (!turnOn) {
        const ModelEdit edit(appConfig().model); // run-time state only
        appConfig().model.stopTelemetryLog();    // whatever the answer
    }
}

bool RcSwitchQuestionForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_ESC:
    case KEY_1:
        closeForm();
        return true;
    case KEY_5:
    case KEY_ENTER: {
        Model& model = appConfig().model;
        {
            // The inner block ends the model access before the form is closed.
            const ModelEdit read(model);
            appConfig().sendRfRequest(turnOn_, (model.rcSwitchOption & 1) != 0);
        }
        result_ = 1;
        closeForm();
        return true;
    }
    default:
        return false;
    }
}

bool RcSwitchQuestionForm::update(int)
{
    ++ticks_;
    // The first count above 50 is the 51st update, about 5.1 s after the start.
    if (ticks_ > AutoCloseTicks && !requested_) {
        holdKeysAfterTimedOutQuestion();
        closeForm();
    }
    Model& model = appConfig().model;
    const ModelEdit read(model);
    // A control value of 0 counts as off, so it closes the question to turn the model on.
    if (!requested_ && (model.rcSwitchControl.value() > 0) != (turnOn_ != 0))
        closeForm();
    // Copied while the model access is held, so that paintForm can draw the name without one.
    modelName_.assign(model.name);
    return false;
}

int32_t RcSwitchQuestionForm::updatePeriod()
{
    return UpdatePeriodMs;
}

int64_t RcSwitchQuestionForm::result()
{
    return result_;
}

void RcSwitchQuestionForm::paintForm(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(at.x, at.y, canvas.clipWidth(), canvas.clipHeight(), 5);
    drawColor = themeColor(ColourForeground);

    const int32_t questionFont = fontForRole(2);
    const int32_t line = fontHeight(questionFont);
    drawCentred(canvas,
                appLocale().text(turnOn_ ? TextId::TurnModelOn : TextId::ShutdownModel).c_str(),
                RcQuestionY, questionFont);
    drawCentred(canvas, modelName_.c_str(), RcQuestionY + line, fontForRole(1));
    if (!requested_ && ticks_ >= RcCountdownFromTick) {
        const int32_t x = canvas.clipWidth() - 2 * glyphAdvance(questionFont, '0');
        // Ticks 20 to 29 show 3, 30 to 39 show 2 and 40 to 49 show 1.
        canvas.drawNumber(5 - ticks_ / 10, at.x + x, at.y + RcQuestionY + 2 * line, questionFont,
                          nullptr);
    }
}
