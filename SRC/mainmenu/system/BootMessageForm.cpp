/*
 * Asks the start question and turns the answer, or silence, into the form's result. update() is
 * the clock: it counts calls into seconds, closes the form when the countdown ends and otherwise
 * keeps watch over held keys. Key handling sets result_ before closing, so a result left at 0
 * means No or no answer. Painting reports back through painted_, without which the clock does not
 * start while there is a display driver. A start for charging is recognised once, in the
 * constructor, and skips the key labels and the model's name.
 */
#include "mainmenu/system/BootMessageForm.h"

#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/CentredText.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/LoopServices.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "mainmenu/system/StartupIcons.h"
#include "mainmenu/system/StartupLogos.h"
#include "mainmenu/system/SystemLoads.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "platform/EmulatedHardware.h"
#include "platform/HostBridge.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <QDebug>

namespace {

constexpr uint8_t PowerExternal = 0x04;
constexpr uint8_t PowerCharging = 0x08;
constexpr uint32_t KeysButUpDown = 0xFFFCFF;
// Counts update() calls, so it depends on UpdatePeriodMs: 50 calls of 20 ms make one second.
constexpr int16_t TicksPerSecond = 50;
constexpr uint8_t HeldF5MaskAfter = 9;
constexpr int32_t TopY = 40;
constexpr int32_t LowerY = 220;
constexpr int32_t BoxTop = 180;
constexpr int32_t LeftX = 10;
constexpr int32_t RightInset = 5;
constexpr uint32_t DescriptionColour = 0xFF777777;

// The name of a held key, the first row whose mask matches.
struct HeldKeyName
{
    uint32_t mask;
    const char* literal; // used when not null
    TextId text;         // otherwise
    const char* suffix;
};

// The order decides when several keys are held: with F1 and F3 both down only "F (1)" is shown.
constexpr HeldKeyName HeldKeyNames[] = {
    {KEY_1, "F (1)", {}, ""},
    {KEY_2, "F (2)", {}, ""},
    {KEY_3, "F (3)", {}, ""},
    {KEY_4, "F (4)", {}, ""},
    {KEY_5, "F (5)", {}, ""},
    {KEY_ESC, nullptr, TextId::Esc, ""},
    {KEY_ENTER | KEY_UP | KEY_DOWN, nullptr, TextId::Rotary, ""},
    {KEY_MENU, nullptr, TextId::Menu, ""},
    {KEY_POWER, nullptr, TextId::Off, ""},
    {KEY_TRIM1_UP | KEY_TRIM1_DOWN, nullptr, TextId::Trim, " 1"},
    {KEY_TRIM2_UP | KEY_TRIM2_DOWN, nullptr, TextId::Trim, " 2"},
    {KEY_TRIM3_UP | KEY_TRIM3_DOWN, nullptr, TextId::Trim, " 3"},
    {KEY_TRIM4_UP | KEY_TRIM4_DOWN, nullptr, TextId::Trim, " 4"},
};

String heldKeyName(uint32_t keys)
{
    // Stays empty when no key of the table is down.
    String name;
    for (const HeldKeyName& row : HeldKeyNames) {
        if ((keys & row.mask) == 0)
            continue;
        name.append(row.literal ? row.literal : appLocale().text(row.text).c_str());
        name.append(row.suffix);
        break;
    }
    return name;
}

} // namespace

BootMessageForm::BootMessageForm()
    : countdown_(CountdownSeconds),
      charging_(hwPowerRequest() && (loopServices().powerFlags() & PowerExternal) != 0),
      popupWasOpen_(popupOpen)
{
    // The old value was taken in the initialiser list, before this line changes it, so that the
    // destructor can put it back. BootForm has usually set the flag already, and simply clearing
    // it there would undo that.
    popupOpen = true;
    if (charging_) {
        countdown_ = ChargingCountdownSeconds;
        // Leaves headerValid_ false, so no model name is painted while charging.
        return;
    }
    softKeys[0].setText(SoftKey::TextKey, &appLocale().text(TextId::No));
    softKeys[1].setIcon(SoftKey::IconKey, &startupIcon(StartupIcon::NoLogging));
    softKeys[2].setIcon(SoftKey::IconKey, &startupIcon(StartupIcon::Models));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Yes));
    // A failed read only leaves out the name and description; the question is still asked.
    headerValid_ = readModelListItem(appConfig().modelFile, &header_) == ResultOk;
}

BootMessageForm::~BootMessageForm()
{
    popupOpen = popupWasOpen_;
}

bool BootMessageForm::handleEvent(int event, int)
{
    if (charging_)
        return true;
    switch (event) {
    case KEY_1:
    case KEY_ESC:
        closeForm();
        return true;
    case KEY_2:
        // From here on watchHeldKeys() no longer treats a held F5 as one left over from power-on.
        loggingAsked_ = true;
        if (askYesNo(TextId::DisableTelemetryLogging)) {
            appConfig().loggingStopped = 1;
            result_ = 1;
            closeForm();
        } else {
            // After No the user gets the full ten seconds again to answer the start question.
            countdown_ = CountdownSeconds;
        }
        // Set again in case the question's own form changed it.
        popupOpen = true;
        return true;
    case KEY_3:
        result_ = 2;
        closeForm();
        return true;
    case KEY_5:
        result_ = 1;
        closeForm();
        return true;
    default:
        return false;
    }
}

// Once true it stays true. Without a display driver it is true at once, as otherwise the countdown
// would never begin and the form would wait for a key for ever.
bool BootMessageForm::questionOnScreen()
{
    if (onScreen_ || displayDriver == nullptr)
        return true;
    if (!painted_)
        return false;
    // Fetched once and kept: taking the newest serial at each update would keep moving the frame
    // that is waited for.
    if (!questionFrame_)
        questionFrame_ = displayDriver->frameSerial();
    onScreen_ = displayDriver->frameOnScreen(*questionFrame_);
    return onScreen_;
}

bool BootMessageForm::update(int)
{
    // The tick is counted only when the question is on screen, because && stops at a false left
    // side. A countdown of ten then takes 500 counted updates.
    if (questionOnScreen() && ++ticks_ >= TicksPerSecond) {
        ticks_ = 0;
        --countdown_;
    }
    if (countdown_ <= 0) {
        if (!charging_)
            qDebug("Start question not answered within %d s: switching off without saving",
                   int(CountdownSeconds));
        closeForm();
        return true;
    }
    watchHeldKeys();
    return true;
}

// Keys held since power-on are taken out of the enabled keys, and the enabled set is restored once
// nothing but Up or Down is held. A held F5 has its own branch, because it is also drawn as
// pressed.
void BootMessageForm::watchHeldKeys()
{
    ScreenManager& manager = screenManager();
    const uint32_t keys = buttonMask.load(std::memory_order_relaxed);
    if ((keys & KEY_5) != 0 && manager.waitingForRelease() && !loggingAsked_) {
        if (charging_)
            return;
        if (heldF5Updates_ == 0) {
            heldF5Updates_ = 1;
            softKeys[4].kind = SoftKey::TextOn;
            // Disables the other held keys at once but leaves F5 enabled for now.
            manager.setEnabledKeys(manager.enabledKeys() & ~(keys & ~static_cast<uint32_t>(KEY_5)));
        } else if (heldF5Updates_ <= HeldF5MaskAfter) {
            // Counts from 1 to 10, so F5 stays enabled for ten updates, about 200 ms, and is
            // disabled with the rest from the eleventh.
            ++heldF5Updates_;
        } else {
            manager.setEnabledKeys(manager.enabledKeys() & ~keys);
        }
        if ((keys & KeysButUpDown) != 0)
            return;
    } else if ((keys & KeysButUpDown) != 0 || charging_) {
        return;
    }
    // Reached when no key other than Up or Down is held and the transmitter is not charging.
    softKeys[4].kind = SoftKey::TextKey;
    manager.setEnabledKeys(KeyScanner::LowKeysMask);
}

int32_t BootMessageForm::updatePeriod()
{
    return UpdatePeriodMs;
}

int64_t BootMessageForm::result()
{
    return result_;
}

void BootMessageForm::paintForm(Canvas& canvas)
{
    painted_ = true;
    const Canvas::Point at = canvas.getAbsolutePosition();
    // On a canvas of 180 or less the box would have no height, so it is left out.
    if (canvas.height() > BoxTop) {
        drawColor = themeColor(ColourBox);
        canvas.fillRoundRect(at.x, at.y + BoxTop, canvas.clipWidth(), canvas.height() - BoxTop, 5);
    }
    drawColor = themeColor(ColourForeground);
    paintTopArea(canvas);

    const int32_t questionFont = fontForRole(2);
    // The lines are stacked downwards from the name at 220. With font heights of 30 and 20, for
    // example, the description is at 250 and the question at 270, where it stays even without a
    // description.
    const int32_t descriptionY = LowerY + fontHeight(questionFont);
    const int32_t questionY = descriptionY + fontHeight(fontForRole(0));
    // Set again in case painting the top area left another colour.
    drawColor = themeColor(ColourForeground);
    drawCentred(
        canvas,
        appLocale().text(charging_ ? TextId::ShuttingDown : TextId::StartTransmitter).c_str(),
        questionY, questionFont);
    if (paintPowerLines(canvas, questionY))
        return;
    if (!headerValid_)
        return;
    drawCentred(canvas, header_.name.c_str(), LowerY, questionFont);
    if (!header_.description.isEmpty()) {
        drawColor = DescriptionColour;
        drawCentred(canvas, header_.description.c_str(), descriptionY, fontForRole(0));
    }
}

void BootMessageForm::paintTopArea(Canvas& canvas)
{
    const int32_t font = fontForRole(2);
    // Shown on odd counts, so it first appears at 9 and gives way to the status or the logos at 8.
    if (screenManager().waitingForRelease() && countdown_ % 2 == 1) {
        drawCentred(canvas, appLocale().text(TextId::ReleaseButton).c_str(), TopY, font);
        const String name = heldKeyName(buttonMask.load(std::memory_order_relaxed));
        drawCentred(canvas, name.c_str(), TopY + fontHeight(font), font);
        return;
    }
    String status;
    // Only one status is shown, the first that applies; the logos appear when there is none.
    if (hwBootloaderUpdated()) {
        status = "Bootloader updated.";
    } else if (hwIdsChanged()) {
        status = "!!!IDs changed!!!";
    } else if (hwResetCause() != 0) {
        status = "Transmitter reset. ";
        status.appendFixed(hwResetCause(), 0);
    } else {
        paintStartupLogos(canvas);
        return;
    }
    drawCentred(canvas, status.c_str(), TopY, font);
}

// The charging and USB lines; true when a USB line took the place of the
// model name, or a charging line is shown (no model name then either).
bool BootMessageForm::paintPowerLines(Canvas& canvas, int32_t questionY)
{
    const Canvas::Point at = canvas.getAbsolutePosition();
    const int32_t font = fontForRole(2);
    const int32_t right = canvas.clipWidth() - RightInset;
    const uint8_t flags = loopServices().powerFlags();
    // Taken from the clock and not from the countdown, so the lines keep alternating before the
    // countdown starts.
    const bool oddSecond = hostClockSeconds() % 2 == 1;
    const bool chargingNow = (flags & PowerCharging) != 0;
    // The battery values stay on the right throughout, while the left side shows the charging text
    // in odd seconds and, with USB present, the USB text in even ones.
    if (chargingNow) {
        if (oddSecond)
            canvas.drawText(at.x + LeftX, at.y + LowerY, appLocale().text(TextId::Charging).c_str(),
                            font);
        BatteryInfo battery;
        appConfig().txBatteryStatus(&battery);
        String line;
        line.appendFixed(battery.voltage, 2);
        line.append(appLocale().text(TextId::V));
        line.append("  ");
        line.appendFixed(battery.percent, 0);
        line.append(appLocale().text(TextId::Percent));
        drawRightAligned(canvas, line.c_str(), right, LowerY, font);
    }
    // The question's ten seconds show a number from 5 on; the charging countdown starts at 6, so
    // its first second shows none.
    if (countdown_ < 6) {
        String number;
        number.appendFixed(countdown_, 0);
        drawRightAligned(canvas, number.c_str(), right, questionY, font);
    }
    const bool usb = (flags & PowerExternal) != 0 || systemState().usbConnected != 0;
    if ((!chargingNow || !oddSecond) && usb) {
        const TextId line = (flags & PowerExternal) != 0 ? TextId::UsbPowerSupply : TextId::Usb;
        canvas.drawText(at.x + LeftX, at.y + LowerY, appLocale().text(line).c_str(), font);
        return true;
    }
    return chargingNow;
}
