/*
 * Builds the rows from the module's present state, then polls that state and rebuilds the list
 * when it differs from what the last build remembered. build() serves both the constructor and
 * update(), so it begins by resetting what belonged to the old rows. Keys and device lines only
 * send requests to the module; their effect reaches the screen through a later update().
 */
#include "mainmenu/system/BluetoothForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/system/SystemFormStyle.h"
#include "mainmenu/system/SystemQuestions.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t LabelPadding = 5;
constexpr int HeadingRole = 3;
constexpr int DeviceRole = 1;
constexpr TextId StateTexts[BleStateCount] = {
    TextId::Idle, TextId::Idle,       TextId::Searching, TextId::Idle,
    TextId::Idle, TextId::Connecting, TextId::Connected, TextId::Disconnecting};

const String& stateText(BleState state)
{
    // A state outside the table, negative or too large, is read as BleOff, so the index cannot
    // leave the array.
    return appLocale().text(StateTexts[state >= 0 && state < BleStateCount ? state : BleOff]);
}

Lbel* label(TextId text, int32_t align, int role)
{
    return new Lbel(appLocale().text(text).c_str(), align, LabelPadding, fontForRole(role));
}

Spacer* halfLine()
{
    return new Spacer(-1, int16_t(fontHeight(fontForRole(0)) / 2));
}

} // namespace

BluetoothForm::BluetoothForm() : enabledAtOpen_(bleEnabled())
{
    Locale& locale = appLocale();
    setTitle(&locale.text(TextId::Bluetooth));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Refresh));
    softKeys[4].setText(SoftKey::TextKey, &locale.text(TextId::Ok));
    useBoxBackground(*this);
    notifyHandler = [this] { showSearchKey(); };
    build();
}

BluetoothForm::~BluetoothForm()
{
    // Compared with the state at opening, so switching the module on and off again does not count
    // as a change.
    if (bleEnabled() != enabledAtOpen_)
        appConfig().markChanged();
    saveSettingsOnClose();
}

void BluetoothForm::build()
{
    clear();
    // With the module off these stay null and -1, which is why update() tests statusLabel_ before
    // it uses it.
    statusLabel_ = nullptr;
    firstKnownRow_ = -1;
    firstAvailableRow_ = -1;

    Row* enabled = new Row();
    enabled->addChild(label(TextId::Enabled, 0, 0));
    enabledButton_ = new Buttonbox(
        nullptr, &builtinIcon(bleEnabled() ? BuiltinIcon::Ok : BuiltinIcon::Cross), fontForRole(0));
    enabledButton_->actionHandler = [this] { onEnabledPressed(); };
    enabledButton_->alignment = Buttonbox::AlignRight;
    enabledButton_->flags |= FlagStretch;
    enabled->addChild(enabledButton_);
    addChild(enabled);

    // Taken in every build, also with the module off, because update() compares against these
    // three to decide on the next rebuild.
    builtDone_ = bleSearchDone();
    builtCount_ = blePairedCount();
    builtState_ = bleState();
    if (bleEnabled()) {
        Row* status = new Row();
        status->flags = 0;
        status->addChild(label(TextId::Status, 0, 0));
        statusLabel_ = new Lbel(stateText(builtState_).c_str(), 1, LabelPadding, fontForRole(0));
        statusLabel_->flags |= FlagStretch;
        status->addChild(statusLabel_);
        addChild(status);
        addChild(halfLine());
        addChild(label(TextId::KnownDevices, 0, HeadingRole));
        // The count before the lines are added is the index the first of them gets. Rows 0 to 3
        // are the check box, the status, a spacer and the heading, so this is 4; with two known
        // devices the available ones then start at 8.
        firstKnownRow_ = childCount();
        for (int i = 0; i < builtCount_; ++i)
            addDeviceLine(bleConnectedName(), DeviceRole);
        addChild(halfLine());
        addChild(label(TextId::AvailableDevices, 0, HeadingRole));
        firstAvailableRow_ = childCount();
        if (builtDone_) {
            const bool connected =
                builtState_ == BleConnected && std::strcmp(bleConnectedName(), bleFoundName()) == 0;
            addDeviceLine(bleFoundName(), connected ? DeviceRole : 0);
        }
    }
    dots_ = 0;
    rebuildRequested_ = false;
    focusFrom(savedFocus_);
    showSearchKey();
}

void BluetoothForm::addDeviceLine(const char* name, int role)
{
    auto* line = new TextLabel(name, false, LabelPadding, fontForRole(role));
    // The handler is stored in the line it points to, so the captured pointer lasts as long as the
    // handler does.
    line->notifyHandler = [line] { bleConnect(line->text.c_str()); };
    addChild(line);
}

void BluetoothForm::focusFrom(int position)
{
    // The list may have shrunk since the position was saved: 8 in a list of five rows starts at
    // row 4 and moves up until a row takes the focus.
    for (int row = std::min(position, childCount() - 1); row >= 0; --row) {
        if (childAt(row)->focus())
            return;
    }
}

void BluetoothForm::showSearchKey()
{
    softKeys[2].kind = bleEnabled() ? SoftKey::IconKey : SoftKey::IconDisabled;
}

void BluetoothForm::onEnabledPressed()
{
    bleSetEnabled(!bleEnabled());
    // This runs inside the handler of a button that build() replaces, so the rebuild is left to
    // the next update().
    rebuildRequested_ = true;
}

bool BluetoothForm::update(int /*elapsedMs*/)
{
    const bool done = bleSearchDone();
    const int count = blePairedCount();
    const BleState state = bleState();
    if (done == builtDone_ && count == builtCount_ && state == builtState_ && !rebuildRequested_) {
        if (statusLabel_ && (state == BleSearching || state == BleConnecting)) {
            // At 50 ms a call the dot appears on the 7th call, after 350 ms, and goes on the 15th,
            // after 750 ms, when the count starts again.
            ++dots_;
            if (dots_ == DotShownAt) {
                statusLabel_->text.assign(stateText(state));
                statusLabel_->text.append('.');
            } else if (dots_ >= DotCycle) {
                statusLabel_->text.assign(stateText(state));
                dots_ = 0;
            }
        }
        return false;
    }
    // Saved before build() replaces the rows; no focus (a negative index) becomes row 0.
    savedFocus_ = focusIndex < 0 ? 0 : focusIndex;
    build();
    return true;
}

bool BluetoothForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    if (closeOnOkOrEsc(event))
        return true;
    if (event == KEY_3) {
        if (bleEnabled())
            bleStartSearch();
        // F3 is used up even with the module off, when it starts nothing.
        return true;
    }
    return false;
}
