/*
 * Lets the user choose the wireless mode, pair modules and set up trainer functions and emulated
 * controls. The constructor builds all rows once; handleMode() and showForMode() then show those
 * that the chosen mode needs. Edits of the mode, the trainer switch, the alarm and the tables end
 * in store(), which writes them together, while the pairing and option buttons have handlers of
 * their own. update() looks after pairing icons and waiting times. paintForm() feeds the live bars
 * or, unless transmission is fully on, draws a picture in place of the rows.
 */
#include "mainmenu/advprops/TrainerForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/CaptionedRow.h"
#include "gui/widgets/IconPaint.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/advprops/TrainerPictures.h"
#include "model/record/FunctionFields.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/system/UiNotifier.h"
#include "platform/Locale.h"

namespace {

// Values end at the right edge of their rows, like the numbers.
constexpr bool ValuesRightAligned = true;

constexpr uint8_t HelpPage = 1; // wlessmod.htm
constexpr int KeyRf = 0;
constexpr int KeyOk = 4;
constexpr uint8_t LabelPadding = 5;
// Wide enough for "Trainer switch".
constexpr CaptionColumn Captions = {150, LabelPadding};
constexpr int16_t SmallGap = 4;
constexpr int16_t TableGap = 15;
constexpr int16_t ModeColumn = 72;
constexpr int16_t ButtonColumn = 24;
constexpr int16_t BarColumn = 24;
constexpr int16_t ValueColumn = 82;
constexpr int16_t ChannelColumn = 106;
// A header spans the columns below it: 96 is ModeColumn 72 plus ButtonColumn 24, and the 106 of
// ValueHeader is BarColumn 24 plus ValueColumn 82. Changing a column means changing its header
// too.
constexpr int16_t EnabledHeader = 96;
constexpr int16_t ValueHeader = 106;
constexpr int16_t EmulatedGap = 67;
constexpr int16_t EmulatedButton = 48;
constexpr int16_t EmulatedBar = 38;
// EmulatedButton 48 plus EmulatedBar 38.
constexpr int16_t EmulatedEnabledHeader = 86;
constexpr int32_t FullScale = 4000;
constexpr int32_t OffTextX = 10;
constexpr int32_t OffTextY = 130;
// Taken off the running times at each update(), whatever time has really passed, so it has to
// equal the update period for them to come out right.
constexpr int32_t PairingStepMs = 100;
// The mask comes to 0xF700. Ids 0xA712 and 0xAF12 both give 0xA700 and match StudentReceiverKind,
// while 0xA612 gives 0xA600 and does not.
constexpr int32_t ReceiverKindMask = 0xFF00 & ~0x0800; // bits 8..15 without bit 11
constexpr int32_t StudentReceiverKind = 0xA700;
// Replace is both bits together, Mix is FlagTrainer alone.
constexpr uint8_t TrainerModeMask = ModelFunction::FlagTrainer | ModelFunction::FlagTrainerReplace;

constexpr FieldRange ShareRange = {-function_fields::PercentLimit, function_fields::PercentLimit};
constexpr FieldRange ChannelRange = function_fields::TrainerChannelRange;

// The mode selector's entries in list order.
constexpr int32_t ModeValues[TrainerForm::ModeCount] = {
    TrainerForm::ModeDefault, TrainerForm::ModeStudent, TrainerForm::ModeTeacher,
    TrainerForm::ModeTeacherPpm, TrainerForm::ModeDoublePath};
// Must keep the order of ModeValues, because one list index is used for both.
constexpr TextId ModeTexts[TrainerForm::ModeCount] = {
    TextId::Default, TextId::Student, TextId::Teacher, TextId::TeacherPpmInput, TextId::DoublePath};

// The F1 list: Back, then the switched-off set of each choice (0: the whole
// transmission).
constexpr TextId OffTexts[] = {
    TextId::Back, TextId::DisablePrimaryModule, TextId::DisableSecondaryModule,
    TextId::DisableTransmissionCompletely, TextId::DisableAllExcept900MHz};
// Runs parallel to OffTexts. Its RfAllOn entries are not handed on as a set: choice 0 is Back and
// returns early, and choice 3 switches RF off as a whole.
constexpr uint8_t OffModules[] = {TrainerForm::RfAllOn, TrainerForm::RfPrimaryOff,
                                  TrainerForm::RfSecondaryOff, TrainerForm::RfAllOn,
                                  TrainerForm::RfBothOff};
constexpr int WholeTransmission = 3;

// Texts of the switched-off sets 1..4 on the crossed picture.
constexpr const char* OffSetTexts[] = {"", "[ Tx 1 ]", "[ Tx 2 ]", "[ Tx 1 & 2 ]", "[ Tx 900 ]"};

bool isTeacher(int32_t mode)
{
    return mode == TrainerForm::ModeTeacher || mode == TrainerForm::ModeTeacherPpm;
}

bool usesTables(int32_t mode)
{
    return mode == TrainerForm::ModeStudent || isTeacher(mode);
}

// Trainer mode of a function: 0 off, 1 Mix, 2 Replace.
int trainerMode(const ModelFunction& function)
{
    // Without FlagTrainer the function counts as off, whatever the Replace bit says.
    if ((function.flags & ModelFunction::FlagTrainer) == 0)
        return 0;
    return (function.flags & ModelFunction::FlagTrainerReplace) ? 2 : 1;
}

const char* trainerModeText(int mode)
{
    static constexpr TextId Texts[] = {TextId::Mix, TextId::Replace};
    // Off has no text, so the array starts with mode 1: mode 1 reads entry 0, Mix, and mode 2
    // reads entry 1, Replace.
    return mode == 0 ? "" : appLocale().text(Texts[mode - 1]).c_str();
}

const ImageData* checkIcon(bool on)
{
    return &builtinIcon(on ? BuiltinIcon::Ok : BuiltinIcon::Cross);
}

Lbel* label(TextId text, int align = 0)
{
    return new Lbel(appLocale().text(text).c_str(), align, LabelPadding, fontForRole(0));
}

// Makes a bar that only displays. It is disabled because setLiveBars() overwrites its value before
// each painting of the rows.
Intbox* liveBar(int16_t width)
{
    auto* bar = new Intbox(-FullScale, FullScale, 0, 1, 0, nullptr, fontForRole(0));
    bar->intFlags = uint16_t((bar->intFlags & ~Intbox::ShowText) | Intbox::ShowBar |
                             Intbox::CentredBar | Intbox::NoMark | Intbox::DisabledBarPlain);
    bar->width = width;
    bar->setDisabled(true);
    return bar;
}

Intbox* numberBox(FieldRange range, String* unit)
{
    return new Intbox(range.low, range.high, 0, 1, 3, unit, fontForRole(0));
}

} // namespace

// filling_ is cleared only after all widgets exist, since handleMode() and store() return at once
// while it is set and otherwise read every row. showContent() comes after handleMode() and settles
// which rows are visible; update(0) follows for the icons.
TrainerForm::TrainerForm() : model_(appConfig().model)
{
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::WirelessModesTrainer));
    softKeys[KeyOk].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    // A member rather than a local, because the value boxes are given its address as their unit.
    percent_ = appLocale().text(TextId::Percent);
    for (int i = 0; i < ModeCount; ++i)
        modeTexts_[i] = &appLocale().text(ModeTexts[i]);
    // Relies on the four alarm texts following one another in TextId, starting with
    // LossOfAnyReceiver.
    for (int i = 0; i < 4; ++i)
        alarmTexts_[i] = &appLocale().text(textIdAfter(TextId::LossOfAnyReceiver, i));
    for (int i = 0; i < 5; ++i)
        offTexts_[i] = &appLocale().text(OffTexts[i]);
    {
        const ModelEdit read(model_);
        buildRows(model_);
    }
    refreshRfKey();
    filling_ = false;
    handleMode();
    showContent(transmissionFullyOn());
    update(0);
}

// The model's double path flag wins over the wireless mode in the configuration.
int32_t TrainerForm::currentMode()
{
    const Config& config = appConfig();
    return (config.model.modelFlags & Model::FlagDoublePath) ? ModeDoublePath : config.wirelessMode;
}

bool TrainerForm::studentCapable(int32_t receiverId)
{
    return (receiverId & ReceiverKindMask) == StudentReceiverKind;
}

// Gives ModeDefault when nothing is selected, as after select(-1) without a matching entry.
int32_t TrainerForm::selectedMode()
{
    const int index = modeBox->selected;
    return index >= 0 && index < ModeCount ? ModeValues[index] : ModeDefault;
}

Row* TrainerForm::settingRow(TextId caption, FormComponent* widget)
{
    Row* row = captionedRow(appLocale().text(caption).c_str(), widget, Captions, fontForRole(0));
    addChild(row);
    return row;
}

// Returns the row for later hiding and hands out the button through the pointer, because the
// caller still has to set its handler and often its icon.
Row* TrainerForm::addCheckRow(TextId caption, Buttonbox** button, bool on)
{
    Row* row = new Row();
    row->addChild(label(caption), -1);
    *button = new Buttonbox(nullptr, checkIcon(on), fontForRole(0));
    (*button)->alignment = Buttonbox::AlignRight;
    row->addChild(*button, -1);
    addChild(row);
    return row;
}

// The indices in rows follow the positions of the form's children. The spacers at 6 and 9 take a
// position but get no entry, so a row inserted here shifts everything after it.
void TrainerForm::buildRows(Model& model)
{
    modeBox = new Selectbox(modeTexts_, ModeCount, fontForRole(0), ValuesRightAligned);
    const int32_t mode = currentMode();
    // Cleared first, so that a mode missing from ModeValues leaves nothing selected.
    modeBox->select(-1);
    for (int i = 0; i < ModeCount; ++i)
        if (ModeValues[i] == mode)
            modeBox->select(i);
    modeBox->notifyHandler = [this] { handleMode(); };
    rows[0] = settingRow(TextId::Mode, modeBox);

    trainerSwitchBox = new Inputbox(&model.trainerSwitch, fontForRole(0));
    trainerSwitchBox->notifyHandler = [this] { store(); };
    rows[1] = settingRow(TextId::TrainerSwitch, trainerSwitchBox);

    const bool primaryPending = model.globalOption(Model::OptReceiver1Pending);
    const bool secondaryPending = model.globalOption(Model::OptReceiver2Pending);
    // Without an id and without a pending request the module gets the cross. Otherwise it shows Ok
    // if paired and Wait if not, so id 0 with a request pending gives Wait.
    const auto pairIcon = [](bool paired, bool pending, int32_t id) {
        if (!pending && id == 0)
            return &builtinIcon(BuiltinIcon::Cross);
        return &builtinIcon(paired ? BuiltinIcon::Ok : BuiltinIcon::Wait);
    };
    const bool rx900 = (model.receiverFlags & Model::Receiver900Enabled) != 0;
    const bool pending900 = (model.receiverFlags & Model::Receiver900Pending) != 0;
    rows[2] = addCheckRow(TextId::PairPrimaryModule, &pairPrimaryButton, false);
    pairPrimaryButton->icon =
        pairIcon(appConfig().primaryPaired(), primaryPending, model.receiverId1);
    rows[3] = addCheckRow(TextId::PairSecondaryModule, &pairSecondaryButton, false);
    pairSecondaryButton->icon =
        pairIcon(appConfig().secondaryPaired(), secondaryPending, model.receiverId2);
    rows[4] = addCheckRow(TextId::Enable900MHzBackup, &enable900Button, rx900);
    rows[5] = addCheckRow(TextId::Pair900MHzModule, &pair900Button, false);
    pair900Button->icon = pairIcon(false, pending900, model.receiver900Id);
    rows[5]->setVisible(rx900);
    addChild(new Spacer(-1, SmallGap));

    alarmBox = new Selectbox(alarmTexts_, 4, fontForRole(0), ValuesRightAligned);
    // The stored bits serve as the list index without a shift, so the four texts must keep the
    // order of the stored values.
    alarmBox->select(model.channelOptions & Model::ChannelDoublePathModeMask);
    alarmBox->notifyHandler = [this] { store(); };
    rows[7] = settingRow(TextId::AlarmAt, alarmBox);
    rows[8] = addCheckRow(TextId::Num24ChannelsMultimodeActive, &channels24Button,
                          (model.channelOptions & Model::Channel24) != 0);

    pairPrimaryButton->notifyHandler = [this] { pairPrimary(); };
    pairSecondaryButton->notifyHandler = [this] { pairSecondary(); };
    enable900Button->notifyHandler = [this] { toggle900(); };
    pair900Button->notifyHandler = [this] { pair900(); };
    channels24Button->notifyHandler = [this] { toggle24Channels(); };

    // Everything added from here on belongs to the tables, which showForMode() shows or hides as
    // one block.
    tableStart_ = childCount();
    addChild(new Spacer(-1, TableGap));
    buildFunctionTable(model);
    addChild(new Spacer(-1, TableGap));
    addChild(label(TextId::EmulatedControls));
    buildEmulatedTable(model);
}

void TrainerForm::buildFunctionTable(Model& model)
{
    rows[10] = new Row();
    rows[10]->addChild(label(TextId::Function), -1);
    enabledHeader_ = label(TextId::Enabled, 1);
    rows[10]->addChild(enabledHeader_, EnabledHeader);
    valueHeader_ = label(TextId::Value, 1);
    rows[10]->addChild(valueHeader_, ValueHeader);
    channelHeader_ = label(TextId::Channel, 1);
    rows[10]->addChild(channelHeader_, ChannelColumn);
    rows[10]->setDisabled(true);
    addChild(rows[10]);

    // function() returns null past the last function, which ends the loop. One line is appended
    // per function, so storeFunction() and setLiveBars() can use the line number as the function
    // index.
    for (int i = 0; ModelFunction* function = model.function(i); ++i) {
        FunctionRow line{};
        line.row = new Row();
        line.row->addChild(new Lbel(function->label.c_str(), 0, LabelPadding, fontForRole(0)), -1);
        line.mode = new Lbel(trainerModeText(trainerMode(*function)), 0, 0, fontForRole(0));
        line.row->addChild(line.mode, ModeColumn);
        line.onOff = new Buttonbox(nullptr, checkIcon(trainerMode(*function) != 0), fontForRole(0));
        // Captures only this, since line is a local that is gone after the pass. store() finds the
        // pressed button through isChecked.
        line.onOff->notifyHandler = [this] { store(); };
        line.row->addChild(line.onOff, ButtonColumn);
        line.bar = liveBar(BarColumn);
        line.row->addChild(line.bar, BarColumn);
        line.value = numberBox(ShareRange, &percent_);
        line.value->setValue(function->trainerValue, true);
        line.value->notifyHandler = [this] { store(); };
        line.row->addChild(line.value, ValueColumn);
        line.channel = numberBox(ChannelRange, nullptr);
        line.channel->setValue(function->trainerChannel, true);
        line.channel->notifyHandler = [this] { store(); };
        line.row->addChild(line.channel, ChannelColumn);
        addChild(line.row);
        functionRows.append(line);
    }
}

void TrainerForm::buildEmulatedTable(Model& model)
{
    emulatedHeader = new Row();
    emulatedHeader->addChild(label(TextId::Control), -1);
    emulatedHeader->addChild(new Spacer(EmulatedGap, 0), EmulatedGap);
    emulatedHeader->addChild(label(TextId::Enabled), EmulatedEnabledHeader);
    emulatedHeader->addChild(new Spacer(EmulatedGap, 0), EmulatedGap);
    emulatedHeader->addChild(label(TextId::Channel, 1), ChannelColumn);
    emulatedHeader->setDisabled(true);
    addChild(emulatedHeader);

    // Line j belongs to trainerSwitches[j]; storeEmulated() and setLiveBars() depend on that
    // pairing.
    for (int j = 0; j < Model::TrainerSwitches; ++j) {
        const TrainerSwitch& record = model.trainerSwitches[j];
        EmulatedRow& line = emulatedRows[j];
        line.row = new Row();
        line.control = new Inputbox(&record.control, fontForRole(0));
        line.control->notifyHandler = [this] { store(); };
        line.row->addChild(line.control, -1);
        line.row->addChild(new Spacer(EmulatedGap, 0), EmulatedGap);
        line.onOff = new Buttonbox(nullptr, checkIcon(record.enabled != 0), fontForRole(0));
        line.onOff->notifyHandler = [this] { store(); };
        line.row->addChild(line.onOff, EmulatedButton);
        line.bar = liveBar(EmulatedBar);
        line.row->addChild(line.bar, EmulatedBar);
        line.row->addChild(new Spacer(EmulatedGap, 0), EmulatedGap);
        line.channel = numberBox(ChannelRange, nullptr);
        line.channel->setValue(record.channel, true);
        line.channel->notifyHandler = [this] { store(); };
        line.row->addChild(line.channel, ChannelColumn);
        addChild(line.row);
    }
}

// Checks a newly chosen mode, adapts the rows and stores it. filling_ is set while the selection
// may be put back, so that a handler set off by select() does not enter again. It must be cleared
// before store(), which would otherwise return without writing.
void TrainerForm::handleMode()
{
    if (filling_)
        return;
    filling_ = true;
    int32_t mode = selectedMode();
    // With a receiver connected, Student is accepted only if the primary receiver id is of the
    // matching kind. Otherwise the box returns to the mode in force and the remaining steps run
    // with that one.
    if (mode == ModeStudent && appConfig().isReceiverConnected()) {
        int32_t receiver = 0;
        {
            const ModelEdit read(model_);
            receiver = model_.receiverId1;
        }
        if (!studentCapable(receiver)) {
            mode = currentMode();
            modeBox->select(-1);
            for (int i = 0; i < ModeCount; ++i)
                if (ModeValues[i] == mode)
                    modeBox->select(i);
            showToast(&appLocale().text(TextId::UnregisteredRxModuleDetected), ToastSeconds);
        }
    }
    filling_ = false;
    // While the picture stands in for the rows they must stay hidden; showContent() calls
    // showForMode() itself once they return.
    if (contentShown_)
        showForMode(mode);
    if (mode == ModeStudent) {
        // The Student mode never uses the 900 MHz backup.
        const ModelEdit edit(model_);
        model_.receiverFlags &= ~(Model::Receiver900Enabled | Model::Receiver900Pending);
        enable900Button->icon = checkIcon(false);
    }
    // Marks the model as changed, which also covers the flags cleared above for Student.
    store();
}

// Sets only what depends on the mode. Rows 0, 2 and 8 keep the state that showContent() gave them.
void TrainerForm::showForMode(int32_t mode)
{
    bool rx900 = false;
    {
        const ModelEdit read(model_);
        rx900 = (model_.receiverFlags & Model::Receiver900Enabled) != 0;
    }
    rows[1]->setVisible(isTeacher(mode));
    rows[3]->setVisible(mode == ModeTeacher || mode == ModeDoublePath);
    rows[7]->setVisible(mode == ModeDoublePath);
    rows[4]->setVisible(mode != ModeStudent);
    rows[5]->setVisible(mode != ModeStudent && rx900);
    for (int i = tableStart_; i < childCount(); ++i)
        childAt(i)->setVisible(usesTables(mode));
    // Student shows the tables as well, but without the mode, button and value cells, which only
    // the two teacher modes use.
    const bool teacher = isTeacher(mode);
    enabledHeader_->setVisible(teacher);
    valueHeader_->setVisible(teacher);
    for (FunctionRow& line : functionRows) {
        line.mode->setVisible(teacher);
        line.onOff->setVisible(teacher);
        line.value->setVisible(teacher);
    }
}

// Writes the trainer switch, both tables, the mode and the alarm together, whichever widget set it
// off. The helpers run inside this one edit and therefore take the model as a parameter without
// opening their own.
void TrainerForm::store()
{
    if (filling_)
        return;
    ModelEdit edit(model_);
    model_.setTrainerSwitch(trainerSwitchBox->source);
    for (int i = 0; i < functionRows.count(); ++i)
        storeFunction(model_, i);
    for (int j = 0; j < Model::TrainerSwitches; ++j)
        storeEmulated(model_, j);
    const int32_t mode = selectedMode();
    // Leaving double path has to clear the flag, or currentMode() would go on reporting it
    // whatever the configuration says.
    if (mode == ModeDoublePath)
        model_.modelFlags |= Model::FlagDoublePath;
    else
        model_.modelFlags &= ~Model::FlagDoublePath;
    model_.channelOptions = uint8_t((model_.channelOptions & ~Model::ChannelDoublePathModeMask) |
                                    (alarmBox->selected & Model::ChannelDoublePathModeMask));
    Config& config = appConfig();
    // store() also runs for small edits such as a channel number, so the device registry is reset
    // only when the mode differs from the configured one.
    if (mode != config.wirelessMode) {
        model_.resetDeviceRegistry();
        config.setWirelessMode(mode);
    }
    edit.markChanged();
}

void TrainerForm::storeFunction(Model& model, int index)
{
    ModelFunction* function = model.function(index);
    if (!function)
        return;
    FunctionRow& line = functionRows[uint16_t(index)];
    // isChecked marks a press that has not been handled yet. It is cleared at once because store()
    // goes over all lines: the next call, perhaps for a channel in another line, would otherwise
    // step this function again.
    if (line.onOff->isChecked) {
        line.onOff->isChecked = 0;
        // off -> Mix -> Replace -> off
        static constexpr uint8_t Next[] = {ModelFunction::FlagTrainer, TrainerModeMask, 0};
        // Picks the new bits by the old mode: 0 leads to FlagTrainer alone, 1 to both bits, 2 to
        // none. The mask removes the old trainer bits first and leaves the other flags as they
        // are.
        const int mode = trainerMode(*function);
        function->flags = uint8_t((function->flags & ~TrainerModeMask) | Next[mode]);
        const int now = trainerMode(*function);
        line.mode->text.assign(trainerModeText(now));
        line.onOff->icon = checkIcon(now != 0);
    }
    // Both fields are stored as int8_t, so the ranges given to numberBox() must stay within -128
    // to 127.
    function->trainerChannel = int8_t(line.channel->value);
    function->trainerValue = int8_t(line.value->value);
}

void TrainerForm::storeEmulated(Model& model, int index)
{
    EmulatedRow& line = emulatedRows[index];
    TrainerSwitch& record = model.trainerSwitches[index];
    record.channel = int8_t(line.channel->value);
    // Same handling of a press as in storeFunction(), but with two states instead of three.
    if (line.onOff->isChecked) {
        line.onOff->isChecked = 0;
        record.enabled = record.enabled ? 0 : 1;
        line.onOff->icon = checkIcon(record.enabled != 0);
    }
    record.control = line.control->source;
}

// Shows Wait at once and keeps it there: while iconPauseMs_ runs, update() does not refresh the
// icons from the model. The press is used up first, so a further call without a new press does
// nothing.
void TrainerForm::pairPrimary()
{
    if (!pairPrimaryButton->isChecked)
        return;
    pairPrimaryButton->isChecked = 0;
    pairPrimaryButton->icon = &builtinIcon(BuiltinIcon::Wait);
    {
        const ModelEdit edit(model_);
        model_.disablePrimaryModule();
        deferWarnings(PairingPauseMs);
    }
    iconPauseMs_ = PairingPauseMs;
}

void TrainerForm::pairSecondary()
{
    if (!pairSecondaryButton->isChecked)
        return;
    pairSecondaryButton->isChecked = 0;
    pairSecondaryButton->icon = &builtinIcon(BuiltinIcon::Wait);
    {
        const ModelEdit edit(model_);
        model_.disableSecondaryModule();
        deferWarnings(PairingPauseMs);
    }
    iconPauseMs_ = PairingPauseMs;
    // Limits the wait in ModeTeacher only, not in ModeTeacherPpm. When the time runs out,
    // countDownTeacherWindow() withdraws the pending request.
    if (selectedMode() == ModeTeacher)
        teacherWindowMs = TeacherWindowMs;
}

// Follows the pattern of pairPrimary() and shares its icon pause, so pressing one pairing button
// holds the icons of all three.
void TrainerForm::pair900()
{
    if (!pair900Button->isChecked)
        return;
    pair900Button->isChecked = 0;
    pair900Button->icon = &builtinIcon(BuiltinIcon::Wait);
    iconPauseMs_ = PairingPauseMs;
    const ModelEdit edit(model_);
    model_.disable900Module();
    deferWarnings(PairingPauseMs);
}

void TrainerForm::toggle900()
{
    if (!enable900Button->isChecked)
        return;
    enable900Button->isChecked = 0;
    bool on = false;
    {
        const ModelEdit edit(model_);
        // The button carries no lasting state, so the model's flag is flipped and read back to
        // choose the icon and the visibility of the pairing row.
        model_.receiverFlags ^= Model::Receiver900Enabled;
        on = (model_.receiverFlags & Model::Receiver900Enabled) != 0;
        // A request left pending would make the pairing icon blink again as soon as the backup is
        // enabled, if no id is stored.
        if (!on)
            model_.receiverFlags &= ~Model::Receiver900Pending;
    }
    enable900Button->icon = checkIcon(on);
    rows[5]->setVisible(on);
}

void TrainerForm::toggle24Channels()
{
    if (!channels24Button->isChecked)
        return;
    channels24Button->isChecked = 0;
    bool on = false;
    {
        const ModelEdit edit(model_);
        model_.channelOptions ^= Model::Channel24;
        on = (model_.channelOptions & Model::Channel24) != 0;
    }
    channels24Button->icon = checkIcon(on);
    // Comes after the block, when the edit of the model has ended.
    if (on)
        appConfig().enable24ChannelMode();
    else
        appConfig().disable24ChannelMode();
}

void TrainerForm::refreshPairingIcons(Model& model)
{
    // Odd seconds give the Wait icon and even seconds none, so a waiting button blinks with a
    // period of two seconds.
    const ImageData* blink = (hostClockSeconds() & 1) ? &builtinIcon(BuiltinIcon::Wait) : nullptr;
    const ImageData* ok = &builtinIcon(BuiltinIcon::Ok);
    const ImageData* cross = &builtinIcon(BuiltinIcon::Cross);
    // A stored id outranks the pending flag: the button shows Ok even if a request is still
    // marked.
    if (model.receiverId1 != 0)
        pairPrimaryButton->icon = ok;
    else
        pairPrimaryButton->icon = model.globalOption(Model::OptReceiver1Pending) ? blink : cross;
    if (model.globalOption(Model::OptReceiver2Pending)) {
        // In ModeTeacher a paired secondary module counts as finished even while receiverId2 is
        // still 0.
        const bool teacherPaired = selectedMode() == ModeTeacher && appConfig().secondaryPaired();
        pairSecondaryButton->icon = model.receiverId2 != 0 || teacherPaired ? ok : blink;
    } else {
        pairSecondaryButton->icon = model.receiverId2 == 0 ? cross : ok;
    }
    if (model.receiver900Id != 0)
        pair900Button->icon = ok;
    else
        pair900Button->icon = (model.receiverFlags & Model::Receiver900Pending) ? blink : cross;
}

// Takes one step per update(): 250 goes to 150, then 50, then 0, and only that last step clears
// the pending flag. Leaving ModeTeacher drops the count and does not touch the flag.
void TrainerForm::countDownTeacherWindow()
{
    if (selectedMode() != ModeTeacher) {
        teacherWindowMs = 0;
        return;
    }
    if (teacherWindowMs > PairingStepMs) {
        teacherWindowMs -= PairingStepMs;
    } else if (teacherWindowMs > 0) {
        // The student did not answer in time: no longer awaited.
        teacherWindowMs = 0;
        const ModelEdit edit(model_);
        model_.setGlobalOption(Model::OptReceiver2Pending, false);
    }
}

// Shows or hides everything the form holds. Showing makes even those rows visible that the mode
// does not use, so showForMode() has to follow and hide them again.
void TrainerForm::showContent(bool on)
{
    contentShown_ = on;
    for (int i = 0; i < childCount(); ++i)
        childAt(i)->setVisible(on);
    if (on)
        showForMode(selectedMode());
}

bool TrainerForm::update(int)
{
    // Catches a change of the transmission state that did not come through switchTransmission().
    if (transmissionFullyOn() != contentShown_)
        showContent(!contentShown_);
    // With 300 left, three updates count the pause down and the fourth is the first to refresh the
    // icons.
    if (iconPauseMs_ > 0) {
        iconPauseMs_ -= PairingStepMs;
    } else {
        const ModelEdit read(model_);
        refreshPairingIcons(model_);
    }
    countDownTeacherWindow();
    return true;
}

// Fills the bars from a source that depends on the mode: for a teacher the values of the trainer
// channels, for a student the controls of this radio. In the other modes the tables are hidden and
// the bars keep their values.
void TrainerForm::setLiveBars()
{
    const int32_t mode = selectedMode();
    const int functions = functionRows.count();
    if (isTeacher(mode)) {
        // Channels count from 1 in the box and from 0 in trainerChannelValue(), so channel 1 reads
        // index 0. Zero or less means no channel and gives an empty bar. The channel comes from
        // the box, so no edit of the model is needed.
        for (int i = 0; i < functions; ++i) {
            Intbox* channel = functionRows[uint16_t(i)].channel;
            functionRows[uint16_t(i)].bar->value =
                channel->value > 0 ? trainerChannelValue(channel->value - 1) : 0;
        }
        for (EmulatedRow& line : emulatedRows)
            line.bar->value =
                line.channel->value > 0 ? trainerChannelValue(line.channel->value - 1) : 0;
        return;
    }
    if (mode != ModeStudent)
        return;
    const ModelEdit read(model_);
    for (int i = 0; i < functions; ++i) {
        ModelFunction* function = model_.function(i);
        // A function that no longer exists or has no channel shows 0; the null test must come
        // before the channel is read.
        functionRows[uint16_t(i)].bar->value =
            function && function->trainerChannel > 0 ? function->controlValue() : 0;
    }
    for (int j = 0; j < Model::TrainerSwitches; ++j) {
        TrainerSwitch& record = model_.trainerSwitches[j];
        emulatedRows[j].bar->value =
            record.enabled && record.channel > 0 ? record.control.value() : 0;
    }
}

void TrainerForm::paintForm(Canvas& canvas)
{
    if (transmissionFullyOn()) {
        // Done right before painting, so the bars show the values of this moment.
        setLiveBars();
        paint(canvas, false);
        return;
    }
    paint(canvas, false);
    const ImageData& picture = trainerPicture(TrainerPicture::RadioOff);
    const Canvas::Point at = canvas.getAbsolutePosition();
    drawColor = themeColor(ColourForeground);
    drawIcon(canvas, picture, (canvas.width() - picture.width()) / 2,
             (canvas.height() - picture.height()) / 2);
    const Config& config = appConfig();
    const uint8_t modules = config.disabledRfModules();
    // Only a set named here is used as an index into OffSetTexts. The primary and secondary sets
    // are shown in any case, the other two only while RF as a whole is enabled.
    const bool anyShown = modules == RfPrimaryOff || modules == RfSecondaryOff ||
                          (config.isRfEnabled() && (modules == RfBothOff || modules == Rf900Off));
    if (anyShown)
        canvas.drawText(at.x + OffTextX, at.y + OffTextY, OffSetTexts[modules], fontForRole(1));
}

// This one test decides between rows and picture, so update(), paintForm() and the soft key cannot
// disagree about the same state.
bool TrainerForm::transmissionFullyOn() const
{
    const Config& config = appConfig();
    return config.isRfEnabled() && config.disabledRfModules() == RfAllOn;
}

void TrainerForm::refreshRfKey()
{
    softKeys[KeyRf].setIcon(SoftKey::IconKey,
                            &trainerPicture(transmissionFullyOn() ? TrainerPicture::AntennaOn
                                                                  : TrainerPicture::AntennaOff));
}

void TrainerForm::switchTransmission()
{
    Config& config = appConfig();
    if (!transmissionFullyOn()) {
        config.setDisabledRfModules(RfAllOn);
        showContent(true);
        refreshRfKey();
        return;
    }
    // Without double path or the 900 MHz backup there is no list to choose from, so the whole
    // transmission is preset and only the question remains.
    int choice = WholeTransmission;
    bool modular = false;
    {
        const ModelEdit read(model_);
        modular = (model_.modelFlags & Model::FlagDoublePath) ||
                  (model_.receiverFlags & Model::Receiver900Enabled);
    }
    ScreenManager& manager = screenManager();
    if (modular) {
        // Lives on the stack and is read right after pushForm(), which depends on that call
        // returning only once the list is closed. Back is preselected.
        Selectbox options(offTexts_, 5, fontForRole(0), false);
        options.select(0);
        manager.pushForm(FormTable::create(form_key::OptionList, &options), true);
        // A result of 0 is treated like Back, and so is a missing selection: nothing is changed
        // and no question follows.
        choice = manager.lastResult != 0 ? options.selected : 0;
        if (choice <= 0)
            return;
    }
    if (!askYesNo(TextId::DisableTransmission))
        return;
    // Choice 1 sets RfPrimaryOff and choice 4 RfBothOff, while choice 3 turns RF off as a whole
    // and leaves the set of disabled modules alone.
    if (choice == WholeTransmission)
        config.setRfEnabled(false);
    else
        config.setDisabledRfModules(OffModules[choice]);
    // Hides the rows at once instead of waiting for update() to notice the new state.
    showContent(false);
    refreshRfKey();
}

bool TrainerForm::handleEvent(int event, int repeat)
{
    // The base form and the closing keys come first. KEY_1, which belongs to softKeys[KeyRf], is
    // looked at only if neither has used the event.
    if (Form::handleEvent(event, repeat) || closeOnOkOrEsc(event))
        return true;
    if (event != KEY_1)
        return false;
    switchTransmission();
    return true;
}
