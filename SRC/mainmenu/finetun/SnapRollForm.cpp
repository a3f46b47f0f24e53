/*
 * Builds and runs the screen that edits the snap roll record of one flight mode. The constructor
 * lays out the rows first and then checks the model; only a suitable model gets its values filled
 * in by load(). After that a changed box or switch runs store(), which rebuilds the whole record
 * from the widgets and writes it to the flight modes in scope. update() calls load() again
 * whenever followActiveFlightMode() reports a change. screenIndex picks the flight mode for
 * reading and writing, and loading_ holds back writes until the widgets are filled.
 */
#include "mainmenu/finetun/SnapRollForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "mainmenu/finetun/HeliTuningIcons.h"
#include "mainmenu/finetun/HeliTuningWidgets.h"
#include "model/record/ModelEdit.h"
#include "model/record/SnapRollFields.h"
#include "model/system/Config.h"
#include "model/tick/ModelTypeMixers.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 67;
constexpr uint8_t LabelPadding = 10;
constexpr int16_t ValueColumn = 77;
constexpr int16_t ModeGap = 10;
constexpr int16_t SectionGap = 5;
// The aileron field's range also bounds the elevator and rudder boxes, just as the "DelP" range
// below bounds the delays of both signs.
constexpr FieldRange Deflection = fieldRange(SnapRollFields, "Ail");
constexpr FieldRange Delay = fieldRange(SnapRollFields, "DelP");
constexpr int ModeItems = 2;

// Three tail types of an aircraft pass: normal, ailevator and normal with two elevator and two
// rudder surfaces by the name of its enumerator. Anything else makes the constructor close the
// form.
bool servesModel(const Model& model)
{
    return model.modelType == Model::TypeAircraft &&
           (model.tailType == TailType::Normal || model.tailType == TailType::Ailevator ||
            model.tailType == TailType::Normal2H2V);
}

} // namespace

SnapRollForm::SnapRollForm() : model_(&appConfig().model)
{
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Dec));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::SnapRoll));
    setPanelStyle(*this);
    buildRows();
    // The verdict is taken inside its own edit scope, which ends before closeForm() or load()
    // runs; load() opens a scope of its own.
    bool serves = false;
    {
        const ModelEdit read(*model_);
        serves = servesModel(*model_);
    }
    // Leaving here skips load(), so loading_ keeps its initial true and the handlers attached in
    // buildRows() cannot write the unfilled boxes into the model.
    if (!serves) {
        closeForm();
        return;
    }
    load();
}

void SnapRollForm::buildRows()
{
    Row* modeRow = new Row();
    modeRow->addChild(newLabel(TextId::Mode, 0, LabelPadding, 1, false));
    // The mode constants double as list indexes, so the selected index can be turned back into a
    // mode in store() and the single bit can be passed to select() in load().
    modeItems_[SnapRoll::ModeMaster] = &appLocale().text(TextId::Master);
    modeItems_[SnapRoll::ModeSingle] = &appLocale().text(TextId::Single);
    mode_ = new Selectbox(modeItems_, ModeItems, fontForRole(0), false);
    mode_->opensList = 1;
    modeRow->addChild(mode_);
    modeRow->addChild(new Spacer(ModeGap, -1), ModeGap);
    masterLabel_ = newLabel(TextId::Switch, 0, LabelPadding, 0, false);
    modeRow->addChild(masterLabel_);
    masterSwitch_ = new Inputbox(nullptr, fontForRole(0));
    masterSwitch_->flags |= FormComponent::FlagStretch;
    modeRow->addChild(masterSwitch_);
    // The separate icon is only a starting state; load() replaces it with the one that matches the
    // model's option.
    scope_ = newIconButton(scopeIcon(false));
    onPress(*scope_, [this] { toggleGlobal(); });
    modeRow->addChild(scope_);
    addChild(modeRow);
    addChild(new Spacer(-1, SectionGap));
    addChild(newSeparatorLine(ColourForeground, true));

    Row* headings = newDisabledRow();
    headings->addChild(new Spacer(-1, -1));
    for (int d = 0; d < Directions; ++d)
        headings->addChild(newIconButton(snapDirectionIcon(d)), ValueColumn);
    addChild(headings);

    // A default-constructed record supplies the default value of each deflection box, so the boxes
    // follow the record type if its initial values change.
    const SnapRoll defaults;
    addDeflectionRow(FunctionId::Ailerons, TextId::Ailerons, aileron_, defaults.aileron);
    addDeflectionRow(FunctionId::Elevator, TextId::Elevator, elevator_, defaults.elevator);
    addDeflectionRow(FunctionId::Rudder, TextId::Rudder, rudder_, defaults.rudder);

    Row* switchRow = new Row();
    switchRow->addChild(newLabel(TextId::Switch, 0, LabelPadding, 0, true));
    for (int d = 0; d < Directions; ++d) {
        switches_[d] = new Inputbox(nullptr, fontForRole(0));
        // store() reads every widget of the form, including rows not created yet at this point.
        // That is harmless only because loading_ is still true during the build.
        switches_[d]->notifyHandler = [this] { store(); };
        switchRow->addChild(switches_[d], ValueColumn);
    }
    addChild(switchRow);

    addDelayRow(true, delayPos_);
    addDelayRow(false, delayNeg_);

    mode_->notifyHandler = [this] { store(); };
    masterSwitch_->notifyHandler = [this] { store(); };
}

// Adds one row with a box per snap direction and leaves the boxes in the given member array, from
// which load() and store() use them. The label is the model's own name for the function, with the
// localised fallback when there is none, so it is looked up inside an edit scope.
void SnapRollForm::addDeflectionRow(int16_t functionId, TextId fallback,
                                    Intbox* (&boxes)[Directions],
                                    const int8_t (&defaults)[Directions])
{
    Row* row = new Row();
    {
        const ModelEdit read(*model_);
        row->addChild(
            newLabel(functionLabelOr(*model_, functionId, appLocale().text(fallback).c_str()), 0,
                     LabelPadding, 0, true));
    }
    for (int d = 0; d < Directions; ++d) {
        boxes[d] = newPercentBox(Deflection.low, Deflection.high, defaults[d]);
        boxes[d]->notifyHandler = [this] { store(); };
        row->addChild(boxes[d], ValueColumn);
    }
    addChild(row);
}

void SnapRollForm::addDelayRow(bool positive, Intbox* (&boxes)[Directions])
{
    Row* row = new Row();
    row->addChild(newLabel(TextId::Delay, 0, LabelPadding, 0, true));
    // The icon button only marks the row as the plus or minus delay; it is disabled so that it
    // cannot be operated.
    Buttonbox* sign = newIconButton(builtinIcon(positive ? BuiltinIcon::Inc : BuiltinIcon::Dec));
    sign->setDisabled(true);
    row->addChild(sign);
    for (int d = 0; d < Directions; ++d) {
        boxes[d] = newPercentBox(Delay.low, Delay.high, 0);
        boxes[d]->setUnitText(secondsUnit());
        // Delays are held in tenths of a second: a box value of 25 reads as 2.5, and the same 25
        // goes into the record.
        boxes[d]->setDecimals(1);
        boxes[d]->notifyHandler = [this] { store(); };
        row->addChild(boxes[d], ValueColumn);
    }
    addChild(row);
}

void SnapRollForm::showMasterSwitch(bool shown)
{
    masterLabel_->setVisible(shown);
    masterSwitch_->setVisible(shown);
}

// Copies the record of the flight mode at screenIndex into the widgets. When there is no such
// flight mode the widgets keep what they showed.
void SnapRollForm::load()
{
    // Filling the boxes one at a time must not trigger store(), which would write a mix of the new
    // record and the values still shown from the previous flight mode.
    loading_ = true;
    {
        const ModelEdit read(*model_);
        if (const FlightMode* mode = model_->flightModeAt(screenIndex)) {
            const SnapRoll& snap = mode->snapRoll;
            masterSwitch_->source = snap.masterSwitch;
            // The master switch matters only without the single bit, so its label and box are
            // hidden in single mode. store() applies the same rule when the user changes the mode.
            showMasterSwitch((snap.mode & SnapRoll::ModeSingle) == 0);
            scope_->icon = &scopeIcon(model_->globalOption(Model::OptGlobalSnapRoll));
            mode_->select(snap.mode & SnapRoll::ModeSingle);
            for (int d = 0; d < Directions; ++d) {
                aileron_[d]->setValue(snap.aileron[d], true);
                elevator_[d]->setValue(snap.elevator[d], true);
                rudder_[d]->setValue(snap.rudder[d], true);
                delayPos_[d]->setValue(snap.delayPos[d], true);
                delayNeg_[d]->setValue(snap.delayNeg[d], true);
                switches_[d]->source = snap.switches[d];
            }
        }
    }
    loading_ = false;
}

// Rebuilds the complete record from the widgets, whichever one changed, so a new field of the
// record needs a widget or a copy here or it falls back to its default on the next change.
void SnapRollForm::store()
{
    // A negative index means there is no flight mode to write to.
    if (loading_ || screenIndex < 0)
        return;
    SnapRoll snap;
    const bool single = mode_->selected > 0;
    snap.mode = single ? SnapRoll::ModeSingle : SnapRoll::ModeMaster;
    snap.masterSwitch = masterSwitch_->source;
    showMasterSwitch(!single);
    for (int d = 0; d < Directions; ++d) {
        // The narrowing is lossless as long as the boxes keep to their ranges: -125..125 fits
        // int8_t, and a delay of up to 100 tenths fits uint8_t.
        snap.aileron[d] = static_cast<int8_t>(aileron_[d]->value);
        snap.elevator[d] = static_cast<int8_t>(elevator_[d]->value);
        snap.rudder[d] = static_cast<int8_t>(rudder_[d]->value);
        snap.delayPos[d] = static_cast<uint8_t>(delayPos_[d]->value);
        snap.delayNeg[d] = static_cast<uint8_t>(delayNeg_[d]->value);
        snap.switches[d] = switches_[d]->source;
    }
    ModelEdit edit(*model_);
    // With the global option set the record goes into every flight mode, otherwise only into the
    // one shown.
    forFlightModesInScope(*model_, screenIndex, model_->globalOption(Model::OptGlobalSnapRoll),
                          [&](FlightMode& mode) { mode.snapRoll = snap; });
    edit.markChanged();
}

// Switches between one record for all flight modes and a record for each. Going global overwrites
// the other flight modes with the values shown, while going separate changes no values: each
// flight mode keeps the copy it has.
void SnapRollForm::toggleGlobal()
{
    if (loading_ || screenIndex < 0)
        return;
    // The current state is told by comparing icon addresses, so scope_ must always hold one of the
    // scopeIcon() results. The question is asked only on the way to global, and before the edit
    // scope opens.
    if (scope_->icon != &scopeIcon(true) && !confirmGlobal())
        return;
    ModelEdit edit(*model_);
    const bool global = !model_->globalOption(Model::OptGlobalSnapRoll);
    model_->setGlobalOption(Model::OptGlobalSnapRoll, global);
    edit.markChanged();
    scope_->icon = &scopeIcon(global);
    const FlightMode* shown = model_->flightModeAt(screenIndex);
    if (!global || !shown)
        return;
    // Taken as a copy, because the shown flight mode is itself among those written below.
    const SnapRoll source = shown->snapRoll;
    forFlightModesInScope(*model_, screenIndex, true,
                          [&](FlightMode& mode) { mode.snapRoll = source; });
}

bool SnapRollForm::handleEvent(int event, int repeat)
{
    // The form and its widgets get the event first; only what they leave unhandled can open the
    // monitor or close the screen.
    if (Form::handleEvent(event, repeat))
        return true;
    return handleMonitorAndCloseKeys(event);
}

bool SnapRollForm::update(int)
{
    // load() opens and closes its own edit scope, so it runs before the one below is opened.
    if (followActiveFlightMode(*this, *model_))
        load();
    const ModelEdit read(*model_);
    const ModelRuntime& runtime = model_->runtime;
    // The direction is used only while the snap roll value is non-zero; otherwise the key goes
    // back to its plain icon. Passing the key's present kind changes the picture alone.
    softKeys[0].setIcon(softKeys[0].kind, runtime.snapRollValue != 0
                                              ? &snapDirectionIcon(runtime.snapRollDirection)
                                              : &builtinIcon(BuiltinIcon::Dec));
    return true;
}

int32_t SnapRollForm::updatePeriod()
{
    return UpdateMs;
}
