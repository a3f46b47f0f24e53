/*
 * Edits one command of the running model, found by its index. The constructor builds the rows,
 * loads the command into them and then lets refreshRows decide which rows apply. From then on each
 * widget reports to store, which writes all values back and refreshes the rows when the mode has
 * changed. The command is looked up anew in each step instead of being kept as a pointer, since it
 * can disappear while the screen is open; update then closes the screen.
 */
#include "mainmenu/advprops/CommandEditForm.h"

#include "devices/registry/DeviceRegistry.h"
#include "gui/FormHost.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/ChannelChoices.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "model/record/CommandFields.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/DeviceText.h"
#include "platform/Locale.h"

using namespace adv_props;

namespace {

constexpr CaptionColumn Captions = {150, 5};
constexpr int16_t TopGap = 4;
constexpr int16_t DeviceGap = 8;
constexpr int ConstantChars = 4;
constexpr int IdDigits = 5;
constexpr int ModeCount = 3;
constexpr uint8_t ProportionalBits =
    SwitchItem::FlagProportional | SwitchItem::FlagProportionalAllowed;

// "<name> [ <low 16 bits>:<high 16 bits> ]", the name only when the registry
// knows the device; the halves right-aligned in five characters.
String deviceLine(uint32_t deviceId)
{
    String out;
    if (const DeviceInfo* device = deviceRegistry().findDevice(deviceId))
        appendDeviceText(out, device->name);
    out.append(" [ ");
    // The low half comes first: an id of 0x00020001 shows 1 before the colon and 2 after it.
    out.appendUFixed(deviceId & 0xFFFF, 0, IdDigits);
    out.append(':');
    out.appendUFixed(deviceId >> 16, 0, IdDigits);
    out.append(" ]");
    return out;
}

void showRow(Form& form, int row, bool shown)
{
    form.childAt(row)->setVisible(shown);
}

} // namespace

CommandEditForm::CommandEditForm(int index) : model_(&appConfig().model), index_(index)
{
    Locale& texts = appLocale();
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    useBoxPanel(*this);
    modeItems_[Command::InputControl] = &texts.text(TextId::Control);
    modeItems_[Command::InputChannel] = &texts.text(TextId::Channel);
    modeItems_[Command::InputConstant] = &texts.text(TextId::Constant);
    appendChannelChoices(*model_, channelNames_);
    {
        const ModelEdit read(*model_);
        const Command* command = model_->command(index_);
        // Without a command only the title is set and no widget is built; modeBox stays null,
        // which is what refreshRows tests for.
        if (!command) {
            setTitle(&texts.text(TextId::CommandOverview));
            return;
        }
        setTitle(&command->label);
        build(*command);
        load(*command);
    }
    // Called after the block above because refreshRows opens a ModelEdit of its own.
    refreshRows();
}

CommandEditForm::~CommandEditForm()
{
    // The form owns the channel texts that appendChannelChoices put into the list, so it deletes
    // them one by one.
    for (String* name : channelNames_)
        delete name;
}

// The order of the addChild calls, spacers included, must agree with the Row constants, because
// refreshRows finds the rows by child index.
void CommandEditForm::build(const Command& command)
{
    Locale& texts = appLocale();
    const int32_t font = fontForRole(0);
    addChild(new Spacer(-1, TopGap));
    addChild(label(deviceLine(command.deviceId).c_str(), 1));
    addChild(new Spacer(-1, DeviceGap));

    modeBox = new Selectbox(modeItems_, ModeCount, font, true);
    modeBox->notifyHandler = [this] { store(); };
    addChild(captionedRow(texts.text(TextId::Mode).c_str(), modeBox, Captions, font));

    controlBox = new Inputbox(&command.control, font);
    controlBox->notifyHandler = [this] { store(); };
    addChild(captionedRow(texts.text(TextId::Control).c_str(), controlBox, Captions, font));

    channelBox = new Selectbox(channelNames_.begin(), channelNames_.count(), font, true);
    channelBox->notifyHandler = [this] { store(); };
    addChild(captionedRow(texts.text(TextId::Channel).c_str(), channelBox, Captions, font));

    constexpr FieldRange constant = fieldRange(CommandFields, "Const");
    constantBox = new Intbox(constant.low, constant.high, 0, 1, ConstantChars, nullptr, font);
    constantBox->setUnitText(texts.text(TextId::Percent).c_str());
    constantBox->notifyHandler = [this] { store(); };
    addChild(captionedRow(texts.text(TextId::Value).c_str(), constantBox, Captions, font));
}

void CommandEditForm::load(const Command& command)
{
    // While this is set, store returns at once, so a notification from a half-filled form can't
    // write the old contents of the other widgets into the model.
    loading_ = true;
    controlBox->source = command.control;
    constantBox->setValue(command.constant, true);
    // A channel beyond the list falls back to the first entry: with 12 entries, 11 is still
    // selected as it is, but 12 selects 0.
    channelBox->select(command.channel < channelNames_.count() ? command.channel : 0);
    modeBox->select(command.inputType);
    loading_ = false;
}

void CommandEditForm::refreshRows()
{
    if (!modeBox)
        return;
    int inputType = Command::InputControl;
    bool switchable = false;
    bool proportional = false;
    {
        const ModelEdit read(*model_);
        const Command* command = model_->command(index_);
        if (!command)
            return;
        switchable = (command->options & Command::OptionSwitchable) != 0;
        proportional = !command->isOnOff();
        inputType = command->inputType;
    }
    loading_ = true;
    // A command that is not switchable offers no mode, an on/off command only the first one,
    // Control, and a proportional command all three.
    const int modes = !switchable ? 0 : (proportional ? ModeCount : 1);
    modeBox->setItems(modeItems_, modes);
    modeBox->select(proportional ? inputType : Command::InputControl);
    loading_ = false;
    Row* modeRow = static_cast<Row*>(childAt(RowMode));
    // The mode row is enabled only when there is something to choose between.
    if (modes > 1)
        modeRow->flags |= FlagEnabled;
    else
        modeRow->flags &= static_cast<uint8_t>(~FlagEnabled);
    // -1 equals none of the input types, so all three value rows are hidden. An on/off command
    // shows the control row whatever input type is stored.
    const int shownInput = !switchable ? -1 : (proportional ? inputType : Command::InputControl);
    showRow(*this, RowControl, shownInput == Command::InputControl);
    showRow(*this, RowChannel, shownInput == Command::InputChannel);
    showRow(*this, RowConstant, shownInput == Command::InputConstant);
}

void CommandEditForm::store()
{
    if (loading_)
        return;
    bool modeChanged = false;
    {
        ModelEdit edit(*model_);
        Command* command = model_->command(index_);
        if (!command)
            return;
        // The stored input type of an on/off command is left alone, and an empty mode list, with a
        // negative selection, writes nothing.
        if (!command->isOnOff() && modeBox->selected >= 0)
            modeChanged = edit.set(command->inputType, modeBox->selected);
        SwitchItem source = controlBox->source;
        // Only the local copy loses the proportional flags; the source held by the box keeps them.
        if (command->isOnOff())
            source.flags &= static_cast<uint8_t>(~ProportionalBits);
        if (storeSource(command->control, source))
            edit.markChanged();
        edit.set(command->constant, constantBox->value);
        edit.set(command->channel, channelBox->selected < 0 ? 0 : channelBox->selected);
    }
    // The mode alone decides which rows are visible, and the refresh waits until the edit above
    // has ended.
    if (modeChanged)
        refreshRows();
}

bool CommandEditForm::update(int)
{
    bool present = false;
    {
        const ModelEdit read(*model_);
        present = model_->command(index_) != nullptr;
    }
    // The form is closed only after the ModelEdit has gone out of scope.
    if (!present)
        closeForm();
    return false;
}

bool CommandEditForm::handleEvent(int event, int repeat)
{
    // The closing keys are tested before the widgets get the event, so a focused widget can't use
    // them up.
    return closeOnOkOrEsc(event) || Form::handleEvent(event, repeat);
}
