/*
 * Edits one physical control at a time, with rows that come and go with its type. The constructor
 * lists the present controls, names_ for the selector and indices_ for the way back to a control
 * index, then builds the rows and calls refresh to fill them from the table entry. Changes return
 * through storeType, which writes the type and refreshes, or through storeOptions, which writes to
 * the control itself. While the code itself fills the type and option boxes, filling_ keeps their
 * handlers from storing. Control indices and table entries differ for 2 and 3, so keep the two
 * kinds of number apart.
 */
#include "mainmenu/advprops/SwitchesForm.h"

#include "gui/widgets/BranchMark.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/IconPaint.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Paintbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

// Values end at the right edge of their rows, like the numbers.
constexpr bool ValuesRightAligned = true;

constexpr uint8_t HelpPage = 72;
constexpr int16_t LabelWidth = 230;
constexpr int16_t StatusIconWidth = 24;
// Thresholds are stored in steps of 40 per percent, so 75 % is 3000 and 100 % is 4000.
constexpr int PercentToValue = 40;
constexpr int LastEntry = PhysicalControlTable::Count - 1;
constexpr int EntryControlK = 18;
constexpr int EntryControlL = 19;
constexpr int FirstTypeEntry = 20; // entries from here show no live type row
constexpr int16_t IdP7 = 7;
constexpr int16_t IdP8 = 8;

// Selector choices: text and the type code each stores.
struct TypeChoice
{
    TextId text;
    int32_t code;
};
// The order here is that of the selector, not of the codes. ChoiceOfCode holds positions in this
// list, so moving or inserting a line means changing that table too.
constexpr TypeChoice TypeChoices[] = {
    {TextId::Auto, PhysicalControl::TypeDefault},
    {TextId::None, PhysicalControl::TypeNone},
    {TextId::StdSwitch, PhysicalControl::TypeTwoPosition},
    {TextId::Num3PosSwitch, PhysicalControl::TypeThreePosition},
    {TextId::Button, PhysicalControl::TypePushButton},
    {TextId::Proportional, PhysicalControl::TypeLever},
};
// Selector index shown for the stored codes 0..9.
constexpr int ChoiceOfCode[] = {1, 1, 5, 2, 3, 4, 1, 1, 0, 0};

// What the live type shows: its name and which option rows apply.
struct LiveTypeRows
{
    TextId text;
    bool thresholds;
    bool memory;
    bool preflight;
};
// Indexed directly by the live type code, so the lines must stay in code order. Codes from 8 up
// have no line here, and showRowsForType turns them away.
constexpr LiveTypeRows LiveTypes[] = {
    {TextId::Ellipsis, false, false, false},     // none
    {TextId::Num2AxisStick, true, false, true},  // two-axis stick
    {TextId::Proportional, true, false, true},   // proportional
    {TextId::StdSwitch, false, false, true},     // standard switch
    {TextId::Num3PosSwitch, false, false, true}, // three-position switch
    {TextId::Button, false, true, true},         // button
    {TextId::Rotary, false, false, false},       // rotary
    {TextId::Proportional, true, false, true},   // proportional, second kind
};
constexpr int LiveTypeCount = sizeof LiveTypes / sizeof LiveTypes[0];

// The position in this list is itself the stored value of the required position, so the order must
// not change.
constexpr TextId PositionTexts[] = {TextId::None, TextId::BottomOff, TextId::TopOn, TextId::Center};

Lbel* label(TextId caption)
{
    return new Lbel(appLocale().text(caption).c_str(), 0, 5, fontForRole(0));
}

Intbox* percentBox(String* unit, int32_t initial)
{
    auto* box = new Intbox(-100, 100, initial, 1, 4, unit, fontForRole(0));
    box->flags |= FormComponent::FlagStretch;
    return box;
}

} // namespace

SwitchesForm::SwitchesForm(int controlIndex)
{
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::SticksSwitchesSetup));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Left));
    softKeys[2].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Right));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    percent_ = appLocale().text(TextId::Percent);
    for (int i = 0; i < 6; ++i) {
        typeItems_[i] = &appLocale().text(TypeChoices[i].text);
    }
    for (int i = 0; i < 4; ++i) {
        positionItems_[i] = &appLocale().text(PositionTexts[i]);
    }

    PhysicalControlTable& table = appConfig().controls;
    int selected = 0;
    // Goes through the control indices in order and looks each one up at its table entry. Absent
    // controls are left out, so list position and control index drift apart: if only control 4 is
    // missing, control 5 stands at position 4, and indices_[4] holds 5.
    for (int n = 0; n < PhysicalControlTable::Count; ++n) {
        PhysicalControl& control = table.controls[entryOfIndex(n)];
        if (!control.isPresent()) {
            continue;
        }
        if (n == controlIndex) {
            selected = listCount_;
        }
        names_[listCount_] = control.name;
        indices_[listCount_] = static_cast<int8_t>(n);
        ++listCount_;
    }
    // The selectors are made from names_, listCount_ and the item arrays, so all of these must be
    // filled by now. With an empty list nothing is selected, and refresh returns without touching
    // a widget.
    buildRows();
    if (listCount_ > 0) {
        controlBox->select(selected);
    }
    refresh();
    focusChild(true, 0);
}

int SwitchesForm::entryOfIndex(int controlIndex)
{
    // 5 - 2 gives 3 and 5 - 3 gives 2, so the mapping is its own inverse and one function serves
    // both directions.
    if (controlIndex == 2 || controlIndex == 3) {
        return 5 - controlIndex;
    }
    return controlIndex;
}

// Several codes share a choice: 6 and 7 both show as None. typeCodeOf therefore does not give back
// every code that was put in here. A code outside the table shows as choice 0, Auto.
int SwitchesForm::typeChoiceOf(int32_t code)
{
    const int count = sizeof ChoiceOfCode / sizeof ChoiceOfCode[0];
    return code >= 0 && code < count ? ChoiceOfCode[code] : 0;
}

int32_t SwitchesForm::typeCodeOf(int choice)
{
    return choice >= 0 && choice < 6 ? TypeChoices[choice].code : PhysicalControl::TypeDefault;
}

int SwitchesForm::currentIndex() const
{
    // The test of controlBox covers calls made before buildRows has created it.
    if (listCount_ == 0 || !controlBox || controlBox->selected < 0) {
        return NoControl;
    }
    return indices_[controlBox->selected];
}

PhysicalControl* SwitchesForm::currentControl()
{
    const int n = currentIndex();
    return n == NoControl ? nullptr : appConfig().controls.at(entryOfIndex(n));
}

void SwitchesForm::buildRows()
{
    Row* row = new Row();
    row->addChild(label(TextId::ControlNo), LabelWidth);
    controlBox = new Selectbox(names_, listCount_, fontForRole(0), ValuesRightAligned);
    controlBox->opensList = 1;
    controlBox->flags |= FlagStretch;
    controlBox->notifyHandler = [this] {
        if (!filling_) {
            refresh();
        }
    };
    row->addChild(controlBox, -1);
    addChild(row);

    liveTypeRow = new Row();
    liveTypeRow->addChild(label(TextId::TypeOfControl), LabelWidth);
    liveTypeLabel = new Lbel("", 0, 5, fontForRole(0));
    liveTypeLabel->alignment = Lbel::AlignRight;
    liveTypeRow->addChild(liveTypeLabel, -1);
    addChild(liveTypeRow);

    // The row holds both a caption and a branch mark. showTypeRows shows the mark only while the
    // live type row, which has the same caption, stands above it.
    typeRow = new Row();
    typeLabel = label(TextId::TypeOfControl);
    typeRow->addChild(typeLabel, LabelWidth);
    branchIcon = newBranchMark();
    typeRow->addChild(branchIcon, BranchMarkWidth);
    typeRow->addChild(new Spacer(-1, 0), -1);
    typeBox = new ValueSelectbox(typeItems_, 6, fontForRole(0), ValuesRightAligned);
    typeBox->notifyHandler = [this] {
        if (!filling_) {
            storeType();
        }
    };
    typeRow->addChild(typeBox, -1);
    addChild(typeRow);

    addChild(new Spacer(-1, 10));

    auto optionRow = [this](TextId caption, FormComponent* widget) {
        Row* r = new Row();
        r->addChild(label(caption), LabelWidth);
        // The handler passes its own widget along, because storeOptions must know which of the two
        // thresholds was moved.
        widget->notifyHandler = [this, widget] {
            if (!filling_) {
                storeOptions(widget);
            }
        };
        r->addChild(widget, -1);
        addChild(r);
        return r;
    };
    onBox = percentBox(&percent_, 75);
    onRow = optionRow(TextId::SwitchOn, onBox);
    offBox = percentBox(&percent_, -75);
    offRow = optionRow(TextId::SwitchOff, offBox);
    memoryBox = new Selectbox(appLocale().yesNoOptions(), 2, fontForRole(0), ValuesRightAligned);
    memoryBox->flags |= FlagStretch;
    memoryRow = optionRow(TextId::ButtonMemory, memoryBox);
    positionBox = new Selectbox(positionItems_, 4, fontForRole(0), ValuesRightAligned);
    positionBox->flags |= FlagStretch;
    positionRow = optionRow(TextId::RequiredPreFlPos, positionBox);

    row = new Row();
    row->addChild(label(TextId::Status), LabelWidth);
    statusBox = new Intbox(PhysicalControl::ValueMin, PhysicalControl::ValueMax, 0, 1, 5, nullptr,
                           fontForRole(0));
    statusBox->intFlags |= Intbox::NoMark;
    statusBox->setDisabled(true);
    statusBox->flags |= FlagStretch;
    row->addChild(statusBox, -1);
    auto* icon = new Paintbox(StatusIconWidth, paintBy(this, &SwitchesForm::paintStatusIcon));
    row->addChild(icon, StatusIconWidth);
    addChild(row);
}

// The range test has to come before the table is indexed. A type outside the table leaves the
// label and the rows as they are.
void SwitchesForm::showRowsForType(int32_t liveType)
{
    if (liveType < 0 || liveType >= LiveTypeCount) {
        return;
    }
    const LiveTypeRows& rows = LiveTypes[liveType];
    liveTypeLabel->text.assign(appLocale().text(rows.text));
    onRow->setVisible(rows.thresholds);
    offRow->setVisible(rows.thresholds);
    memoryRow->setVisible(rows.memory);
    positionRow->setVisible(rows.preflight);
}

// Takes a table entry, not a control index. Each case reads the type from where storeType put it:
// the model for entries 18 and 19, proportionalTypes for the two ids, and switchTypes, counted
// from the end of the proportional controls, for the rest. Entries 18 and 19 are tested first so
// that they don't fall into the later cases. Any other proportional control has no type to choose,
// so its type row is hidden.
void SwitchesForm::showTypeRows(int entry)
{
    Config& config = appConfig();
    const PhysicalControl& control = config.controls.controls[entry];
    if (entry == EntryControlK || entry == EntryControlL) {
        const Model& model = config.model;
        {
            const ModelEdit read(config.model);
            typeBox->select(
                typeChoiceOf(entry == EntryControlK ? model.controlKType : model.controlLType));
        }
        liveTypeRow->setVisible(false);
        typeRow->setVisible(true);
        typeLabel->setVisible(true);
        branchIcon->setVisible(false);
    } else if (control.id == IdP7 || control.id == IdP8) {
        typeBox->select(typeChoiceOf(config.proportionalTypes[entry]));
        liveTypeRow->setVisible(true);
        typeRow->setVisible(true);
        typeLabel->setVisible(false);
        branchIcon->setVisible(true);
    } else if (entry >= PhysicalControlTable::ProportionalCount) {
        typeBox->select(
            typeChoiceOf(config.switchTypes[entry - PhysicalControlTable::ProportionalCount]));
        liveTypeRow->setVisible(entry < FirstTypeEntry);
        typeRow->setVisible(true);
        typeLabel->setVisible(false);
        branchIcon->setVisible(entry < FirstTypeEntry);
    } else {
        liveTypeRow->setVisible(true);
        typeRow->setVisible(false);
    }
}

void SwitchesForm::refresh()
{
    PhysicalControl* control = currentControl();
    if (!control) {
        return;
    }
    const int entry = entryOfIndex(currentIndex());
    filling_ = true;
    showRowsForType(control->type);
    showTypeRows(entry);
    // Adding 4000 before the division keeps the dividend from going negative for thresholds down
    // to -4000, so rounding goes downwards on both sides of zero. 3000 gives 7000 / 40 - 100 = 75,
    // and -3010 gives 990 / 40 - 100 = -76, where a plain division would give -75.
    onBox->setValue((control->upper + 4000) / PercentToValue - 100, true);
    offBox->setValue((control->lower + 4000) / PercentToValue - 100, true);
    memoryBox->select(control->isLatching() ? 1 : 0);
    positionBox->select(control->requiredPosition());
    softKeys[1].kind = entry == 0 ? SoftKey::IconDisabled : SoftKey::IconKey;
    softKeys[2].kind = entry == LastEntry ? SoftKey::IconDisabled : SoftKey::IconKey;
    filling_ = false;
    // Shows the live value and switch state of the new control at once, without waiting for the
    // next update period.
    update(0);
}

// Writes the chosen code to the live table with setType and to the configuration with the setter
// for that group of controls; 18 and 19 also have a field in the model. The final refresh reads
// the entry again, since another type can call for other rows.
void SwitchesForm::storeType()
{
    const int n = currentIndex();
    if (n == NoControl) {
        return;
    }
    Config& config = appConfig();
    PhysicalControlTable& table = config.controls;
    const int32_t code = typeCodeOf(typeBox->selected);
    filling_ = true;
    {
        ModelEdit edit(config.model);
        edit.markChanged();
        // Only these two indices need the swap. In the branches below, control index and table
        // entry are the same number.
        if (n == 2 || n == 3) {
            table.setType(entryOfIndex(n), code);
            config.setControlP(code, entryOfIndex(n));
        } else if (n == EntryControlK || n == EntryControlL) {
            const bool second = n == EntryControlL;
            table.setType(n, code);
            (second ? config.model.controlLType : config.model.controlKType) = code;
            config.setControlKL(code, second);
        } else if (n < PhysicalControlTable::ProportionalCount) {
            table.setType(n, code);
            config.setControlP(code, n);
        } else {
            table.setType(n, code);
            // This setter counts from the first control after the proportional ones, the same
            // offset with which showTypeRows reads switchTypes.
            config.setControlType(code, n - PhysicalControlTable::ProportionalCount);
        }
    }
    filling_ = false;
    refresh();
}

void SwitchesForm::storeOptions(FormComponent* source)
{
    PhysicalControl* control = currentControl();
    if (!control) {
        return;
    }
    filling_ = true;
    // Switch-on must not lie below switch-off. The box the user moved wins and pulls the other
    // along: with on at 75 and off at -75, lowering on to -80 sets off to -80 as well. filling_
    // keeps that second change from calling back into this method.
    if (source == onBox && offBox->value > onBox->value) {
        offBox->setValue(onBox->value, true);
    } else if (source == offBox && onBox->value < offBox->value) {
        onBox->setValue(offBox->value, true);
    }
    filling_ = false;

    const uint8_t position = static_cast<uint8_t>(positionBox->selected & 0x07);
    // The live type decides what is stored, not the choice in typeBox. Only a push button passes
    // on the memory choice; the other types handled here pass false, whatever the hidden box
    // holds. Types without a case store nothing.
    switch (control->type) {
    case PhysicalControl::TypePushButton:
        control->setOptions(position, memoryBox->selected == 1);
        break;
    case PhysicalControl::TypeTwoPosition:
        control->setOptions(position, false);
        break;
    case PhysicalControl::TypeStick:
    case PhysicalControl::TypeLever:
    case PhysicalControl::TypeThreePosition:
    case PhysicalControl::TypeKnob:
        // Reverses the scaling in refresh: 75 becomes 3000 and -100 becomes -4000, well within
        // int16_t. Three-position switches come here too although their threshold rows are hidden,
        // so their boxes still hold what refresh put there.
        control->setSwitchThresholds(static_cast<int16_t>(onBox->value * PercentToValue),
                                     static_cast<int16_t>(offBox->value * PercentToValue));
        control->setOptions(position, false);
        break;
    default:
        break;
    }
}

void SwitchesForm::stepControl(int step)
{
    const int next = controlBox->selected + step;
    // This test is what stops the stepping at the ends of the list. The arrow icons go by the
    // first and last table entry, and those controls need not be present.
    if (next >= 0 && next < listCount_) {
        controlBox->select(next);
    }
    refresh();
}

// Paints the state that update stored last instead of asking the control again, so icon and number
// in the status row come from the same reading.
void SwitchesForm::paintStatusIcon(Canvas& canvas) const
{
    const int16_t state = shownSwitchState;
    const BuiltinIcon icon = state > 0   ? BuiltinIcon::Ok
                             : state < 0 ? BuiltinIcon::Cross
                                         : BuiltinIcon::Rec;
    const ImageData& image = builtinIcon(icon);
    drawColor = themeColor(ColourTitleText);
    drawIcon(canvas, image, 0, (canvas.height() - image.height()) / 2);
}

// Reports true whenever there is a control, even if its value has not moved since the last call.
bool SwitchesForm::update(int)
{
    PhysicalControl* control = currentControl();
    if (!control) {
        return false;
    }
    statusBox->setValue(control->value, true);
    shownSwitchState = control->switchValue(false);
    return true;
}

bool SwitchesForm::handleEvent(int event, int repeat)
{
    // The base form has first claim on every event, so the keys below act only on what it leaves.
    // Closing has nothing left to save, as changes were written when they were made.
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    switch (event) {
    case KEY_2:
        stepControl(-1);
        return true;
    case KEY_3:
        stepControl(1);
        return true;
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    default:
        return false;
    }
}
