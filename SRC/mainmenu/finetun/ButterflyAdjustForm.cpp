/*
 * Edits the tuning control and the four tuning rates of the shown flight mode, and lets F3 turn
 * the present tuning into stored amounts. The constructor builds the rows, then binds and loads
 * them if the model serves butterfly. Edits flow through the bindings into the flight modes in
 * scope, and F3's look is renewed after each store, each refresh() and each update(). The key work
 * itself is shared code in handleAdjustKeys(), which calls back into refresh() once F3 has been
 * handled.
 */
#include "mainmenu/finetun/ButterflyAdjustForm.h"

#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "mainmenu/finetun/ButterflyParts.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t LabelPadding = 10;
constexpr uint8_t NamePadding = 5;
constexpr int16_t GapBeforeRule = 5;
constexpr int HeadingFontRole = 1;

// The rate each box edits.
constexpr int RateIndex[ButterflyAdjustForm::RateBoxes] = {
    FlightMode::BrakeAdjustDifferential,
    FlightMode::BrakeAdjustAilerons,
    FlightMode::BrakeAdjustFlaps,
    FlightMode::BrakeAdjustElevator,
};

// Limits come from the same field range as the record. The complement of the flag is an int after
// promotion, so the cast brings the mask back to 16 bits before NoMark is cleared.
Intbox* newRateBox()
{
    Intbox* box = newPercentBox(butterfly::RateRange.low, butterfly::RateRange.high, 0);
    box->intFlags &= static_cast<uint16_t>(~Intbox::NoMark);
    return box;
}

} // namespace

ButterflyAdjustForm::ButterflyAdjustForm(Model& model) : model_(model)
{
    setButterflyFormBase(*this, TextId::Butterfly);
    screenIndex = activeFlightMode(model_);
    buildRows();
    // The rows are complete by now, but without butterfly they stay unbound and unloaded.
    if (!closeUnlessButterfly(model_))
        return;
    bindFields();
    refresh();
}

void ButterflyAdjustForm::buildRows()
{
    bool global = false;
    String names[3];
    {
        // functionLabel() needs the edit held by its caller, so the option and the three names are
        // gathered in one go and the rows are built after the edit has ended.
        const ModelEdit read(model_);
        global = isButterflyGlobal(model_);
        names[0] = functionLabel(model_, FunctionId::Ailerons, TextId::Ailerons);
        names[1] = functionLabel(model_, FunctionId::Flaps, TextId::Flaps);
        names[2] = functionLabel(model_, FunctionId::Elevator, TextId::Elevator);
    }
    Row* scopeRow = newDisabledRow();
    // Here the icon only shows the scope: it has no press handler, and its state is read once,
    // while the screen is built.
    scopeIndicator_ = newIconButton(scopeIcon(global));
    scopeIndicator_->alignment = Buttonbox::AlignRight;
    scopeRow->addChild(scopeIndicator_);
    addChild(scopeRow);
    addChild(newLabel(TextId::Tuning, 0, LabelPadding, HeadingFontRole, false));

    Row* controlRow = new Row();
    controlRow->addChild(newLabel(TextId::Control, 0, LabelPadding, 0, false));
    controlBox_ = new Inputbox(nullptr, fontForRole(0));
    controlBox_->flags |= FlagStretch;
    controlRow->addChild(controlBox_);
    addChild(controlRow);

    Row* differentialRow = new Row();
    differentialRow->addChild(newLabel(TextId::DifAdjust, 0, LabelPadding, 0, true));
    rateBoxes_[DifferentialRate] = newRateBox();
    rateBoxes_[DifferentialRate]->padding = LabelPadding;
    differentialRow->addChild(rateBoxes_[DifferentialRate]);
    addChild(differentialRow);

    addChild(new Spacer(-1, GapBeforeRule));
    addChild(adv_props::separatorLine());

    Row* namesRow = newDisabledRow();
    namesRow->addChild(newLabel(names[0].c_str(), 1, NamePadding, 0, false));
    Lbel* flaps = newLabel(names[1].c_str(), 0, NamePadding, 0, true);
    flaps->setCentered(true);
    namesRow->addChild(flaps);
    namesRow->addChild(newLabel(names[2].c_str(), 1, NamePadding, 0, false));
    addChild(namesRow);

    Row* ratesRow = new Row();
    for (RateBox box : {AileronRate, FlapRate, ElevatorRate}) {
        // A spacer goes before each box but the first, giving box, spacer, box, spacer, box under
        // the three names.
        if (box != AileronRate)
            ratesRow->addChild(new Spacer(-1, -1));
        rateBoxes_[box] = newRateBox();
        ratesRow->addChild(rateBoxes_[box]);
    }
    addChild(ratesRow);
}

void ButterflyAdjustForm::bindFields()
{
    // A new control or rate can decide whether there is anything to apply, so F3 is renewed right
    // after a store instead of waiting for the next update().
    auto afterStore = [this] { showApplyKey(*this, model_); };
    bindShownModeValue(
        *controlBox_, model_, screenIndex,
        [](const FlightMode& mode) { return mode.brakeAdjustSwitch; },
        [](FlightMode& mode, const SwitchItem& source) { mode.brakeAdjustSwitch = source; },
        afterStore);
    for (int i = 0; i < RateBoxes; ++i) {
        // Copied into a local so that the lambdas own the index; they run after the loop is over.
        // Box 1, AileronRate, for example, reads and writes brakeAdjust[BrakeAdjustAilerons].
        const int rate = RateIndex[i];
        bindShownModeValue(
            *rateBoxes_[i], model_, screenIndex,
            [rate](const FlightMode& mode) { return mode.brakeAdjust[rate]; },
            [rate](FlightMode& mode, int32_t value) {
                mode.brakeAdjust[rate] = static_cast<int8_t>(value);
            },
            afterStore);
    }
}

// Also runs after F3, because applying the tuning changes the rates in the record behind the
// boxes.
void ButterflyAdjustForm::refresh()
{
    loadModelField(*controlBox_);
    for (Intbox* box : rateBoxes_)
        loadModelField(*box);
    showApplyKey(*this, model_);
}

bool ButterflyAdjustForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    // The false leaves out the symmetric key: each rate here stands for a whole group, so there
    // are no neighbouring outputs to move along.
    return handleAdjustKeys(*this, model_, event, false, [this] { refresh(); });
}

bool ButterflyAdjustForm::update(int /*elapsedMs*/)
{
    if (followActiveFlightMode(*this, model_))
        refresh();
    // Renewed on each pass, not just on a mode change, since the tuning can start or stop having
    // an effect as the control moves, without an edit on this screen.
    showApplyKey(*this, model_);
    return true;
}

int32_t ButterflyAdjustForm::updatePeriod()
{
    return butterfly::UpdatePeriodMs;
}
