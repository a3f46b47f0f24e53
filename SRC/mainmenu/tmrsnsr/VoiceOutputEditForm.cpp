#include "mainmenu/tmrsnsr/VoiceOutputEditForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/TelemetryItemList.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Row.h"
#include "mainmenu/advprops/AdvPropsStyle.h"
#include "mainmenu/tmrsnsr/VoiceScreens.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <algorithm>

using namespace adv_props;
using namespace voice_screens;

namespace {

constexpr int HeadingRole = 1;
constexpr int16_t NumberColumn = 53;
constexpr int16_t SwitchColumn = 130;

// The receiver values a single announcement can say (kind 3, id 0): name,
// suffix, code.
struct ReceiverChoice
{
    TextId text;
    const char* suffix;
    uint8_t code;
};
constexpr ReceiverChoice ReceiverChoices[] = {
    {TextId::VoltageRx, "", 4},
    {TextId::Antenna, " 1", 2},
    {TextId::Antenna, " 2", 3},
    {TextId::Ellipsis, "Q (Rx1)", 12},
};

// Telemetry items and built-in values are told apart by id and parameter.
uint8_t matchKind(uint8_t kind)
{
    return kind == TimerTelemList::TypeBuiltinTile ? uint8_t(TimerTelemList::TypeTelemetry) : kind;
}

} // namespace

VoiceOutputEditForm::VoiceOutputEditForm(EditedModel model)
    : model_(model ? model : &appConfig().model)
{
    Locale& texts = appLocale();
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Add));
    softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Delete));
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    setTitle(&texts.text(TextId::VoiceOutput));
    helpPage = VoiceHelpPage;
    padding = 0;
    useBoxPanel(*this);

    Row* heading = new Row();
    heading->flags &= uint8_t(~FlagEnabled);
    heading->addChild(label(texts.text(TextId::Switch).c_str(), HeadingRole), -1);
    Lbel* sensor = label(texts.text(TextId::Sensor).c_str(), HeadingRole, 1);
    sensor->flags |= FlagStretch;
    heading->addChild(sensor, -1);
    addChild(heading);

    rows = new Frame(-1, 5, 1, 0);
    addChild(rows);
    scrollFrame = rows;
    buildChoices();
    rebuild();
    refreshSoftKeys();
}

VoiceOutputEditForm::~VoiceOutputEditForm()
{
    for (String* name : choiceNames)
        delete name;
}

void VoiceOutputEditForm::buildChoices()
{
    Locale& texts = appLocale();
    auto add = [this](String* name, uint8_t kind, uint8_t param) {
        TimerTelemList choice;
        choice.kind = kind;
        choice.itemParam = param;
        if (choiceNames.append(name) != 0 || choices.append(choice) != 0)
            delete name;
    };
    add(new String(texts.text(TextId::Ellipsis)), TimerTelemList::TypeEmpty, 0);
    for (const ReceiverChoice& choice : ReceiverChoices) {
        auto* name = new String();
        if (choice.text != TextId::Ellipsis)
            name->append(texts.text(choice.text));
        name->append(choice.suffix);
        add(name, TimerTelemList::TypeBuiltinTile, choice.code);
    }
    buildTelemetryItemList(*model_, choiceNames, choices,
                           ListTimers | ListTelemetry | ListServoTelemetry);
}

int VoiceOutputEditForm::choiceOf(const VoiceTelemetry& output) const
{
    const uint32_t id = output.sensorId;
    if (id == 0 && output.param == 0)
        return 0;
    const uint8_t kind = matchKind(output.announcementKind());
    for (int i = 0; i < choices.count(); ++i) {
        const TimerTelemList& choice = choices[uint16_t(i)];
        const int32_t choiceId = choice.itemId;
        if (uint32_t(choiceId) == id && choice.itemParam == output.param &&
            matchKind(choice.type()) == kind)
            return i;
    }
    return 0;
}

int VoiceOutputEditForm::focusedRow()
{
    if (focusIndex != 1 || rows->focusIndex < 0 || rows->focusIndex >= rows->childCount())
        return -1;
    return rows->focusIndex;
}

void VoiceOutputEditForm::rebuild()
{
    building_ = true;
    const int remembered = std::max(focusedRow(), 0);
    rows->clear();
    switchBoxes.clear();
    valueBoxes.clear();
    {
        ModelEdit read(*model_);
        for (int i = 0; const VoiceTelemetry* output = model_->voiceOutput(i); ++i)
            addRow(i, *output);
    }
    if (rows->childCount() > 0) {
        focusChild(true, 1);
        for (int row = std::min(remembered, int(rows->childCount()) - 1); row >= 0; --row)
            if (rows->focusChild(true, row))
                break;
    }
    building_ = false;
}

void VoiceOutputEditForm::addRow(int index, const VoiceTelemetry& output)
{
    Row* row = new Row();
    String number;
    number.appendFixed(index + 1, 0);
    number.append(")");
    row->addChild(label(number.c_str(), HeadingRole), NumberColumn);
    auto* switchBox = new Inputbox(&output.triggerSwitch, fontForRole(0));
    switchBox->notifyHandler = [this] { store(); };
    row->addChild(switchBox, SwitchColumn);
    auto* valueBox = new OptionSelector(&choices, &choiceNames, fontForRole(HeadingRole), true);
    valueBox->select(choiceOf(output));
    valueBox->flags |= FlagStretch;
    valueBox->notifyHandler = [this] { store(); };
    row->addChild(valueBox, -1);
    rows->addChild(row);
    switchBoxes.append(switchBox);
    valueBoxes.append(valueBox);
}

void VoiceOutputEditForm::store()
{
    const int row = focusedRow();
    if (building_ || row < 0)
        return;
    ModelEdit edit(*model_);
    VoiceTelemetry* output = model_->voiceOutput(row);
    if (!output)
        return;
    if (storeSource(output->triggerSwitch, switchBoxes[uint16_t(row)]->source))
        edit.markChanged();
    const int chosen = valueBoxes[uint16_t(row)]->selected;
    if (chosen < 0 || chosen >= choices.count())
        return;
    const TimerTelemList& choice = choices[uint16_t(chosen)];
    const uint32_t id = uint32_t(int32_t(choice.itemId));
    const uint8_t kind = uint8_t((output->kind & ~VoiceTelemetry::KindMask) |
                                 (choice.type() << VoiceTelemetry::KindShift));
    if (output->sensorId != id || output->param != choice.itemParam ||
        output->announcementKind() != choice.type()) {
        output->sensorId = id;
        output->param = choice.itemParam;
        output->kind = kind;
        edit.markChanged();
    }
}

void VoiceOutputEditForm::refreshSoftKeys()
{
    int count;
    {
        const ModelEdit read(*model_);
        count = model_->voiceOutputs.count();
    }
    softKeys[2].kind =
        count >= VoiceTelemetry::MaxOutputs ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[3].kind = focusedRow() >= 0 ? SoftKey::IconKey : SoftKey::IconDisabled;
}

bool VoiceOutputEditForm::update(int)
{
    refreshSoftKeys();
    return false;
}

void VoiceOutputEditForm::paintForm(Canvas& canvas)
{
    rows->height = int16_t(std::max(canvas.height() - childAt(0)->layoutHeight(), int32_t{0}));
    Form::paintForm(canvas);
}

void VoiceOutputEditForm::addEntry()
{
    int added;
    {
        ModelEdit edit(*model_);
        added = model_->addVoiceOutput();
        if (added == 0)
            edit.markChanged();
    }
    if (added != 0)
        return;
    rebuild();
    rows->focusChild(true, rows->childCount() - 1);
}

void VoiceOutputEditForm::deleteEntry(int index)
{
    {
        ModelEdit edit(*model_);
        model_->removeVoiceOutput(index);
        edit.markChanged();
    }
    rebuild();
}

bool VoiceOutputEditForm::handleEvent(int event, int repeat)
{
    if (!Form::handleEvent(event, repeat)) {
        switch (event) {
        case KEY_3:
            addEntry();
            break;
        case KEY_4:
            if (focusedRow() >= 0)
                deleteEntry(focusedRow());
            break;
        case KEY_5:
        case KEY_ESC:
            closeForm();
            return true;
        default:
            return false;
        }
    }
    refreshSoftKeys();
    return true;
}
