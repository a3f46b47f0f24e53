/*
 * Handles the keys, soft keys and periodic work of the home screen. Each update publishes the
 * terminal-box byte, opens the forms that the model or the system asks for, follows the page
 * switches, counts down towards the alarm form and then refreshes the soft keys. Keys that change
 * the screen's state end in the same refresh, so the labels follow at once. Model data is read or
 * changed in short ModelEdit scopes that end before a form is pushed or a question is asked.
 */
#include "mainmenu/HomeScreenForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormFactory.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/SystemServices.h"
#include "gui/Toast.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "model/record/ModelEdit.h"
#include "model/system/SystemStatus.h"
#include "model/tick/TimerRuntime.h"
#include "platform/HostBridge.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

namespace {

constexpr int ToastSeconds = 3;
constexpr int8_t TrimCountdownStart = 49;
constexpr uint8_t AlarmsShownCountdown = 200;
constexpr uint8_t TwoReceiversBit = 0x40; // model status flags: two receivers
constexpr uint8_t TerminalDoubleBit = 0x08;
constexpr uint8_t SecondReceiverTarget = 2;
constexpr uint8_t NoKeysPressed = 0xF0;
constexpr uint8_t TerminalActive = 0x01;

// Terminal-box button bits (cleared while pressed) of F1..F4.
constexpr struct
{
    uint32_t key;
    uint8_t bit;
} TerminalKeys[] = {{KEY_1, 0x80}, {KEY_2, 0x10}, {KEY_3, 0x40}, {KEY_4, 0x20}};

bool isTrimKey(int event)
{
    return event >= KEY_TRIM1_UP && event <= KEY_TRIM4_DOWN;
}

// Returns a reference into the shared system state, so an assignment through it takes effect there
// directly.
uint8_t& terminalByte()
{
    return systemState().rfCommand;
}

} // namespace

// The protected constructor leaves buildOptions to its caller: it is virtual, and a call from the
// base constructor would not reach a derived class's override.
HomeScreenForm::HomeScreenForm() : HomeScreenForm(Style{})
{
    buildOptions();
}

HomeScreenForm::HomeScreenForm(const Style& formStyle) : model(&appConfig().model), style(formStyle)
{
    showBackgroundImage = style.modelAndLogo ? 1 : 0;
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Tools));
    softKeys[1].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Left));
    softKeys[2].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Right));
    softKeys[3].setText(SoftKey::TextKey, &appLocale().text(TextId::Stop));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Clr));
}

HomeScreenForm::~HomeScreenForm() = default;

int32_t HomeScreenForm::updatePeriod()
{
    return UpdatePeriodMs;
}

// --- Keys ---

bool HomeScreenForm::handleEvent(int event, int repeat)
{
    if (optionsOpen && Form::handleEvent(event, repeat))
        return true;
    const bool trimKey = isTrimKey(event);
    // ENTER opens the trim form, and so does a trim key while no trim tile is visible. With the
    // options panel open neither does, and the event is reported as unhandled.
    if (event == KEY_ENTER || (trimKey && (flags & FlagTrimTileShown) == 0)) {
        if (optionsOpen)
            return false;
        pushTrimForm();
        return true;
    }
    if (trimKey)
        return false; // the trim tile is on screen; the global key hook stepped the trim
    switch (event) {
    case KEY_RELEASED:
        // Letting go of the clear key turns F5 into the data-analyser key, which it stays until
        // ESC. If the recorder is not stopped, updateSoftKeys has already dropped FlagClearHeld,
        // and F5 remains the clear key.
        if (flags & FlagClearHeld) {
            flags &= static_cast<uint8_t>(~FlagClearHeld);
            flags |= FlagAnalyserKey;
        }
        break;
    case KEY_1:
        if (!terminalMode)
            toggleOptions();
        break;
    case KEY_2:
        if (!terminalMode)
            setPage(page - 1);
        break;
    case KEY_3:
        if (!terminalMode)
            setPage(page + 1);
        break;
    case KEY_4:
        if (!terminalMode)
            setLoggerState(loggerState() == LoggerStopped ? LoggerStarted : LoggerStopped);
        break;
    case KEY_5:
        if (terminalMode)
            toggleTerminalMode();
        else if (flags & FlagAnalyserKey) {
            // Later repeats of a held key are swallowed, so one press opens one analyser.
            if (repeat == 1)
                screenManager().pushForm(FormTable::create(form_key::DataAnalyzer), true);
        } else
            clearAll(repeat);
        break;
    case KEY_ESC:
        resetMenuPositions();
        if (optionsOpen)
            closeOptions();
        else {
            toggleTerminalMode();
            flags &= static_cast<uint8_t>(~(FlagAnalyserKey | FlagClearHeld));
        }
        break;
    case KEY_UP:
        if (!terminalMode) {
            // Stepping needs a recorder that is not running. Each press clears FlagLapShown, so
            // the flag must be set again before UP can count further; this keeps lapIndex from
            // running past the laps that are shown. DOWN stops at -1, the running value.
            if (loggerState() != LoggerStarted && (flags & FlagLapShown))
                ++lapIndex;
            flags &= static_cast<uint8_t>(~FlagLapShown);
        }
        break;
    case KEY_DOWN:
        if (!terminalMode) {
            if (loggerState() != LoggerStarted && lapIndex >= 0)
                --lapIndex;
            flags &= static_cast<uint8_t>(~FlagLapShown);
        }
        break;
    case KEY_MENU:
        openMainMenu();
        break;
    default:
        break;
    }
    updateSoftKeys();
    return true;
}

// Limits the request to 0..lastPage, so callers may pass page - 1 or page + 1 unchecked: with
// lastPage 2, a request for 3 gives 2. The lap choice is reset even when the page stays the same.
void HomeScreenForm::setPage(int newPage)
{
    const int limited = newPage < 0 ? 0 : (newPage > lastPage ? lastPage : newPage);
    page = static_cast<int16_t>(limited);
    resetLap();
}

void HomeScreenForm::resetLap()
{
    lapIndex = -1;
    flags &= static_cast<uint8_t>(~FlagLapShown);
}

void HomeScreenForm::pushTrimForm()
{
    screenManager().pushForm(FormTable::create(form_key::Trim, nullptr), false);
}

void HomeScreenForm::clearAll(int repeat)
{
    flags |= FlagClearHeld;
    appConfig().clearReceiverValues();
    {
        ModelEdit edit(*model);
        // The first press passes false and a held key passes true, so holding F5 asks for the
        // stronger timer reset.
        model->resetTimers(repeat > 1);
        model->resetTelemetryValues();
        model->resetSpecialTrims();
        model->resetAlarmStates();
        alarmCountdown = AlarmCountdownStart;
        edit.markChanged();
    }
    if (repeat > 1)
        screenManager().setWaitRelease(); // no further repeats until released
    setToastText(appLocale().text(TextId::Cleared).c_str(), ToastSeconds);
    resetLap();
}

void HomeScreenForm::toggleOptions()
{
    if (optionsOpen) {
        closeOptions();
    } else {
        loadOptions();
        optionsOpen = 1;
    }
}

bool HomeScreenForm::switchOn(SwitchItem& item)
{
    return item.isAssigned() && item.value() > 0;
}

// Saves only when the settings changed. A failed save shows the result number in a toast, and the
// panel closes all the same.
void HomeScreenForm::closeOptions()
{
    Config& config = appConfig();
    if (config.isChanged()) {
        const int result = config.save();
        if (result != 0) {
            String message(appLocale().text(ResultTextBase));
            message.appendFixed(result, 0);
            setToastText(message.c_str(), ToastSeconds);
        }
    }
    optionsOpen = 0;
}

// Besides answering, this sets terminalTarget when the answer is true; on false the old target
// stays. The target is 2 only if the model has two receivers and the item carries bit 0x08,
// otherwise 0. Callers hold a ModelEdit, because the returned item points into the model. The
// slotItem call also rebuilds spans_.
bool HomeScreenForm::pageStartsWithTerminal()
{
    const int index = slotItem(page, 0);
    const TimerTelemList* item = model->displayedItem(index, displayedFlightMode);
    if (item == nullptr || item->type() != TimerTelemList::TypeBuiltinTile ||
        item->itemId != home_layout::TerminalBoxTile)
        return false;
    terminalTarget =
        (model->modelFlags & TwoReceiversBit) != 0 && (item->kind & TerminalDoubleBit) != 0
            ? SecondReceiverTarget
            : 0;
    return true;
}

void HomeScreenForm::toggleTerminalMode()
{
    // The lock covers only the question; bind mode is changed after it is released. On a page
    // without the terminal box the mode is forced off, whatever it was before.
    bool terminal = false;
    {
        const ModelEdit read(*model);
        terminal = pageStartsWithTerminal();
    }
    Config& config = appConfig();
    if (terminal) {
        terminalMode = terminalMode ? 0 : 1;
        if (terminalMode)
            config.enterBindMode();
        else
            config.leaveBindMode();
    } else {
        terminalMode = 0;
        config.leaveBindMode();
    }
}

void HomeScreenForm::openMainMenu()
{
    Config& config = appConfig();
    ScreenManager& manager = screenManager();
    // Bind mode is left while the menu is open and entered again at the very end, but only if
    // terminalMode is still set. A model read from file clears it in between.
    if (terminalMode)
        config.leaveBindMode();
    manager.pushForm(FormTable::create(form_key::MainMenu), true);
    manager.closeAllRequested = false;
    Locale& locale = appLocale();
    if (locale.modelSwitched) {
        buildOptions();
        locale.modelSwitched = 0;
    }
    bool newModel = false;
    bool helicopter = false;
    {
        const ModelEdit edit(*model); // run-time flags only
        // The flag is read and cleared in one scope, so the steps for a new model run once.
        newModel = (model->newModelFlags & Model::NewModelRunning) != 0;
        model->newModelFlags &= static_cast<uint8_t>(~Model::NewModelRunning);
        helicopter = model->modelType == Model::TypeHelicopter;
        // Page, lap and terminal state belong to the previous model and start afresh. A
        // refreshCount of 15 makes the next paint take new snapshots, and the mask drops every
        // flag but FlagFirstUpdate.
        if (model->modelFlags & Model::FlagReadFromFile) {
            model->modelFlags &= static_cast<uint16_t>(~Model::FlagReadFromFile);
            refreshCount = 15;
            page = 0;
            lastPage = 0;
            pageSwitchLatch = 0;
            luaWindow = nullptr;
            luaWindowApp = 0;
            lapIndex = -1;
            flags &= FlagFirstUpdate;
            trimCountdown = 0;
            terminalTarget = 0;
            terminalMode = 0;
            alarmCountdown = AlarmCountdownStart;
        }
    }
    // A new helicopter gets its wizard; other new models get the pairing question only while no
    // first receiver is stored.
    if (newModel && helicopter) {
        manager.pushForm(FormTable::create(form_key::HeliWizard), true);
    } else if (newModel && model->receiverId1 == 0) {
        if (askYesNo(TextId::PairReceiversNow))
            manager.pushForm(FormTable::create(form_key::Trainer), true);
    }
    // Set before the update so that a USB cable plugged in while the menu was open does not raise
    // the question now. The update then brings the flag back in line with the real connection.
    flags |= FlagUsbAsked;
    update(0);
    if ((flags & FlagFirstUpdate) == 0 && (model->modelFlags & Model::FlagPreflightPending))
        manager.pushForm(FormTable::create(form_key::ControlsPicture), true);
    if (terminalMode)
        config.enterBindMode();
}

// --- Soft keys ---

void HomeScreenForm::updateSoftKeys()
{
    // Asked in both modes, because the call also refreshes terminalTarget for the next terminal
    // byte.
    bool terminalPage = false;
    {
        const ModelEdit read(*model);
        terminalPage = pageStartsWithTerminal();
    }
    if (terminalMode) {
        const int32_t kind = terminalPage ? SoftKey::IconKey : SoftKey::IconDisabled;
        softKeys[0].setIcon(kind, &builtinIcon(BuiltinIcon::Left));
        softKeys[1].setIcon(kind, &builtinIcon(BuiltinIcon::Right));
        softKeys[2].setIcon(kind, &builtinIcon(BuiltinIcon::Down));
        softKeys[3].setIcon(kind, &builtinIcon(BuiltinIcon::Up));
        softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
        return;
    }
    softKeys[0].setIcon(optionsOpen ? SoftKey::IconDisabled : SoftKey::IconKey,
                        &builtinIcon(BuiltinIcon::Tools));
    // The page count may have shrunk since the page was chosen, so the page is limited before the
    // arrow keys are judged.
    if (page > lastPage)
        page = lastPage;
    softKeys[1].setIcon(page == 0 ? SoftKey::IconDisabled : SoftKey::IconKey,
                        &builtinIcon(BuiltinIcon::Left));
    softKeys[2].setIcon(page >= lastPage ? SoftKey::IconDisabled : SoftKey::IconKey,
                        &builtinIcon(BuiltinIcon::Right));
    if (loggerState() == LoggerStopped)
        softKeys[3].setText(SoftKey::TextKey, &appLocale().text(TextId::Start));
    else {
        softKeys[3].setText(SoftKey::TextKey, &appLocale().text(TextId::Stop226));
        flags &= static_cast<uint8_t>(~FlagClearHeld);
    }
    if (flags & FlagAnalyserKey)
        softKeys[4].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::GraphBig));
    else
        softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Clr));
}

// --- Update ---

bool HomeScreenForm::update(int)
{
    // Comes first, so that openRequestedForms can still release the buttons in the byte before a
    // form covers this screen.
    updateTerminalByte();
    displayedFlightMode = static_cast<int16_t>(model->runtime.activeFlightMode);
    beforeRequestedForms();
    openRequestedForms();
    updating = 1;
    updateVolumeRow();
    followPageSwitches();
    checkActiveAlarms();
    updating = 0;
    updateSoftKeys();
    ++refreshCount;
    openPendingAppForm();
    return false;
}

void HomeScreenForm::beforeRequestedForms() {}

// Builds the byte from the target, the four button bits (set means released) and the active bit.
// With target 0, terminal mode on and F1 held, 0xF0 becomes 0xF1 and then 0x71; with target 2 and
// no key held the result is 0xF3.
void HomeScreenForm::updateTerminalByte()
{
    uint8_t value = static_cast<uint8_t>(terminalTarget | NoKeysPressed);
    if (terminalMode) {
        value |= TerminalActive;
        for (const auto& key : TerminalKeys) {
            if (buttonMask & key.key)
                value &= static_cast<uint8_t>(~key.bit);
        }
    }
    terminalByte() = value;
}

// Before each form or question the four button bits are set, so a key held at that moment does not
// stay pressed for the terminal box while something else has the screen.
void HomeScreenForm::openRequestedForms()
{
    ScreenManager& manager = screenManager();
    if (flags & FlagFirstUpdate) {
        flags &= static_cast<uint8_t>(~FlagFirstUpdate);
        manager.closeAllRequested = false;
        if (model->modelFlags & Model::FlagPreflightPending) {
            terminalByte() |= NoKeysPressed;
            manager.pushForm(FormTable::create(form_key::ControlsPicture), false);
        }
    }
    if (model->runtime.controlsAssignRequest != 0) {
        terminalByte() |= NoKeysPressed;
        manager.closeAllRequested = false;
        manager.pushForm(FormTable::create(form_key::ControlsAssign, model), false);
    }
    const bool trimStepping = model->runtime.trimActivityCounter != 0;
    // While the autotrim switch is on, the trim form opens at once and then again on every 50th
    // update without trim activity: the counter starts at 49 and 49 updates bring it to 0. A trim
    // step opens it without waiting. With the switch off the counter still runs down, so a brief
    // off and on does not reopen the form immediately.
    if (switchOn(model->autotrimSwitch)) {
        if (trimCountdown <= 0 || trimStepping) {
            terminalByte() |= NoKeysPressed;
            pushTrimForm();
            trimCountdown = TrimCountdownStart;
        } else {
            --trimCountdown;
        }
    } else if (trimStepping) {
        terminalByte() |= NoKeysPressed;
        pushTrimForm();
    } else if (trimCountdown > 0) {
        --trimCountdown;
    }
    const bool usbConnected = systemState().usbConnected != 0;
    if (usbConnected && (flags & FlagUsbAsked) == 0) {
        terminalByte() |= NoKeysPressed;
        if (askYesNo(TextId::ConnectUsb))
            manager.pushForm(FormTable::create(form_key::Usb), true);
    }
    // The flag follows the connection: a refusal holds until the cable is removed, and the next
    // connection asks again.
    flags = static_cast<uint8_t>(usbConnected ? flags | FlagUsbAsked : flags & ~FlagUsbAsked);
}

void HomeScreenForm::followPageSwitches()
{
    const bool previousOn = switchOn(model->menuLeftSwitch);
    const bool nextOn = switchOn(model->menuRightSwitch);
    // One switch movement turns one page; the latch blocks more until both switches are off. If
    // both are on, the previous-page switch wins.
    if (pageSwitchLatch == 0) {
        if (previousOn) {
            setPage(page - 1);
            pageSwitchLatch = -1;
        } else if (nextOn) {
            setPage(page + 1);
            pageSwitchLatch = 1;
        }
    } else if (lastPage == 1) {
        // With exactly two pages each switch stands for one page, so going straight from one
        // switch to the other works without both being off in between. A switch that stays on also
        // overrides a page chosen by key.
        if (previousOn && page == 1) {
            setPage(0);
            pageSwitchLatch = -1;
        } else if (nextOn && page == 0) {
            setPage(1);
            pageSwitchLatch = 1;
        }
    } else if (!previousOn && !nextOn) {
        pageSwitchLatch = 0;
    }
}

void HomeScreenForm::checkActiveAlarms()
{
    if (appConfig().isReceiverConnected() && model->hasPendingAlarm()) {
        // An alarm must stay pending for 50 updates in a row, about 1 s at 20 ms, before the form
        // opens; while it persists, the form returns after 200 more, about 4 s. Losing the
        // receiver or the alarm restarts the count at 50.
        if (--alarmCountdown == 0) {
            screenManager().pushForm(FormTable::create(form_key::ActiveAlarms), false);
            alarmCountdown = AlarmsShownCountdown;
        }
    } else {
        alarmCountdown = AlarmCountdownStart;
    }
}
