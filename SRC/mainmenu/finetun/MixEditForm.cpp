/*
 * Edits one free mix for the active flight mode. The constructor reads from the model which rows
 * the mix needs, builds them top to bottom and ends with refresh(), which loads the stored values
 * into the widgets. A changed box goes through onValueChanged(), which writes the boxes and the
 * switch back; an option press goes through onOptionPressed(), which changes the stored bits and
 * then sets the icons from them. For a global mix both reach every flight mode. refreshing_ keeps
 * loading from being taken for editing, and update() reloads the form when the active flight mode
 * changes.
 */
#include "mainmenu/finetun/MixEditForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/ScreenManager.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/CurveSmallbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningIcons.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/FreeMixParts.h"
#include "model/record/MixFields.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "platform/Locale.h"

#include <algorithm>

namespace {

// Limits and default come from the MixFields table by field name, at compile time, so the boxes
// follow a change of the table.
constexpr FieldRange DelayRange = fieldRange(MixFields, "DelayP");
constexpr FieldRange OutputRange = fieldRange(MixFields, "S-Output");
constexpr int32_t OutputDefault = fieldDefault(MixFields, "S-Output");
constexpr int DelayDigits = 4;
constexpr uint8_t LabelPadding = 10;
constexpr int OutputDigits = 3;
constexpr int16_t CurveGap = 86;
constexpr int16_t CurveColumn = 80;
constexpr int16_t CaptionColumn = 101;
constexpr int16_t DelayHeaderColumn = 144;
constexpr int16_t DelayColumn = 72;
constexpr int16_t RuleGap = 2;
constexpr int32_t FullLevel = 4000;
constexpr int32_t RoundingRemainder = 2000;
constexpr int EffectiveWidth = 4;
constexpr uint32_t RuleColour = 0xFF000000;
constexpr int LinkModes = 3;
// Position of each link mode inside FunctionMix::options: mode 2 is stored as 2 << 1 = 4 for the
// master and 2 << 3 = 16 for the slave.
constexpr int MasterLinkShift = 1;
constexpr int SlaveLinkShift = 3;
// Output columns: 128, 100 or 81 pixels for 2, 3 or 4 outputs.
constexpr int32_t OutputColumnScale = 4500;

// Delay boxes in row order, and the field each stores.
uint8_t FunctionMix::*const DelayFields[4] = {&FunctionMix::delayNeg, &FunctionMix::delayPos,
                                              &FunctionMix::switchDelayNeg,
                                              &FunctionMix::switchDelayPos};

int16_t outputColumn(int outputs)
{
    // Integer division cuts the fraction: 4500 / 35 gives 128 for two outputs, 4500 / 55 gives 81
    // for four.
    return static_cast<int16_t>(OutputColumnScale / (10 * outputs + 15));
}

Lbel* label(TextId text, int role)
{
    return new Lbel(appLocale().text(text).c_str(), 0, LabelPadding, fontForRole(role));
}

Spacer* stretchSpacer()
{
    return new Spacer(-1, -1);
}

Spacer* fixedSpacer(int16_t w, int16_t h)
{
    Spacer* spacer = new Spacer(w, h);
    // Clearing the flags removes FlagStretch and FlagEnabled too, so the spacer holds its place
    // without growing or taking the focus.
    spacer->flags = 0;
    return spacer;
}

Buttonbox* indicator(const ImageData& icon)
{
    auto* button = new Buttonbox(nullptr, &icon, fontForRole(0));
    button->flags &= ~FormComponent::FlagEnabled;
    return button;
}

Intbox* newDelayBox()
{
    auto* box =
        new Intbox(DelayRange.low, DelayRange.high, 0, 1, DelayDigits, nullptr, fontForRole(0));
    // The field counts tenths of a second: a stored 15 reads 1.5.
    box->setDecimals(1);
    box->setUnitText(secondsUnit());
    return box;
}

int linkMode(uint8_t options, int shift, uint8_t mask)
{
    return (options & mask) >> shift;
}

void setBit(uint8_t& flags, uint8_t bit, bool on)
{
    flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
}

} // namespace

MixEditForm::MixEditForm(Model& model, int mixIndex) : model_(model), mixIndex_(mixIndex)
{
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    softKeys[3].setIcon(SoftKey::IconKey, &mixerCurveIcon());
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::FreeMixes));
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);

    bool throttleMaster = false;
    bool directionRow = false;
    {
        const ModelEdit read(model_);
        screenIndex = static_cast<int16_t>(model_.runtime.activeFlightMode);
        const FreeMix* mix = model_.freeMix(mixIndex_);
        // A mix that does not exist counts as having no master and no slave, so the form still
        // builds.
        const int16_t masterId = mix ? mix->masterId : FunctionId::None;
        const int16_t slaveId = mix ? mix->slaveId : FunctionId::None;
        // A slave with a single output has no share rows.
        const int outputs = std::clamp(model_.functionOutputCount(slaveId), 0, MaxOutputs);
        // With 0 here the output loops in refresh() and onValueChanged() do nothing and leave the
        // box arrays alone, which only buildOutputRows() fills.
        outputs_ = outputs > 1 ? outputs : 0;
        throttleMaster = masterId == FunctionId::Throttle && model_.hasFunction(masterId);
        const bool throttleSlave = slaveId == FunctionId::Throttle && model_.hasFunction(slaveId);
        // An aircraft always has the direction row; a general model needs more than one motor and
        // the throttle as slave.
        directionRow =
            model_.modelType == Model::TypeAircraft ||
            (model_.modelType == Model::TypeGeneral && model_.motorCount > 1 && throttleSlave);
    }
    buildHeading();
    buildValueRows();
    if (outputs_ > 0)
        buildOutputRows();
    buildOptionRows(throttleMaster, directionRow);
    refresh();
}

void MixEditForm::buildHeading()
{
    String names;
    {
        const ModelEdit read(model_);
        const FreeMix* mix = model_.freeMix(mixIndex_);
        const int16_t masterId = mix ? mix->masterId : FunctionId::None;
        // Without a master name the heading starts with an ellipsis, so the arrows still have
        // something on their left.
        if (!appendMasterName(model_, masterId, names))
            names.append(appLocale().text(TextId::Ellipsis));
        names.append(" >> ");
        appendSlaveName(model_, mix ? mix->slaveId : FunctionId::None, names);
    }
    Row* row = new Row();
    Lbel* heading = new Lbel(names.c_str(), 0, LabelPadding, fontForRole(1));
    heading->flags |= FlagStretch;
    row->addChild(heading);
    global_ = new Buttonbox(nullptr, &scopeIcon(false), fontForRole(0));
    global_->notifyHandler = [this] { onGlobalPressed(); };
    row->addChild(global_);
    addChild(row);
    addChild(new Spacer(-1, static_cast<int16_t>(fontHeight(fontForRole(0)) / 2)));
}

void MixEditForm::buildValueRows()
{
    Row* header = new Row();
    header->flags &= ~FlagEnabled;
    header->addChild(label(TextId::MasterValue, 0));
    Lbel* switchCaption = label(TextId::Switch, 0);
    switchCaption->setAlignment(1);
    switchCaption->flags |= FlagStretch;
    header->addChild(switchCaption);
    // Same gap as in the value row below, which puts the caption above the thumbnail.
    header->addChild(fixedSpacer(CurveGap, -1), CurveGap);
    header->addChild(label(TextId::Curve, 0));
    addChild(header);

    Row* values = new Row();
    value_ = newMasterValueBox();
    // The value box, the switch, the delays and the output shares use one handler, which stores
    // them together.
    value_->notifyHandler = [this] { onValueChanged(); };
    values->addChild(value_);
    effective_ = new Lbel("", 0, LabelPadding, fontForRole(3));
    values->addChild(effective_);
    values->addChild(stretchSpacer());
    switch_ = new Inputbox(nullptr, fontForRole(0));
    switch_->notifyHandler = [this] { onValueChanged(); };
    values->addChild(switch_);
    values->addChild(fixedSpacer(CurveGap, -1), CurveGap);
    thumbnail_ = new CurveSmallbox(fontForRole(0));
    thumbnail_->notifyHandler = [this] { openCurve(); };
    values->addChild(thumbnail_, CurveColumn);
    addChild(values);

    addChild(new Spacer(-1, RuleGap));
    Frame* rule = new Frame(-1, 0, 0, 0);
    rule->height = 1;
    rule->boxStyle = BoxRect;
    rule->borderColor = RuleColour;
    rule->backgroundColor = RuleColour;
    addChild(rule);
    addChild(new Spacer(-1, RuleGap));

    Row* delayHeader = new Row();
    delayHeader->flags &= ~FlagEnabled;
    delayHeader->addChild(fixedSpacer(CaptionColumn, -1), CaptionColumn);
    Lbel* source = label(TextId::Source, 3);
    source->setCentered(true);
    // One caption spans a pair of delay boxes: 144 = 2 * 72 pixels.
    delayHeader->addChild(source, DelayHeaderColumn);
    delayHeader->addChild(stretchSpacer());
    Lbel* switchDelay = label(TextId::Switch390, 3);
    switchDelay->setCentered(true);
    delayHeader->addChild(switchDelay, DelayHeaderColumn);
    addChild(delayHeader);

    Row* delays = new Row();
    delays->addChild(label(TextId::Delay, 1), CaptionColumn);
    for (int i = 0; i < 4; ++i) {
        // The stretch between the second and third box pushes the switch pair to the right, under
        // its caption.
        if (i == 2)
            delays->addChild(stretchSpacer());
        delays_[i] = newDelayBox();
        delays_[i]->notifyHandler = [this] { onValueChanged(); };
        delays->addChild(delays_[i], DelayColumn);
    }
    addChild(delays);
    addChild(new Spacer(-1, static_cast<int16_t>(fontHeight(fontForRole(0)))));
}

void MixEditForm::buildOutputRows()
{
    const int16_t column = outputColumn(outputs_);
    Row* names = new Row();
    names->flags &= ~FlagEnabled;
    names->addChild(stretchSpacer());
    for (int i = 0; i < outputs_; ++i) {
        char name[3] = {'S', static_cast<char>('1' + i), '\0'};
        Lbel* caption = new Lbel(name, 1, LabelPadding, fontForRole(0));
        names->addChild(caption, column);
    }
    addChild(names);

    for (bool positive : {true, false}) {
        Row* row = new Row();
        if (positive) {
            Lbel* caption = label(TextId::MixOutput, 1);
            caption->flags |= FlagStretch;
            row->addChild(caption);
        } else {
            row->addChild(stretchSpacer());
        }
        row->addChild(indicator(builtinIcon(positive ? BuiltinIcon::Inc : BuiltinIcon::Dec)));
        Intbox** boxes = positive ? outputPos_ : outputNeg_;
        for (int i = 0; i < outputs_; ++i) {
            boxes[i] = new Intbox(OutputRange.low, OutputRange.high, OutputDefault, 1, OutputDigits,
                                  nullptr, fontForRole(0));
            boxes[i]->setUnitText(percentUnit());
            boxes[i]->notifyHandler = [this] { onValueChanged(); };
            row->addChild(boxes[i], column);
        }
        addChild(row);
    }
    addChild(new Spacer(-1, static_cast<int16_t>(fontHeight(fontForRole(0)))));
}

// Builds a caption with its check button and registers the button in options_. The throttle and
// direction options may have no row, which is why showOptions() tests their entries before using
// them.
Buttonbox* MixEditForm::addOptionRow(Option option, TextId text)
{
    Row* row = new Row();
    Lbel* caption = label(text, 0);
    caption->flags |= FlagStretch;
    row->addChild(caption);
    if (option == OptionSingleDirection) {
        surfaces_ = indicator(surfacesIcon(true));
        row->addChild(surfaces_);
    } else if (option == OptionMasterLink || option == OptionSlaveLink) {
        Buttonbox* sign = indicator(builtinIcon(BuiltinIcon::Inc));
        // Stays hidden until showOptions() finds a link mode other than 0.
        sign->setVisible(false);
        (option == OptionMasterLink ? masterSign_ : slaveSign_) = sign;
        row->addChild(sign);
    }
    Buttonbox* check = new Buttonbox(nullptr, &checkIcon(false), fontForRole(0));
    check->notifyHandler = [this, option] { onOptionPressed(option); };
    row->addChild(check);
    options_[option] = check;
    addChild(row);
    // Kept so that refresh() can show or hide the row as a whole.
    if (option == OptionDifferential)
        differentialRow_ = row;
    return check;
}

void MixEditForm::buildOptionRows(bool throttleRow, bool directionRow)
{
    if (throttleRow)
        addOptionRow(OptionAsymmetric, TextId::ThrottleAsymmetricMix);
    if (directionRow)
        addOptionRow(OptionSingleDirection, TextId::SingleDirection);
    // From here on the rows are always built, so showOptions() uses their buttons without a test.
    addOptionRow(OptionMasterLink, TextId::MasterLink);
    addOptionRow(OptionSlaveLink, TextId::SlaveLink);
    addOptionRow(OptionTrim, TextId::Trim);
    addOptionRow(OptionSlaveRate, TextId::SlaveDualRate);
    addOptionRow(OptionDifferential, TextId::AileronDifferential);
}

// Reads the model without a ModelEdit of its own; onValueChanged() calls it with one open. A
// missing mix counts as not global.
bool MixEditForm::isGlobal()
{
    const FreeMix* mix = model_.freeMix(mixIndex_);
    return mix && (mix->flags & FreeMix::FlagGlobal) != 0;
}

// Sets the icons of the option rows from stored bits; refresh() and onOptionPressed() call it with
// a ModelEdit open. mixFlags belongs to the whole mix, values to one flight mode.
void MixEditForm::showOptions(const FunctionMix& values, uint8_t mixFlags)
{
    const uint8_t options = values.options;
    if (options_[OptionSingleDirection]) {
        const bool same = (options & FunctionMix::OptionDirection) != 0;
        options_[OptionSingleDirection]->icon = &checkIcon(same);
        surfaces_->icon = &surfacesIcon(same);
    }
    const struct
    {
        Option option;
        Buttonbox* sign;
        int mode;
    } links[] = {
        {OptionMasterLink, masterSign_,
         linkMode(options, MasterLinkShift, FunctionMix::OptionMasterLinkMask)},
        {OptionSlaveLink, slaveSign_,
         linkMode(options, SlaveLinkShift, FunctionMix::OptionSlaveLinkMask)},
    };
    for (const auto& link : links) {
        // A stored mode beyond 0..2 has no picture, so its row keeps the icons it has.
        if (link.mode >= LinkModes)
            continue;
        options_[link.option]->icon = &checkIcon(link.mode != 0);
        link.sign->setVisible(link.mode != 0);
        // Mode 0 is off and hides the sign, 1 shows the Inc icon and 2 the Dec icon.
        link.sign->icon = &builtinIcon(link.mode == 2 ? BuiltinIcon::Dec : BuiltinIcon::Inc);
    }
    options_[OptionTrim]->icon = &checkIcon((options & FunctionMix::OptionMasterTrim) != 0);
    options_[OptionSlaveRate]->icon = &checkIcon((options & FunctionMix::OptionSlaveRate) != 0);
    options_[OptionDifferential]->icon =
        &checkIcon((options & FunctionMix::OptionSlaveDifferential) != 0);
    if (options_[OptionAsymmetric])
        options_[OptionAsymmetric]->icon =
            &checkIcon((mixFlags & FreeMix::FlagAsymmetricThrottle) != 0);
}

void MixEditForm::refresh()
{
    // While this is true onValueChanged() returns at once, so a handler called during loading
    // cannot write half-loaded widgets back.
    refreshing_ = true;
    {
        const ModelEdit read(model_);
        const FreeMix* mix = model_.freeMix(mixIndex_);
        FlightMode* mode = model_.flightModeAt(screenIndex);
        const FunctionMix* values = mode ? listRecord(mode->mixValues, mixIndex_) : nullptr;
        // With the mix or its record missing the widgets keep what they showed before.
        if (mix && values) {
            curve_.show(*thumbnail_, values->curveType, values->curvePointsIn,
                        values->curvePointsOut);
            global_->icon = &scopeIcon((mix->flags & FreeMix::FlagGlobal) != 0);
            value_->setValue(values->intensity, true);
            switch_->source = values->mixSwitch;
            for (int i = 0; i < 4; ++i)
                delays_[i]->setValue(values->*DelayFields[i], true);
            for (int i = 0; i < outputs_; ++i) {
                outputPos_[i]->setValue(values->slaveOutput[i], true);
                outputNeg_[i]->setValue(values->slaveOutputNeg[i], true);
            }
            showOptions(*values, mix->flags);
            // The row is shown just for a mix whose slave is the ailerons.
            differentialRow_->setVisible(mix->slaveId == FunctionId::Ailerons);
        }
    }
    refreshing_ = false;
}

void MixEditForm::onValueChanged()
{
    if (refreshing_)
        return;
    ModelEdit edit(model_);
    // Each call writes the full set of boxes and the switch, not just the changed one, so for a
    // global mix these fields become equal in every flight mode that has a record for it.
    forFlightModesInScope(model_, screenIndex, isGlobal(), [&](FlightMode& mode) {
        FunctionMix* values = listRecord(mode.mixValues, mixIndex_);
        if (!values)
            return;
        edit.set(values->intensity, value_->value);
        for (int i = 0; i < 4; ++i)
            edit.set(values->*DelayFields[i], delays_[i]->value);
        // Assigned on a real difference alone, so an unchanged switch does not mark the model as
        // changed.
        if (!sameBoundValue(values->mixSwitch, switch_->source)) {
            values->mixSwitch = switch_->source;
            edit.markChanged();
        }
        for (int i = 0; i < outputs_; ++i) {
            edit.set(values->slaveOutput[i], outputPos_[i]->value);
            edit.set(values->slaveOutputNeg[i], outputNeg_[i]->value);
        }
    });
}

void MixEditForm::onOptionPressed(Option option)
{
    Buttonbox* button = options_[option];
    if (!takePress(*button))
        return;
    if (screenIndex < 0 || refreshing_ || mixIndex_ < 0)
        return;
    ModelEdit edit(model_);
    FreeMix* mix = model_.freeMix(mixIndex_);
    FlightMode* shown = model_.flightModeAt(screenIndex);
    FunctionMix* values = shown ? listRecord(shown->mixValues, mixIndex_) : nullptr;
    if (!mix || !values)
        return;
    edit.markChanged();
    uint8_t& options = values->options;
    const auto stepLink = [&options](int shift, uint8_t mask) {
        // Steps 0, 1, 2 and back to 0: from mode 2, (2 + 1) % 3 is 0. The mask clears the old bits
        // before the new mode goes in, so the neighbouring options stay.
        const int next = (linkMode(options, shift, mask) + 1) % LinkModes;
        options = static_cast<uint8_t>((options & ~mask) | (next << shift));
    };
    switch (option) {
    case OptionSingleDirection:
        options ^= FunctionMix::OptionDirection;
        break;
    case OptionMasterLink:
        stepLink(MasterLinkShift, FunctionMix::OptionMasterLinkMask);
        break;
    case OptionSlaveLink:
        stepLink(SlaveLinkShift, FunctionMix::OptionSlaveLinkMask);
        break;
    case OptionTrim:
        options ^= FunctionMix::OptionMasterTrim;
        break;
    case OptionSlaveRate:
        options ^= FunctionMix::OptionSlaveRate;
        break;
    case OptionDifferential:
        options ^= FunctionMix::OptionSlaveDifferential;
        break;
    case OptionAsymmetric:
        // This flag is stored in the mix itself, not per flight mode, so it holds in each of them.
        setBit(mix->flags, FreeMix::FlagAsymmetricThrottle,
               (mix->flags & FreeMix::FlagAsymmetricThrottle) == 0);
        break;
    case OptionCount:
        break;
    }
    // The option bits were changed in the shown flight mode alone; a global mix needs the same
    // record in the others.
    if ((mix->flags & FreeMix::FlagGlobal) != 0)
        copyMixToAllFlightModes(model_, screenIndex, mixIndex_);
    showOptions(*values, mix->flags);
}

void MixEditForm::onGlobalPressed()
{
    if (!takePress(*global_))
        return;
    if (refreshing_ || screenIndex < 0 || mixIndex_ < 0)
        return;
    global_->icon = &scopeIcon(toggleMixGlobal(model_, screenIndex, mixIndex_));
}

void MixEditForm::openCurve()
{
    if (mixIndex_ < 0)
        return;
    screenManager().pushForm(FormTable::create(form_key::MixerCurve, {&model_, mixIndex_}), true);
    // The editor works on the same mix, so the thumbnail is reloaded from the stored points after
    // it.
    refresh();
}

// Scales the value by the switch level, 4000 being full. A value of 25 at level 3000 gives 75000 /
// 4000 = 18 with remainder 3000, rounded up to 19; a remainder of exactly 2000 stays down. The
// remainder of a negative product is never positive in C++, so such a product is cut toward zero.
int32_t MixEditForm::effectiveValue(int32_t value, int32_t switchLevel)
{
    const int32_t product = switchLevel * value;
    int32_t effective = product / FullLevel;
    if (product % FullLevel > RoundingRemainder)
        ++effective;
    return effective;
}

void MixEditForm::paintForm(Canvas& canvas)
{
    // Without a switch the value counts in full; with one it is scaled by the fade level the
    // running model holds for this mix, or by 0 when the index is outside the list.
    int32_t effective = value_->value;
    if (!switch_->isEmpty()) {
        const ModelEdit read(model_);
        const int32_t level = mixIndex_ >= 0 && mixIndex_ < model_.freeMixes.count()
                                  ? model_.runtime.freeMixes[mixIndex_].switchFade
                                  : 0;
        effective = effectiveValue(value_->value, level);
    }
    // The text is rebuilt before Form::paintForm() runs, so the label is painted with the current
    // level and not that of the previous paint.
    effective_->text.clear();
    effective_->text.append("(");
    effective_->text.appendFixed(effective, 0, EffectiveWidth);
    effective_->text.append(")");
    Form::paintForm(canvas);
}

bool MixEditForm::handleEvent(int event, int repeat)
{
    // The base form comes first; the fourth key then opens the curve like a press on the
    // thumbnail, and other keys go on to the monitor and close handler.
    if (Form::handleEvent(event, repeat))
        return true;
    if (event == KEY_4) {
        openCurve();
        return true;
    }
    return handleMonitorAndCloseKeys(event);
}

bool MixEditForm::update(int /*elapsedMs*/)
{
    // The widgets must be reloaded when the shown flight mode changes, or the next edit would
    // store the old mode's values in the new one.
    if (followActiveFlightMode(*this, model_))
        refresh();
    // Answering true asks for a redraw each period, which keeps the effective value in step with a
    // fading switch.
    return true;
}

int32_t MixEditForm::updatePeriod()
{
    return UpdatePeriodMs;
}
