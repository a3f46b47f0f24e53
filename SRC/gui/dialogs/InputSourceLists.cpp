// The list page of InputSelectDialog: the category page, the twelve source
// lists, what each row yields and the live values of an open list.
#include "gui/dialogs/InputSelectDialog.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/dialogs/InputSourceIcons.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/SystemStatus.h"
#include "model/tick/ImuMix.h"
#include "model/tick/TimerRuntime.h"
#include "platform/Locale.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t ShortLabelWidth = 67;
constexpr int16_t IconColumnWidth = 30;
constexpr int16_t ChannelBoxWidth = 168;
// Number of channel rows offered when the model's Channel24 option is off.
constexpr int ChannelsWithout24 = 16;
constexpr int VoiceCommandRows = 15;
constexpr int AccelerometerRows = 8;
constexpr int PpmInputCount = 8;
constexpr int TrimCount = 6;
// The first four trims have a picture of their own; the remaining two get an empty space of the
// same width.
constexpr int TrimPictures = 4;

using Builder = void (InputSelectDialog::*)();

// Ties a category's row on the category page to the builder of its list and to the way chooseRow
// turns a row into a source. Adding or moving an entry therefore affects all three.
struct SourceCategory
{
    TextId title;
    // A function rather than an image, so that the static table can be set up without drawing
    // anything; the picture is fetched when addCategoryRow calls it.
    const ImageData& (*icon)();
    // Called on the dialog by rebuildContent, after the back row has been added.
    Builder build;
    int8_t firstKind; // kind of row 1; kinds of the other rows follow
    bool idFromRows;  // the id of a row is in rowIds, the kind is fixed
};

// Makes a plain function without parameters out of an enumerator, which is the form the icon field
// of the table needs.
template <InputSourceIcon Icon> const ImageData& sourceIcon()
{
    return inputSourceIcon(Icon);
}

const ImageData& timerIcon()
{
    return builtinIcon(BuiltinIcon::Timer);
}

// Categories 1..12 in page order.
const SourceCategory SourceCategories[InputSelectDialog::CategoryCount] = {
    {TextId::LogicalSwitches, sourceIcon<InputSourceIcon::LogicalSwitch>,
     &InputSelectDialog::buildLogicalSwitchList, SwitchItem::KindLogicalSwitchFirst, false},
    {TextId::Accelerometer, sourceIcon<InputSourceIcon::Accelerometer>,
     &InputSelectDialog::buildAccelerometerList, SwitchItem::KindAccelerometerFirst, false},
    {TextId::Sequencer, sourceIcon<InputSourceIcon::Sequencer>,
     &InputSelectDialog::buildSequencerList, SwitchItem::KindSequencerFirst, false},
    {TextId::PpmInput, sourceIcon<InputSourceIcon::PpmInput>, &InputSelectDialog::buildPpmInputList,
     SwitchItem::KindPpmFirst, false},
    {TextId::DigitalTrim, sourceIcon<InputSourceIcon::DigitalTrim>,
     &InputSelectDialog::buildDigitalTrimList, SwitchItem::KindTrimFirst, false},
    {TextId::TelemetryControls, sourceIcon<InputSourceIcon::ValueSource>,
     &InputSelectDialog::buildTelemetryControlList, SwitchItem::KindTelemetryControlFirst, false},
    {TextId::VoiceCommands, sourceIcon<InputSourceIcon::VoiceCommand>,
     &InputSelectDialog::buildVoiceCommandList, SwitchItem::KindVoiceCommandFirst, false},
    {TextId::UserApplications, sourceIcon<InputSourceIcon::UserApp>,
     &InputSelectDialog::buildUserAppList, SwitchItem::KindLuaControlFirst, false},
    {TextId::Function, sourceIcon<InputSourceIcon::ValueSource>,
     &InputSelectDialog::buildFunctionList, SwitchItem::KindFunction, true},
    {TextId::Channel, sourceIcon<InputSourceIcon::Channel>, &InputSelectDialog::buildChannelList,
     SwitchItem::KindChannel, false},
    {TextId::FlightModes, sourceIcon<InputSourceIcon::FlightMode>,
     &InputSelectDialog::buildFlightModeList, SwitchItem::KindFlightMode, true},
    {TextId::Timers, timerIcon, &InputSelectDialog::buildTimerList, SwitchItem::KindTimer, true},
};

// `prefix` followed by the number, at least `digits` digits.
String numbered(const char* prefix, int number, int digits = 1)
{
    // For example, numbered("V", 7, 2) gives "V07" and numbered("CH", 3) gives "CH3". Longer
    // results would be cut at 15 characters.
    char buffer[16];
    std::snprintf(buffer, sizeof(buffer), "%s%0*d", prefix, digits, number);
    return String(buffer);
}

// A short label of up to 3 characters (not always terminated).
String shortText(const char (&label)[4])
{
    // One byte longer than the label and zeroed, so the copy is terminated even when the label
    // uses all four of its bytes.
    char buffer[sizeof(label) + 1] = {};
    std::memcpy(buffer, label, sizeof(label));
    return String(buffer);
}

// The percent box at the end of a row. It is disabled because it only displays: setLiveValue
// writes its number, the user does not. The unit is the language table's own string, passed by
// pointer; the cast merely fits the constructor's parameter type.
Intbox* valueBox(int32_t font)
{
    auto* box = new Intbox(-100, 100, 0, 1, 4,
                           const_cast<String*>(&appLocale().text(TextId::Percent)), font);
    box->intFlags |= Intbox::NoMark;
    box->setDisabled(true);
    return box;
}

// A value box that also draws its number as a bar. The range is replaced after construction
// because channel limits can differ from the -100 to 100 of valueBox.
Intbox* barBox(int32_t min, int32_t max)
{
    Intbox* box = valueBox(fontForRole(0));
    box->min = min;
    box->max = max;
    box->intFlags |= Intbox::ShowBar | Intbox::CentredBar;
    return box;
}

// A picture in a row. The button is disabled because choosing goes through other parts of the
// dialog, such as the label handler in addCategoryRow.
Buttonbox* iconButton(const ImageData& icon)
{
    auto* button = new Buttonbox(nullptr, &icon, fontForRole(0));
    button->setDisabled(true);
    return button;
}

// One source row: the short label (67 px), the name, then `last` (the value
// box or another widget; none when null), with `beforeName` ahead of the name.
struct SourceRow
{
    String shortLabel;
    uint8_t shortPadding = 10;
    int32_t shortFont = fontForRole(1);
    String name;
    uint8_t namePadding = 10;
    FormComponent* beforeName = nullptr;
    // Must stay the final child of the row, because setLiveValue finds the value box by taking the
    // last child.
    FormComponent* last = nullptr;
    bool stretchName = false;

    // Allocates the row and its labels anew and hands the row to the caller, which adds it to the
    // dialog. The fixed width of the short label makes the names of a list start at the same
    // position.
    Row* build() const
    {
        auto* row = new Row;
        auto* label = new Lbel(shortLabel.c_str(), 0, shortPadding, shortFont);
        label->width = ShortLabelWidth;
        row->addChild(label, -1);
        if (beforeName)
            row->addChild(beforeName, -1);
        auto* nameLabel = new Lbel(name.c_str(), 0, namePadding, fontForRole(0));
        if (stretchName)
            nameLabel->flags |= FormComponent::FlagStretch;
        row->addChild(nameLabel, -1);
        if (last)
            row->addChild(last, -1);
        return row;
    }
};

} // namespace

// --- Page building ---

void InputSelectDialog::rebuildContent()
{
    // Rows and rowIds are emptied together: the builders that use ids fill both in step, so a
    // leftover id would shift the ids of the rows after it.
    clear();
    rowIds.clear();
    // On the category page, leaving out voice commands moves later categories up by one row.
    // rowCategory records which category a row really shows: with voice commands skipped, row 6
    // holds category 8, not 7.
    if (category == CategoryPage) {
        int row = 0;
        for (int number = 1; number <= CategoryCount; ++number) {
            if (number == VoiceCommands && item.hasFlag(SwitchItem::FlagNoVoiceCommands))
                continue;
            addCategoryRow(number);
            rowCategory[row++] = number;
        }
        // Returns to the row from which the last list was opened; the check covers a remembered
        // row that the page does not have.
        if (FormComponent* focused = childAt(lastCategoryRow))
            focused->focus();
    } else {
        // The back row takes row 0, so sources begin at row 1. chooseRow and refreshLiveValues
        // both count on this offset.
        addBackRow();
        const Builder build = SourceCategories[category - 1].build;
        (this->*build)();
        focusNext();
    }
    // Making both equal leaves no distance to scroll, so the new page appears at its final
    // position at once.
    scrollPos = scrollTarget;
}

// Takes the category number, counted from 1, not the row. The handler on the label is shared with
// the back row; onRowChosen tells the two apart by the current category.
void InputSelectDialog::addCategoryRow(int32_t number)
{
    const SourceCategory& entry = SourceCategories[number - 1];
    auto* row = new Row;
    row->addChild(iconButton(entry.icon()), IconColumnWidth);
    String title(appLocale().text(entry.title));
    title.append(">>");
    auto* label = new TextLabel(title, false, 10, fontForRole(1));
    label->notifyHandler = [this] { onRowChosen(); };
    row->addChild(label, -1);
    addChild(row);
}

void InputSelectDialog::addBackRow()
{
    String back("<<  ");
    back.append(appLocale().text(TextId::Back));
    auto* label = new TextLabel(back, false, 10, fontForRole(1));
    label->notifyHandler = [this] { onRowChosen(); };
    addChild(label);
}

// Switches between the two levels: from a list back to the category page, or from the category
// page into the list of the focused row. It does nothing when no row has the focus.
void InputSelectDialog::onRowChosen()
{
    const int row = focusIndex;
    if (row < 0)
        return;
    if (category != CategoryPage) {
        category = CategoryPage;
    } else {
        // Remembered so that coming back puts the focus on the same category again.
        lastCategoryRow = static_cast<int16_t>(row);
        category = rowCategory[row];
    }
    // The rebuild is only requested here, since this runs inside the handler of a label that
    // rebuildContent would remove with clear().
    rebuildRequested = 1;
}

// Turns a row of the open list into a kind and an id and stores them in the item. The row must be
// 1 or more, as row 0 is the back row, and a list must be open, since the category page has no
// table entry. Row 3 of the sequencers, for example, gives n = 2 and so KindSequencerFirst + 2
// with id 0.
void InputSelectDialog::chooseRow(int row)
{
    const SourceCategory& entry = SourceCategories[category - 1];
    const int n = row - 1;
    int kind = entry.firstKind;
    int16_t id = 0;
    if (entry.idFromRows) {
        // A row beyond the recorded ids keeps id 0 instead of reading past the array.
        if (n < rowIds.count())
            id = rowIds[static_cast<uint16_t>(n)];
    } else if (category == Channels) {
        // Channels share one kind and differ by the id, the channel counted from 0: the row
        // labelled O5 stores 4.
        id = static_cast<int16_t>(n);
    } else if (category == LogicalSwitches && n >= model->logicSwitches.count()) {
        // The row after the last logical switch is the MAX row. With three switches it is row 4,
        // so n = 3 equals the count and the always-on kind is used.
        kind = SwitchItem::KindAlwaysOn;
    } else {
        kind += n;
    }
    item.assignSource(static_cast<int8_t>(kind), 0, id);
}

// --- The twelve lists ---

void InputSelectDialog::buildLogicalSwitchList()
{
    for (const LogicSwitch& logic : model->logicSwitches) {
        SourceRow row;
        row.shortLabel = shortText(logic.shortLabel);
        row.name = logic.label;
        row.namePadding = 0;
        row.last = valueBox(fontForRole(1));
        addChild(row.build());
    }
    // The MAX row ends in a picture instead of a value box. It must stay last, because chooseRow
    // recognises it by its position behind the switches.
    auto* row = new Row;
    String max(appLocale().text(TextId::Log));
    max.append(" MAX");
    auto* label = new Lbel(max.c_str(), 0, 10, fontForRole(1));
    label->flags |= FlagStretch;
    row->addChild(label, -1);
    row->addChild(iconButton(builtinIcon(BuiltinIcon::Ok)), -1);
    addChild(row);
}

void InputSelectDialog::buildAccelerometerList()
{
    // The order is also the meaning of a choice: row n + 1 selects the first accelerometer kind
    // plus n and shows control n of imuControlValue. Reordering the names alone would mislabel the
    // sources.
    static constexpr const char* ShortNames[AccelerometerRows] = {"GX",  "GY",  "GZ",  "G/L",
                                                                  "G/R", "GXL", "GXR", "GHi"};
    for (int n = 0; n < AccelerometerRows; ++n) {
        SourceRow row;
        row.shortLabel = ShortNames[n];
        row.shortFont = fontForRole(0);
        if (n < 3) {
            row.name = appLocale().text(TextId::Axis);
            row.name.append(": ");
            // Skips the leading G, so "GX" becomes the axis name "X".
            row.name.append(ShortNames[n] + 1);
        } else if (n < 5) {
            row.name = appLocale().text(TextId::ShakeLR);
        } else if (n < 7) {
            row.name = appLocale().text(TextId::Axis);
            row.name.append(n == 5 ? " X \xC2\xAB\xC2\xAB" : " X \xC2\xBB\xC2\xBB");
        } else {
            row.name = "X+Y+Z";
        }
        row.last = barBox(-100, 100);
        addChild(row.build());
    }
}

void InputSelectDialog::buildSequencerList()
{
    // Sequencers get a row whether or not they are labelled, which keeps the row number tied to
    // the sequencer number.
    for (int n = 0; n < Sequencer::Count; ++n) {
        SourceRow row;
        row.shortLabel = numbered("Q", n + 1);
        row.name = model->sequencers[n].label;
        row.last = valueBox(fontForRole(1));
        addChild(row.build());
    }
}

void InputSelectDialog::buildPpmInputList()
{
    for (int n = 0; n < PpmInputCount; ++n) {
        SourceRow row;
        row.shortLabel = numbered("CH", n + 1);
        // The name is the same in these rows; the short labels CH1 to CH8 tell them apart.
        row.name = appLocale().text(TextId::PpmInput);
        row.last = valueBox(fontForRole(1));
        addChild(row.build());
    }
}

void InputSelectDialog::buildDigitalTrimList()
{
    // Indexed by the trim number, so the order here decides which picture stands beside Tr1 to
    // Tr4.
    static constexpr InputSourceIcon Pictures[TrimPictures] = {
        InputSourceIcon::TrimRightH, InputSourceIcon::TrimRightV, InputSourceIcon::TrimLeftH,
        InputSourceIcon::TrimLeftV};
    for (int n = 0; n < TrimCount; ++n) {
        SourceRow row;
        row.shortLabel = numbered("Tr", n + 1);
        if (n < TrimPictures) {
            row.beforeName = iconButton(inputSourceIcon(Pictures[n]));
            row.beforeName->width = IconColumnWidth;
        } else {
            auto* spacer = new Spacer(IconColumnWidth, -1);
            // Without the stretch flag the spacer keeps the width of the picture column, so the
            // names of Tr5 and Tr6 line up with those above.
            spacer->flags &= static_cast<uint8_t>(~FlagStretch);
            row.beforeName = spacer;
        }
        row.name = appLocale().text(TextId::Trim);
        row.last = valueBox(fontForRole(1));
        addChild(row.build());
    }
}

void InputSelectDialog::buildTelemetryControlList()
{
    // Disabled controls are listed too, since skipping one would shift the kinds of the rows after
    // it; refreshLiveValues merely hides their value.
    for (const TelemetryControl& control : model->telemetryControls) {
        SourceRow row;
        row.shortLabel = shortText(control.shortLabel);
        row.shortPadding = 5;
        row.name = control.label;
        row.namePadding = 0;
        row.last = valueBox(fontForRole(1));
        addChild(row.build());
    }
}

void InputSelectDialog::buildVoiceCommandList()
{
    // Counts from 1, so command number and row number are equal: V01 is row 1 and V15 is row 15.
    for (int r = 1; r <= VoiceCommandRows; ++r) {
        SourceRow row;
        row.shortLabel = numbered("V", r, 2);
        row.name = appConfig().voiceCommands.name(r);
        row.namePadding = 0;
        row.last = valueBox(fontForRole(1));
        addChild(row.build());
    }
}

void InputSelectDialog::buildUserAppList()
{
    for (int i = 0; i < LuaControl::Count; ++i) {
        const LuaControl& control = model->luaControls[i];
        SourceRow row;
        // A slot without a registered control shows an ellipsis but keeps its row, because
        // chooseRow derives the kind from the row number.
        row.shortLabel = model->runtime.luaControls[i].registered
                             ? shortText(control.shortLabel)
                             : appLocale().text(TextId::Ellipsis);
        row.shortPadding = 5;
        row.name = control.label;
        row.namePadding = 0;
        row.last = valueBox(fontForRole(1));
        addChild(row.build());
    }
}

// Lists the model's functions, recording an id for each added row. chooseRow stores that id, and
// refreshLiveValues uses it to look the function up again.
void InputSelectDialog::buildFunctionList()
{
    for (const ModelFunction& function : model->functions) {
        SourceRow row;
        row.shortLabel = functionShortName(function.id);
        row.name = function.label;
        row.last = valueBox(fontForRole(1));
        addChild(row.build());
        rowIds.append(function.id);
    }
    // Butterfly is offered for aircraft with a wing type other than 0. It does not come from the
    // function list, so it gets the reserved brake id, which refreshLiveValues treats separately.
    if (model->modelType == Model::TypeAircraft && model->wingType != 0) {
        SourceRow row;
        row.shortLabel = "But";
        row.name = appLocale().text(TextId::Butterfly);
        row.last = valueBox(fontForRole(1));
        addChild(row.build());
        rowIds.append(SwitchItem::BrakeFunctionId);
    }
}

void InputSelectDialog::buildChannelList()
{
    int low = 0;
    int high = 0;
    appConfig().outputLimits(&low, &high);
    const int limit =
        (model->channelOptions & Model::Channel24) ? Model::DefaultServoCount : ChannelsWithout24;
    for (int n = 0; n < limit; ++n) {
        ModelServo* servo = model->servo(n);
        // Stops at the first missing servo instead of skipping it: chooseRow takes the channel
        // from the row number, so the rows must have no gaps.
        if (!servo)
            break;
        SourceRow row;
        row.shortLabel = numbered("O", n + 1);
        // Writes the label straight into row.name.
        model->outputFunctionLabel(servo->servoCode, n, row.name);
        row.stretchName = true;
        Intbox* box = barBox(low, high);
        box->width = ChannelBoxWidth;
        row.last = box;
        addChild(row.build());
    }
}

void InputSelectDialog::buildFlightModeList()
{
    const int count = model->flightModeCount;
    for (int k = 1; k <= count; ++k) {
        // Puts mode 0 at the end: with a count of 4, k runs 1, 2, 3, 4 and the index 1, 2, 3, 0.
        // With a count of 0 the list stays empty.
        const int index = k < count ? k : 0;
        FlightMode* mode = model->flightModeAt(index);
        // Skipping is possible here because the choice goes by the id in rowIds, not by the row
        // number.
        if (!mode)
            continue;
        SourceRow row;
        row.shortLabel = numbered("FM", index);
        row.name = mode->label;
        if (index != 0) {
            // The box is given the address of the mode's own switch and is disabled, so it shows
            // the switch without letting it be changed here. Mode 0 gets no such box.
            auto* control = new Inputbox(&mode->modeSwitch, fontForRole(0));
            control->setDisabled(true);
            row.last = control;
        }
        addChild(row.build());
        rowIds.append(mode->id);
    }
}

void InputSelectDialog::buildTimerList()
{
    // Stays in scope until the function returns, so it spans the whole walk over the timers.
    const ModelEdit read(*model);
    for (int n = 0; n < Timer::MaxTimers; ++n) {
        const Timer* timer = model->timer(n);
        if (!timer)
            break;
        SourceRow row;
        row.shortLabel = numbered("T", n + 1, 2);
        row.name = timer->label;
        row.last = valueBox(fontForRole(1));
        addChild(row.build());
        // Appended right after the row, so rowIds[n] belongs to row n + 1.
        rowIds.append(timer->id);
    }
}

// --- Live values ---

void InputSelectDialog::setLiveValue(int row, int32_t percent, bool shown)
{
    // A row that does not exist, or a child that is not a Row, such as the back label, yields null
    // and is ignored.
    auto* line = dynamic_cast<Row*>(childAt(row));
    if (!line || line->count < 1)
        return;
    // The count was checked above, so the index cannot be -1. Rows ending in another widget fail
    // the cast and stay as they are.
    auto* box = dynamic_cast<Intbox*>(line->children[line->count - 1]);
    if (!box)
        return;
    box->setValue(percent, true);
    box->setVisible(shown);
}

// Writes the current values into the open list without rebuilding it. The order of values in a
// case must match the order in which its builder added the rows, starting at row 1 behind the back
// row.
void InputSelectDialog::refreshLiveValues()
{
    // Passed on for the accelerometer alone; the other lists show the same value with or without
    // the flag.
    const bool raw = item.hasFlag(SwitchItem::FlagProportional);
    int row = 1;
    switch (category) {
    case LogicalSwitches:
        // Stops before the MAX row, which has no value to show.
        for (uint16_t i = 0; i < model->logicSwitches.count(); ++i)
            setLiveValue(row++, model->runtime.logicSwitches[i].output / PercentScale,
                         model->logicSwitches[i].isEnabled());
        break;
    case Accelerometer:
        for (int n = 0; n < AccelerometerRows; ++n)
            setLiveValue(row++, imuControlValue(model->accelerometer.mix, n, raw) / PercentScale);
        break;
    case Sequencers:
        for (const SequencerRuntime& sequencer : model->runtime.sequencers)
            setLiveValue(row++, sequencer.output / PercentScale);
        break;
    case PpmInputs:
        for (int n = 0; n < PpmInputCount; ++n)
            setLiveValue(row++, ppmInputValue(n) / PercentScale);
        break;
    case DigitalTrims:
        for (int n = 0; n < TrimCount; ++n)
            setLiveValue(row++, model->trimValue(n));
        break;
    case TelemetryControls:
        // The value box of a disabled control is hidden, though its row can still be chosen.
        for (uint16_t i = 0; i < model->telemetryControls.count(); ++i)
            setLiveValue(row++, Model::valueToPercent(model->runtime.telemetryControls[i].output),
                         (model->telemetryControls[i].flags & TelemetryControl::FlagEnabled) != 0);
        break;
    case VoiceCommands: {
        const int32_t recognised = appConfig().voiceCommands.recognisedCommand;
        // Shows 100 for the command recognised last and 0 for the others. A box is visible if bit
        // r of the active mask is set: command 3 tests bit 3, and bit 0 is not used.
        for (int r = 1; r <= VoiceCommandRows; ++r)
            setLiveValue(r, recognised == r ? 100 : 0, (model->voiceRec.active >> r) & 1);
        break;
    }
    case UserApps:
        for (const LuaControlRuntime& control : model->runtime.luaControls)
            setLiveValue(row++,
                         Model::valueToPercent(static_cast<int32_t>(std::lround(
                             static_cast<double>(control.value) * SwitchItem::ValueMax))),
                         control.registered);
        break;
    case Functions: {
        const ModelEdit read(*model);
        for (uint16_t n = 0; n < rowIds.count(); ++n) {
            const int16_t id = rowIds[n];
            const ModelFunction* function = model->findFunction(id);
            // An id whose function no longer exists shows 0; the row stays until the list is
            // rebuilt.
            int32_t v = function ? model->functionRuntime(*function).output : 0;
            if (id == SwitchItem::BrakeFunctionId)
                v = model->runtime.brakeValue;
            setLiveValue(row++, roundedPercent(v));
        }
        break;
    }
    case Channels: {
        const ModelEdit read(*model);
        // Runs over the rows that were built instead of working out the channel limit again, so it
        // still fits if the option changes while the list is open.
        for (; row < childCount(); ++row) {
            const ModelServo* servo = model->servo(row - 1);
            setLiveValue(row, roundedPercent(servo ? model->runtime.servo(*servo).output : 0));
        }
        break;
    }
    case Timers: {
        const ModelEdit read(*model);
        for (uint16_t n = 0; n < rowIds.count(); ++n) {
            // Looks the timer up by id, so a timer that has gone shows 0.
            const Timer* timer = model->timerById(rowIds[n]);
            setLiveValue(row++, roundedPercent(timer ? positionToOutput(*timer) : 0));
        }
        break;
    }
    // The category page and the flight modes have no value boxes to refresh.
    default:
        break;
    }
}
