/*
 * Takes a two-digit code from three soft keys that each step through three digits, and locks or
 * unlocks the model with it. A digit stays pending while its key steps it; a key of another group
 * or the timeout in update() fixes it and moves position_ on. confirm() stores or checks the code.
 * Saving or reloading after an unlock is only flagged there and carried out by the next update(),
 * and until then keys are swallowed and just the empty box is painted.
 */
#include "mainmenu/system/ModelLockForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/CentredText.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "mainmenu/system/SystemLoads.h"
#include "model/files/SaveAll.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

namespace {

constexpr int ShortToastSeconds = 1;
constexpr int WrongToastSeconds = 2;
constexpr int ReloadErrorSeconds = 3;
constexpr int32_t ReloadWarningDeferMs = 1000;

constexpr int32_t HintY = 10;
constexpr int32_t SecondHintY = 30;
constexpr int32_t EntryY = 70;
constexpr int32_t CursorY = 68;
constexpr int32_t CursorHeight = 5;
constexpr uint8_t BlinkPhases = 6;
constexpr uint8_t CursorShownPhases = 4; // phases 0..3 of 6: 400 ms on, 200 ms off
constexpr int EntryFontRole = 4;

} // namespace

// The earlier state of popupOpen is kept before it is set, so that the destructor can put it back
// rather than simply clear it.
ModelLockForm::ModelLockForm(uint8_t mode) : popupWasOpen_(popupOpen), mode_(mode)
{
    groupTexts_[0] = "1/2/3";
    groupTexts_[1] = "4/5/6";
    groupTexts_[2] = "7/8/9";
    popupOpen = true;
    setTitle(
        &appLocale().text(appConfig().modelLocked() ? TextId::ModelUnlock : TextId::ModelLock));
    softKeys[3].setText(SoftKey::TextKey, &appLocale().text(TextId::Clr));
    softKeys[4].setText(SoftKey::TextDisabled, &appLocale().text(TextId::Ok));
    refreshKeys();
}

ModelLockForm::~ModelLockForm()
{
    popupOpen = popupWasOpen_;
    // Brings the Lua apps back after the stopLuaApps() calls in update() and reloadAfterUnlock();
    // it runs however the form is closed.
    reloadLuaApps(0);
}

// Only the digit still being stepped is readable. With 4 fixed and 7 pending the result is "*7",
// and once the 7 is fixed it is "**".
void ModelLockForm::shownEntry(char out[3]) const
{
    for (int place = 0; place < 2; ++place) {
        const bool stepping = pending_ != 0 && place == position_;
        out[place] = entry_[place] == ' ' || stepping ? entry_[place] : '*';
    }
    out[2] = 0;
}

void ModelLockForm::pressGroup(int group)
{
    if (position_ >= 2)
        return;
    // Group 1 starts at 3 * 1 + 1 = 4, so repeated presses give 4, 5, 6 and 4 again. Two digits of
    // the same group need the timeout between them, as a quick second press steps the first digit
    // instead.
    const uint8_t first = static_cast<uint8_t>(3 * group + 1);
    if (pending_ >= first && pending_ <= first + 2) {
        pending_ = pending_ == first + 2 ? first : static_cast<uint8_t>(pending_ + 1);
    } else {
        if (pending_ != 0)
            advance();
        pending_ = first;
    }
    writePending();
    refreshKeys();
}

void ModelLockForm::advance()
{
    if (position_ < 2)
        ++position_;
}

void ModelLockForm::writePending()
{
    // A press of another group after the second digit moves position_ to 2 and still sets
    // pending_; this test keeps that third digit out of the entry.
    if (position_ >= 2 || pending_ == 0)
        return;
    entry_[position_] = static_cast<char>('0' + pending_);
    // Each press restarts the timeout, so it runs from the last one.
    digitTimerMs_ = 0;
}

void ModelLockForm::clearEntry()
{
    entry_[0] = entry_[1] = ' ';
    position_ = 0;
    pending_ = 0;
    digitTimerMs_ = 0;
    refreshKeys();
}

// A pending second digit is already in entry_ through writePending(), so there is no need to wait
// for its timeout.
bool ModelLockForm::confirmAllowed() const
{
    return position_ == 2 || (position_ == 1 && pending_ != 0);
}

void ModelLockForm::refreshKeys()
{
    // With both digits fixed the group keys are disabled, and a correction means clearing the
    // whole entry.
    const int32_t digitKind = position_ < 2 ? SoftKey::TextKey : SoftKey::TextDisabled;
    for (int group = 0; group < 3; ++group)
        softKeys[group].setText(digitKind, &groupTexts_[group]);
    softKeys[4].kind = confirmAllowed() ? SoftKey::TextKey : SoftKey::TextDisabled;
}

bool ModelLockForm::handleEvent(int event, int repeat)
{
    // Nothing may close the form or change the entry before update() has done the flagged work.
    if (reloadPending_ || savePending_)
        return true;
    switch (event) {
    case KEY_1:
    case KEY_2:
    case KEY_3:
        pressGroup(event == KEY_1 ? 0 : (event == KEY_2 ? 1 : 2));
        return true;
    case KEY_4:
        clearEntry();
        return true;
    case KEY_5:
    case KEY_ENTER:
        if (confirmAllowed())
            confirm();
        return true;
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return Form::handleEvent(event, repeat);
    }
}

void ModelLockForm::confirm()
{
    Config& config = appConfig();
    // Entry '4', '7' gives 10 * 4 + 7 = 47. confirmAllowed() has to hold first, since a blank
    // place would not yield a digit.
    const uint8_t value = static_cast<uint8_t>(10 * (entry_[0] - '0') + (entry_[1] - '0'));
    if (!config.modelLocked()) {
        // Declining leaves the form open with the entry intact.
        if (askYesNo(TextId::ApplyChanges, TextId::ModelLock)) {
            config.setModelLock(value, true);
            closeForm();
        }
        return;
    }
    // This one call both checks the code and unlocks; on false the entry starts over.
    if (!config.setModelLock(value, false)) {
        showToast(&appLocale().text(TextId::PleaseSetCorrectPassphrase), WrongToastSeconds);
        clearEntry();
        return;
    }
    // Answering no reloads the stored settings and model in place of the changes. Answering yes
    // saves only in main menu mode; in another mode the form just closes.
    if (!askYesNo(TextId::SaveAllModelChanges)) {
        reloadPending_ = true;
        showToast(&appLocale().text(TextId::Loading), ShortToastSeconds);
    } else if (mode_ == ModeMainMenu) {
        savePending_ = true;
        showToast(&appLocale().text(TextId::Saving), ShortToastSeconds);
    } else {
        closeForm();
    }
}

bool ModelLockForm::update(int)
{
    blink_ = static_cast<uint8_t>((blink_ + 1) % BlinkPhases);
    if (savePending_) {
        // The flag is cleared before the work, so a further update cannot start it twice.
        savePending_ = false;
        stopLuaApps();
        saveModelAndConfig();
        closeForm();
        return false;
    }
    if (reloadPending_) {
        reloadPending_ = false;
        reloadAfterUnlock();
        return false;
    }
    if (pending_ == 0) {
        digitTimerMs_ = 0;
        return false;
    }
    digitTimerMs_ = static_cast<int16_t>(digitTimerMs_ + UpdatePeriodMs);
    // The digit itself was written when pressed; the timeout only ends the stepping, which masks
    // the digit and moves the cursor on.
    if (digitTimerMs_ >= DigitTimeoutMs) {
        pending_ = 0;
        digitTimerMs_ = 0;
        advance();
        refreshKeys();
    }
    return false;
}

// The settings are read first, and the last model is installed only if that succeeds. Menu
// positions are reset and all forms closed either way.
void ModelLockForm::reloadAfterUnlock()
{
    if (readSettings(ReloadErrorSeconds) == ResultOk) {
        Config& config = appConfig();
        {
            // The braces end the edit right after the log is stopped, before the receiver values
            // are cleared and the model is replaced.
            const ModelEdit edit(config.model); // run-time state only
            config.model.stopTelemetryLog();
        }
        config.clearReceiverValues();
        stopLuaApps();
        if (installLastModel(ReloadWarningDeferMs) == ResultOk)
            warnWhenControlsChanged();
    }
    resetMenuPositions();
    // This closes the form itself along with the others, so it comes last.
    screenManager().closeAll();
}

int32_t ModelLockForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void ModelLockForm::paintForm(Canvas& canvas)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourBox);
    canvas.fillRoundRect(at.x, at.y, canvas.clipWidth(), canvas.clipHeight(), 5);
    if (reloadPending_ || savePending_)
        return;
    drawColor = themeColor(ColourForeground);
    const int32_t hintFont = fontForRole(1);
    if (appConfig().modelLocked()) {
        drawCentred(canvas, appLocale().text(TextId::PleaseSetCorrectPassphrase).c_str(), HintY,
                    hintFont);
    } else {
        drawCentred(canvas, appLocale().text(TextId::ToPreventUnwantedChanges).c_str(), HintY,
                    hintFont);
        drawCentred(canvas, appLocale().text(TextId::AndRememberTwoDigit).c_str(), SecondHintY,
                    hintFont);
    }
    const int32_t entryFont = fontForRole(EntryFontRole);
    // The width of "0" serves as the cell for blanks and asterisks too, so the places do not
    // shift. With a clip width of 200 and a digit width of 20 they start at 80 and 100.
    const int32_t digitWidth = textWidth(entryFont, "0");
    const int32_t middle = canvas.clipWidth() / 2;
    char shown[3];
    shownEntry(shown);
    for (int place = 0; place < 2; ++place) {
        const char character[2] = {shown[place], 0};
        const int32_t x = middle - digitWidth + place * digitWidth;
        canvas.drawText(at.x + x, at.y + EntryY, character, entryFont);
    }
    // No cursor is drawn once both places are fixed.
    if (position_ < 2 && blink_ < CursorShownPhases) {
        const int32_t x = position_ == 0 ? middle - digitWidth : middle;
        canvas.fillRect(at.x + x, at.y + CursorY + fontHeight(entryFont), digitWidth, CursorHeight);
    }
}
