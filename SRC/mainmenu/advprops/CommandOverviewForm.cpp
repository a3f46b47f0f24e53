/*
 * Lists the model's commands one per row, with a disabled header row wherever the device id
 * changes, and lets the focused command be deleted or edited. rowCommand_ and inputs run parallel
 * to the child rows: they tell which command a row shows and which widget gets its live value,
 * with -1 and null on a header. buildRows() fills them anew at opening and after a deletion, while
 * update() only rewrites the source texts and values of the rows that exist. The soft keys depend
 * on the focused row, so they are refreshed after steps that may move the focus.
 */
#include "mainmenu/advprops/CommandOverviewForm.h"

#include "devices/desc/DeviceCommandRecord.h"

#include "devices/desc/DeviceRecords.h"
#include "devices/registry/DeviceRegistry.h"
#include "graphics/BuiltinIcons.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/CommandListControl.h"
#include "gui/widgets/Row.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "model/telemetry/TelCommandRuntime.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

using namespace adv_props;

namespace {

constexpr int NoCommand = -1;
constexpr uint8_t NumberMargin = 5;
constexpr uint8_t TextMargin = 10;
constexpr int16_t NumberColumn = 40;
constexpr int16_t InputColumn = 130;
// softKeys counts from 0, so index 2 belongs to KEY_3 and index 3 to KEY_4 in handleEvent().
constexpr int DeleteKey = 2;
constexpr int EditKey = 3;
constexpr int FailureToastSeconds = 3;

// The header of a device's commands: its registry name, "..." when unknown.
void deviceTitle(uint32_t deviceId, String& out)
{
    const DeviceInfo* device = deviceRegistry().findDevice(deviceId);
    if (device)
        assignDeviceText(out, device->name);
    else
        out = appLocale().text(TextId::Ellipsis);
}

} // namespace

CommandOverviewForm::CommandOverviewForm(CommandDescription description)
    : model_(&appConfig().model)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::CommandOverview));
    softKeys[DeleteKey].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[EditKey].setText(SoftKey::TextKey, &texts.text(TextId::Edit));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    useBoxPanel(*this);
    // The command is added before the rows are built, so that its row exists when buildRows()
    // looks for it to focus.
    const int added = description ? addDescribed(*description) : NoCommand;
    buildRows(added);
}

int CommandOverviewForm::addDescribed(const DevCommand& description)
{
    int index = NoCommand;
    int result = 0;
    {
        ModelEdit edit(*model_);
        // addCommand() may also find a command that is already there, so only a changed count
        // marks the model as changed.
        const int before = model_->commands.count();
        result = model_->addCommand(commandOf(description), &index);
        if (model_->commands.count() != before)
            edit.markChanged();
    }
    if (result != 0)
        showToast(&appLocale().text(TextId::LimitReachedAllSlots), LimitToastSeconds);
    return index;
}

int CommandOverviewForm::commandAt(int row) const
{
    // An index outside the rows, negative ones included, counts as no command, so callers can pass
    // focusIndex unchecked.
    return row >= 0 && row < rowCount_ ? rowCommand_[row] : NoCommand;
}

void CommandOverviewForm::buildRows(int command)
{
    clear();
    // From here on the old entries of rowCommand_ and inputs are stale; readers stop at rowCount_
    // and so do not reach them.
    rowCount_ = 0;
    const int32_t font = fontForRole(0);
    {
        const ModelEdit read(*model_);
        uint32_t lastDevice = 0;
        // One pass may add two rows, a header and a command, so it starts only with two slots
        // free. If MaxRows were 8, a pass with 6 rows used could fill slots 6 and 7, and with 7
        // used the loop would stop.
        for (int i = 0; i < model_->commands.count() && rowCount_ < MaxRows - 1; ++i) {
            const Command& item = *model_->command(i);
            // Only neighbours are compared, so device ids 5, 5, 9, 5 give three headers. The first
            // command needs its own test because lastDevice starts at 0, which would suppress the
            // header of a device with id 0.
            if (i == 0 || item.deviceId != lastDevice) {
                lastDevice = item.deviceId;
                String title;
                deviceTitle(item.deviceId, title);
                Row* header = new Row();
                header->flags &= static_cast<uint8_t>(~FlagEnabled);
                header->addChild(label(title.c_str(), 1), -1);
                inputs[rowCount_] = nullptr;
                rowCommand_[rowCount_++] = NoCommand;
                addChild(header);
            }
            Row* row = new Row();
            String number;
            number.appendFixed(i + 1, 0);
            row->addChild(label(number.c_str(), 0, 1, NumberMargin), NumberColumn);
            auto* input = new CommandListControl(nullptr, font);
            input->flags &= static_cast<uint8_t>(~FlagEnabled);
            row->addChild(input, InputColumn);
            Lbel* text = label(item.label.c_str(), 0, 0, TextMargin);
            text->flags |= FlagStretch;
            row->addChild(text, -1);
            row->addChild(label(">>", 1, 0, TextMargin), -1);
            inputs[rowCount_] = input;
            rowCommand_[rowCount_++] = static_cast<int8_t>(i);
            addChild(row);
        }
    }
    focusCommand(command);
    update(0);
}

void CommandOverviewForm::focusCommand(int command)
{
    for (int row = 0; row < rowCount_; ++row) {
        // Header rows hold NoCommand too, so without the second test a search for -1 would stop at
        // the first header.
        if (rowCommand_[row] == command && command != NoCommand) {
            focusChild(true, row);
            return;
        }
    }
    // With no matching row the first enabled one takes the focus, which passes over the disabled
    // headers.
    for (int row = 0; row < rowCount_; ++row) {
        if (childAt(row)->isEnabled()) {
            focusChild(true, row);
            return;
        }
    }
}

bool CommandOverviewForm::update(int)
{
    {
        const ModelEdit read(*model_);
        for (int row = 0; row < rowCount_; ++row) {
            Command* item = model_->command(rowCommand_[row]);
            // Header rows leave here through their null input, so their -1 is not used as an index
            // into runtime.commands below.
            if (!item || !inputs[row])
                continue;
            String source;
            item->sourceText(source);
            inputs[row]->setLabel(source.c_str());
            inputs[row]->commandValue =
                telCommandValue(*item, model_->runtime.commands[rowCommand_[row]]);
        }
    }
    refreshSoftKeys();
    return false;
}

void CommandOverviewForm::refreshSoftKeys()
{
    const bool onCommand = commandAt(focusIndex) != NoCommand;
    softKeys[DeleteKey].kind = onCommand ? SoftKey::IconKey : SoftKey::IconDisabled;
    softKeys[EditKey].kind = onCommand ? SoftKey::TextKey : SoftKey::TextDisabled;
}

void CommandOverviewForm::deleteFocused()
{
    // handleEvent() calls this only while a command row has the focus, so the index is not -1.
    const int command = commandAt(focusIndex);
    if (!askYesNo(TextId::ReallyDelete))
        return;
    int result = 0;
    {
        ModelEdit edit(*model_);
        result = model_->removeCommand(command);
        edit.markChanged();
    }
    if (result != 0)
        showToast(&appLocale().text(resultTextId(result)), FailureToastSeconds);
    // Noted before buildRows() moves the focus to the first enabled row.
    const int row = focusIndex;
    buildRows(NoCommand);
    // The same row number is focused again, or the last row if the list became too short: with
    // rows 0 to 3, deleting row 3 together with its own header leaves two rows and focuses row 1.
    // If a header now stands at that place, the focus stays where buildRows() put it.
    const int next = row < rowCount_ ? row : rowCount_ - 1;
    if (next >= 0 && childAt(next)->isEnabled())
        focusChild(true, next);
    refreshSoftKeys();
}

bool CommandOverviewForm::handleEvent(int event, int repeat)
{
    const int command = commandAt(focusIndex);
    if (event == KEY_3 && command != NoCommand) {
        deleteFocused();
        return true;
    }
    if ((event == KEY_4 || event == KEY_ENTER) && command != NoCommand) {
        screenManager().pushForm(FormTable::create(form_key::CommandEdit, command), true);
        // The editor may have changed the command's input, so the rows are refreshed at once
        // rather than at the next period.
        update(0);
        return true;
    }
    // With no command focused these keys are swallowed, so that Form::handleEvent() does not act
    // on them.
    if (event == KEY_3 || event == KEY_4 || event == KEY_ENTER)
        return true;
    if (closeOnOkOrEsc(event))
        return true;
    const bool handled = Form::handleEvent(event, repeat);
    refreshSoftKeys();
    return handled;
}
