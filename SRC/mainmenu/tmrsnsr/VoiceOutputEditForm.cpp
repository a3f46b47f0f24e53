/*
 * Edits the model's list of single announcements, one row for each, on top of the list handling of
 * EntryListForm, which calls back here to count, append, remove and draw entries. The values on
 * offer are gathered once in choices, with their names at the same index in choiceNames, and
 * shared by the selectors of the rows. choiceOf() translates a stored entry into an index in that
 * list, and store() translates the selected index back into id, parameter and kind. Rows,
 * switchBoxes, valueBoxes and the model's entries share one index.
 */
#include "mainmenu/tmrsnsr/VoiceOutputEditForm.h"

#include "gui/TelemetryItemList.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/OptionSelector.h"
#include "gui/widgets/Row.h"
#include "mainmenu/tmrsnsr/VoiceScreens.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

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
    // An entry stored as TypeTelemetry with id 0 and parameter 4 thus still finds the receiver
    // voltage, which is offered as TypeBuiltinTile with code 4.
    return kind == TimerTelemList::TypeBuiltinTile ? uint8_t(TimerTelemList::TypeTelemetry) : kind;
}

} // namespace

VoiceOutputEditForm::VoiceOutputEditForm(EditedModel model)
    : EntryListForm(model ? *model : appConfig().model, VoiceTelemetry::MaxOutputs)
{
    Locale& texts = appLocale();
    setTitle(&texts.text(TextId::VoiceOutput));
    helpPage = VoiceHelpPage;
    padding = 0;
    useBoxPanel(*this);

    Row* heading = new Row();
    heading->addChild(label(texts.text(TextId::Switch).c_str(), HeadingRole), -1);
    Lbel* sensor = label(texts.text(TextId::Sensor).c_str(), HeadingRole, 1);
    sensor->flags |= FlagStretch;
    heading->addChild(sensor, -1);
    addHeadingAndRows(heading);
    // Must run before rebuild(), because addRow() looks up each entry in choices.
    buildChoices();
    rebuild();
    refreshSoftKeys();
}

VoiceOutputEditForm::~VoiceOutputEditForm()
{
    // The names are allocated with new in filling the list and belong to this form.
    for (String* name : choiceNames)
        delete name;
}

void VoiceOutputEditForm::buildChoices()
{
    Locale& texts = appLocale();
    // The empty choice has to be the first one, since choiceOf() returns 0 for an entry that names
    // nothing.
    addTelemetryChoice(choiceNames, choices, new String(texts.text(TextId::Ellipsis)),
                       TimerTelemList::TypeEmpty, 0, 0);
    for (const ReceiverChoice& choice : ReceiverChoices) {
        auto* name = new String();
        // Ellipsis marks a choice whose name is the suffix alone, so the last one reads "Q (Rx1)"
        // without dots in front.
        if (choice.text != TextId::Ellipsis)
            name->append(texts.text(choice.text));
        name->append(choice.suffix);
        addTelemetryChoice(choiceNames, choices, name, TimerTelemList::TypeBuiltinTile, 0,
                           choice.code);
    }
    buildTelemetryItemList(*model_, choiceNames, choices,
                           ListTimers | ListTelemetry | ListServoTelemetry);
}

int VoiceOutputEditForm::choiceOf(const VoiceTelemetry& output) const
{
    const uint32_t id = output.sensorId;
    // Id 0 alone does not mean empty: the receiver values have it too and differ by a parameter
    // other than 0.
    if (id == 0 && output.param == 0)
        return 0;
    const uint8_t kind = matchKind(output.announcementKind());
    for (int i = 0; i < choices.count(); ++i) {
        const TimerTelemList& choice = choices[uint16_t(i)];
        // Goes through int32_t as in store(), so a negative id compares equal to its stored form:
        // -1 is 0xFFFFFFFF on both sides.
        const int32_t choiceId = choice.itemId;
        if (uint32_t(choiceId) == id && choice.itemParam == output.param &&
            matchKind(choice.type()) == kind)
            return i;
    }
    return 0;
}

void VoiceOutputEditForm::clearRows()
{
    // The boxes are found by row number, so these lists must empty together with the rows or old
    // boxes would answer for new entries.
    switchBoxes.clear();
    valueBoxes.clear();
}

void VoiceOutputEditForm::addRows()
{
    for (int i = 0; const VoiceTelemetry* output = model_->voiceOutput(i); ++i)
        addRow(i, *output);
}

int VoiceOutputEditForm::entryCount() const
{
    return model_->voiceOutputs.count();
}

int VoiceOutputEditForm::appendEntry()
{
    return model_->addVoiceOutput();
}

void VoiceOutputEditForm::removeEntry(int index)
{
    model_->removeVoiceOutput(index);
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
    // Attached after select(), so showing the stored value does not count as a change.
    valueBox->notifyHandler = [this] { store(); };
    row->addChild(valueBox, -1);
    rows->addChild(row);
    switchBoxes.append(switchBox);
    valueBoxes.append(valueBox);
}

void VoiceOutputEditForm::store()
{
    // The handlers do not say which box called, so the focused row decides which entry is written.
    const int row = focusedRow();
    // While the rows are being built, or without a focused row, there is no entry the boxes could
    // speak for.
    if (building_ || row < 0)
        return;
    ModelEdit edit(*model_);
    VoiceTelemetry* output = model_->voiceOutput(row);
    if (!output)
        return;
    // Stored ahead of the value, so a new switch is kept even if the selection below is out of
    // range.
    if (storeSource(output->triggerSwitch, switchBoxes[uint16_t(row)]->source))
        edit.markChanged();
    const int chosen = valueBoxes[uint16_t(row)]->selected;
    if (chosen < 0 || chosen >= choices.count())
        return;
    const TimerTelemList& choice = choices[uint16_t(chosen)];
    const uint32_t id = uint32_t(int32_t(choice.itemId));
    // Replaces the kind bits and leaves the other bits of the byte as they were.
    const uint8_t kind = uint8_t((output->kind & ~VoiceTelemetry::KindMask) |
                                 (choice.type() << VoiceTelemetry::KindShift));
    // Compares the exact kind, not the one from matchKind(), so an entry shown through the looser
    // match takes on the kind of its choice when it is stored.
    if (output->sensorId != id || output->param != choice.itemParam ||
        output->announcementKind() != choice.type()) {
        output->sensorId = id;
        output->param = choice.itemParam;
        output->kind = kind;
        edit.markChanged();
    }
}
