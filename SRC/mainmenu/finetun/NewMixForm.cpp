/*
 * Adds one free mix to the model and keeps it in step with the widgets while the form is open. The
 * widget handlers end in apply(), which creates the mix once a slave is chosen and afterwards
 * rewrites the same record. The position in created_ links these calls: -1 means that this form
 * has no mix in the model. The closing keys decide between keeping and deleting it, and set
 * result_ just before the form closes.
 */
#include "mainmenu/finetun/NewMixForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/finetun/FineTuningScreens.h"
#include "mainmenu/finetun/FreeMixParts.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "platform/Locale.h"

namespace {

constexpr uint8_t LabelPadding = 10;
constexpr int16_t TopGap = 5;
constexpr int16_t ValueGap = 22;
constexpr int16_t AdvancedGap = 4;

// A mix of the ailerons or the rudder takes the master's opposite side
// value on its second side.
bool mirroredMaster(int16_t masterId)
{
    return masterId == FunctionId::Ailerons || masterId == FunctionId::Rudder;
}

// Sets or clears only the direction bit; the other option bits keep their values.
void setDirection(FunctionMix& values, int16_t masterId)
{
    values.options = static_cast<uint8_t>(mirroredMaster(masterId)
                                              ? values.options & ~FunctionMix::OptionDirection
                                              : values.options | FunctionMix::OptionDirection);
}

// The caption is child 0 and the widget child 1. The constructor relies on this order when it
// changes the caption's flags through childAt(0).
Row* captionRow(TextId caption, int32_t font, FormComponent* widget)
{
    Row* row = new Row();
    auto* label = new Lbel(appLocale().text(caption).c_str(), 0, LabelPadding, fontForRole(font));
    row->addChild(label);
    row->addChild(widget);
    return row;
}

} // namespace

// Both select boxes are built on the same choices list with different counts, so choices_.idAt()
// turns the selection of either box into a function id. The throttle and Advanced rows are built
// at once but stay hidden until the handlers find them applicable.
NewMixForm::NewMixForm(Model& model, const MixChoices& choices) : model_(model), choices_(choices)
{
    setTitle(&appLocale().text(TextId::FreeMixes));
    softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Backward));
    softKeys[4].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Forward));
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);

    addChild(new Spacer(-1, TopGap));
    master_ = new Selectbox(choices_.items(), choices_.masterCount(), fontForRole(0), false);
    master_->opensList = 1;
    master_->notifyHandler = [this] { onChanged(master_); };
    addChild(captionRow(TextId::From, 0, master_));

    throttleRow_ = new Row();
    auto* throttleLabel = new Lbel(appLocale().text(TextId::ThrottleAsymmetricMix).c_str(), 0,
                                   LabelPadding, fontForRole(3));
    throttleLabel->setVisible(false);
    throttleRow_->addChild(throttleLabel);
    // Starts checked to match the initial asymmetric_; onChanged() changes the two together.
    throttleButton_ = new Buttonbox(nullptr, &checkIcon(true), fontForRole(0));
    throttleButton_->setVisible(false);
    throttleButton_->notifyHandler = [this] { onChanged(throttleButton_); };
    throttleRow_->addChild(throttleButton_);
    throttleRow_->flags &= ~FlagEnabled;
    addChild(throttleRow_);

    slave_ = new Selectbox(choices_.items(), choices_.slaveCount(), fontForRole(0), false);
    slave_->opensList = 1;
    slave_->notifyHandler = [this] { onSlaveChanged(); };
    addChild(captionRow(TextId::To, 0, slave_));
    addChild(new Spacer(-1, ValueGap));

    value_ = newMasterValueBox();
    value_->notifyHandler = [this] { onChanged(value_); };
    Row* valueRow = captionRow(TextId::MasterValue, 0, value_);
    valueRow->childAt(0)->flags |= FlagStretch;
    addChild(valueRow);
    addChild(new Spacer(-1, AdvancedGap));

    advancedRow_ = new Row();
    advancedRow_->addChild(new TextLabel(appLocale().text(TextId::Advanced).c_str(), false,
                                         LabelPadding, fontForRole(1)));
    advancedRow_->setVisible(false);
    addChild(advancedRow_);
}

bool NewMixForm::masterIsThrottle() const
{
    // A negative selection must not reach idAt().
    return master_->selected >= 0 && choices_.idAt(master_->selected) == FunctionId::Throttle;
}

void NewMixForm::onChanged(FormComponent* sender)
{
    // Shared by three widgets, so the option flips only for a press of its own button. Choosing
    // another master merely hides the row: asymmetric_ and the icon keep their state and reappear
    // when throttle is chosen again.
    if (sender == throttleButton_ && takePress(*throttleButton_)) {
        asymmetric_ = !asymmetric_;
        throttleButton_->icon = &checkIcon(asymmetric_);
    }
    const bool throttle = masterIsThrottle();
    throttleRow_->childAt(0)->setVisible(throttle);
    throttleButton_->setVisible(throttle);
    throttleRow_->setDisabled(!throttle);
    apply();
}

void NewMixForm::onSlaveChanged()
{
    // Entry 0 of the slave list counts as no choice, so the forward key and the Advanced row
    // become available from entry 1 on.
    const bool chosen = slave_->selected > 0;
    softKeys[4].kind = chosen ? SoftKey::IconKey : SoftKey::IconDisabled;
    advancedRow_->setVisible(chosen);
    apply();
}

int NewMixForm::apply()
{
    const int16_t masterId = choices_.idAt(master_->selected);
    const int16_t slaveId = choices_.idAt(slave_->selected);
    const int8_t value = static_cast<int8_t>(value_->value);
    ModelEdit edit(model_);
    // If no record is found at created_, control falls through and a new mix is added.
    if (FreeMix* mix = created_ >= 0 ? model_.freeMix(created_) : nullptr) {
        mix->masterId = masterId;
        mix->slaveId = slaveId;
        // On a rewrite, a master other than throttle gets the flag set, whatever the hidden button
        // last showed.
        const bool asymmetric = masterId == FunctionId::Throttle ? asymmetric_ : true;
        mix->flags =
            static_cast<uint8_t>(asymmetric ? mix->flags | FreeMix::FlagAsymmetricThrottle
                                            : mix->flags & ~FreeMix::FlagAsymmetricThrottle);
        // The scope argument is true, so the value and direction go to all flight modes, not just
        // the one at index 0. The other settings of the mix are left alone.
        forFlightModesInScope(model_, 0, true, [&](FlightMode& mode) {
            if (FunctionMix* values = listRecord(mode.mixValues, created_)) {
                values->intensity = value;
                setDirection(*values, masterId);
            }
        });
        edit.markChanged();
        return 0;
    }
    if (slaveId < 1)
        return NothingToCreate;
    FunctionMix values;
    values.intensity = value;
    setDirection(values, masterId);
    const int added = model_.addMix(masterId, slaveId, asymmetric_, values);
    if (added == 0) {
        // The new mix is taken to be the last in the list: with three mixes after adding, created_
        // becomes 2. A refused mix leaves created_ at -1, so the next change tries to add it
        // again.
        created_ = model_.freeMixes.count() - 1;
        edit.markChanged();
    }
    return added;
}

bool NewMixForm::handleEvent(int event, int repeat)
{
    // Enter on the Advanced row is handled before the base form can consume it. The key counts as
    // handled even if apply() fails, and the form then stays open.
    const bool onAdvanced = advancedRow_->isFocusedLeaf() || advancedRow_->isFocusInside();
    if (event == KEY_ENTER && advancedRow_->isVisible() && onAdvanced) {
        if (apply() == 0) {
            result_ = ResultEdit;
            closeForm();
        }
        return true;
    }
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        // Takes out only the mix this form added. result_ is still ResultNone here, because the
        // other values are set only as the form closes.
        if (created_ >= 0) {
            ModelEdit edit(model_);
            model_.deleteMix(created_);
            edit.markChanged();
            created_ = -1;
        }
        closeForm();
        return true;
    case KEY_5:
        // Before a slave is chosen, apply() returns NothingToCreate and the key leaves the form
        // open.
        if (apply() == 0) {
            result_ = ResultKept;
            closeForm();
        }
        return true;
    case KEY_ESC:
        // Escape does not undo: it applies the widgets like the forward key, but closes the form
        // even when nothing could be created.
        if (apply() == 0)
            result_ = ResultKept;
        closeForm();
        return true;
    // Reported as handled, so the menu key does nothing in this form.
    case KEY_MENU:
        return true;
    default:
        return false;
    }
}

int64_t NewMixForm::result()
{
    return result_;
}
