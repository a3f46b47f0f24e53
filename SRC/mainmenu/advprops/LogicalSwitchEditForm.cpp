/*
 * Edits one logical switch of the model. The constructor looks up the item, build() creates the
 * widgets and load() fills them; after that a change in a box calls store(), which writes back the
 * whole form and not just that box. load() and store() both end in refreshVisibility(), which
 * derives the icons and the visible rows from the stored item. The three toggle buttons hold no
 * state of their own: their handlers tell store() what to flip in the item. update() only feeds
 * the live output.
 */
#include "mainmenu/advprops/LogicalSwitchEditForm.h"

#include "graphics/BuiltinIcons.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/widgets/AdvPropsStyle.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Selectbox.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/advprops/ItemEditorHead.h"
#include "mainmenu/advprops/LogicDelayIcons.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

using namespace adv_props;

namespace {

constexpr uint8_t HelpPage = 43;
constexpr int32_t PercentLimit = 100;
constexpr int PercentChars = 4;
// The largest time, 125, shows as 12.5 with the one decimal set in timeBox().
constexpr int32_t TimeLimit = 125; // tenths of a second
constexpr int TimeChars = 3;
constexpr int16_t RowGap = 8;
constexpr int16_t TimeGap = 20;
// The position in this array is the condition number kept in the item: load() selects by it and
// store() writes it back. Reordering the texts would change the meaning of stored conditions.
constexpr const char* ConditionItems[LogicalSwitchEditForm::ConditionCount] = {
    "X<", "X>", "Lin", "|X|<", "|X|>", "X=", "X~"};

Buttonbox* toggleButton(const ImageData& icon)
{
    auto* button = new Buttonbox(nullptr, &icon, fontForRole(0));
    button->isToggle = 1;
    return button;
}

Intbox* timeBox()
{
    auto* box = new Intbox(0, TimeLimit, 0, 1, TimeChars, nullptr, fontForRole(0));
    box->setDecimals(1);
    box->setUnitText(appLocale().text(TextId::S).c_str());
    return box;
}

// Items of the operator box: "..." for none, then the list's operator
// texts without their surrounding spaces.
struct OperatorTexts
{
    OperatorTexts()
    {
        items[0].assign(appLocale().text(TextId::Ellipsis));
        for (int op = 1; op < LogicalSwitchEditForm::OperatorCount; ++op) {
            String spaced;
            appendLogicOperatorText(op, spaced);
            // Drops the first and the last byte: a text of five bytes keeps bytes 1 to 3, and one
            // of two bytes or fewer becomes empty.
            for (int i = 1; i + 1 < spaced.length(); ++i)
                items[op].append(spaced.byteAt(i));
        }
    }
    String items[LogicalSwitchEditForm::OperatorCount];
};

} // namespace

LogicalSwitchEditForm::LogicalSwitchEditForm(int index) : model_(&appConfig().model), index_(index)
{
    Locale& texts = appLocale();
    softKeys[4].setText(SoftKey::TextKey, &texts.text(TextId::Ok));
    setTitle(&texts.text(TextId::LogicalSwitches));
    helpPage = HelpPage;
    useBoxPanel(*this);
    // Static because operatorItems_ holds pointers into it; the texts are put together once, for
    // the first form opened, and outlive the form.
    static const OperatorTexts operators;
    for (int i = 0; i < OperatorCount; ++i)
        operatorItems_[i] = &operators.items[i];
    {
        const ModelEdit read(*model_);
        const LogicSwitch* item = model_->logicSwitch(index_);
        // Without an item no widgets are made; head.enabledBox stays null, and update() takes that
        // as the sign to close the form.
        if (!item)
            return;
        build(*item);
    }
    load();
}

void LogicalSwitchEditForm::build(const LogicSwitch& item)
{
    Locale& texts = appLocale();
    // The head has to be added first, as refreshVisibility() relies on its row being child 0.
    head.addTo(
        *this, item.shortLabel, item.label, [this] { store(Toggle::None); },
        [this] { store(Toggle::Enabled); });
    String caption("A) ");
    caption.append(texts.text(TextId::Control));
    caption.append(" 1");
    addChild(buildSourceRow(0, caption.c_str()));
    caption.assign("B) ");
    caption.append(texts.text(TextId::Control));
    caption.append(" 2");
    addChild(buildSourceRow(1, caption.c_str()));
    addChild(new Spacer(-1, RowGap));
    addChild(buildConditionRow());
    addSeparatorWithGaps(*this);

    Row* liveRow = new Row();
    // The row only displays the output, so it is disabled and takes no focus.
    liveRow->flags &= uint8_t(~FlagEnabled);
    live.addTo(*liveRow, 2, true);
    addChild(liveRow);
}

Row* LogicalSwitchEditForm::buildSourceRow(int which, const char* caption)
{
    const int32_t font = fontForRole(0);
    // Index 0 serves switch1, conditionA and value1 of the item, index 1 serves switch2,
    // conditionB and value2; load() and store() use the same pairing.
    SourceRow& widgets = sources[which];
    Row* row = new Row();
    Lbel* name = label(caption, 1);
    name->flags |= FlagStretch;
    row->addChild(name, -1);
    widgets.source = new Inputbox(nullptr, font);
    widgets.source->notifyHandler = [this] { store(Toggle::None); };
    row->addChild(widgets.source, -1);
    widgets.condition = new Selectbox(ConditionItems, ConditionCount, font, false);
    widgets.condition->notifyHandler = [this] { store(Toggle::None); };
    row->addChild(widgets.condition, -1);
    widgets.percent = new Intbox(-PercentLimit, PercentLimit, 0, 1, PercentChars, nullptr, font);
    widgets.percent->setUnitText(appLocale().text(TextId::Percent).c_str());
    widgets.percent->notifyHandler = [this] { store(Toggle::None); };
    row->addChild(widgets.percent, -1);
    return row;
}

Row* LogicalSwitchEditForm::buildConditionRow()
{
    const int32_t font = fontForRole(0);
    Row* row = new Row();
    Lbel* caption = label(appLocale().text(TextId::Condition).c_str(), 1);
    caption->flags |= FlagStretch;
    row->addChild(caption, -1);
    operatorBox = new Selectbox(operatorItems_, OperatorCount, font, false);
    operatorBox->notifyHandler = [this] { store(Toggle::None); };
    row->addChild(operatorBox, -1);
    row->addChild(new Spacer(TimeGap, -1), TimeGap);
    // The ramp icon is only a start value; refreshVisibility() replaces it with the one that fits
    // the item.
    upTypeBox = toggleButton(logicDelayIcon(LogicDelayIcon::RampUp));
    upTypeBox->notifyHandler = [this] { store(Toggle::UpType); };
    row->addChild(upTypeBox, -1);
    upTimeBox = timeBox();
    upTimeBox->notifyHandler = [this] { store(Toggle::None); };
    row->addChild(upTimeBox, -1);
    row->addChild(new Spacer(TimeGap, -1), TimeGap);
    downTypeBox = toggleButton(logicDelayIcon(LogicDelayIcon::RampDown));
    downTypeBox->notifyHandler = [this] { store(Toggle::DownType); };
    row->addChild(downTypeBox, -1);
    downTimeBox = timeBox();
    downTimeBox->notifyHandler = [this] { store(Toggle::None); };
    row->addChild(downTimeBox, -1);
    return row;
}

void LogicalSwitchEditForm::load()
{
    // store() returns at once while this is set, so a handler fired by the setters below cannot
    // write half-filled boxes over the item.
    loading_ = true;
    {
        const ModelEdit read(*model_);
        const LogicSwitch& item = *model_->logicSwitch(index_);
        const SwitchItem* items[2] = {&item.switch1, &item.switch2};
        const uint8_t conditions[2] = {item.conditionA(), item.conditionB()};
        const int16_t values[2] = {item.value1, item.value2};
        for (int i = 0; i < 2; ++i) {
            sources[i].source->source = *items[i];
            sources[i].condition->select(conditions[i]);
            sources[i].percent->setValue(Model::valueToPercent(values[i]), true);
        }
        operatorBox->select(int(item.logicOperator));
        upTimeBox->setValue(item.upTime, true);
        downTimeBox->setValue(item.downTime, true);
    }
    loading_ = false;
    refreshVisibility();
}

void LogicalSwitchEditForm::store(Toggle toggle)
{
    if (loading_)
        return;
    {
        ModelEdit edit(*model_);
        // The handlers that lead here exist only if the constructor found an item at index_, so
        // the pointer is used directly.
        LogicSwitch& item = *model_->logicSwitch(index_);
        switch (toggle) {
        case Toggle::Enabled:
            // The exclusive or flips only StateEnabled and leaves the rest of state as it is.
            edit.set(item.state, item.state ^ LogicSwitch::StateEnabled);
            break;
        case Toggle::UpType:
            // setChangeTypes() takes both types at once, so the one that was not pressed is passed
            // back unchanged.
            item.setChangeTypes(item.upType() ^ LogicSwitch::ChangeDelay, item.downType());
            edit.markChanged();
            break;
        case Toggle::DownType:
            item.setChangeTypes(item.upType(), item.downType() ^ LogicSwitch::ChangeDelay);
            edit.markChanged();
            break;
        case Toggle::None:
            break;
        }
        // The press has been carried out in the item, so the buttons are released; left checked,
        // they would show a second state beside their icon.
        for (Buttonbox* button : {head.enabledBox, upTypeBox, downTypeBox})
            button->isChecked = 0;

        edit.set(item.label, head.labelBox->text);
        const int conditionA = sources[0].condition->selected;
        const int conditionB = sources[1].condition->selected;
        // A negative index means that nothing is selected. Both conditions go into the item in one
        // call, so neither is written unless both boxes have a selection.
        if (conditionA >= 0 && conditionB >= 0) {
            const uint8_t before = item.conditions;
            item.setConditions(uint8_t(conditionA), uint8_t(conditionB));
            if (item.conditions != before)
                edit.markChanged();
        }
        // A percentage that still shows the stored value keeps its finer units.
        int16_t* values[2] = {&item.value1, &item.value2};
        // At 40 units per percent, a stored 1010 is 25.25 percent and shows as 25. While the box
        // still says 25 the 1010 stays; writing the percentage back regardless would lose the
        // remainder at each change of some other box.
        for (int i = 0; i < 2; ++i) {
            const int32_t percent = sources[i].percent->value;
            if (percent != Model::valueToPercent(*values[i]))
                edit.set(*values[i], Model::percentToValue(percent));
        }
        // The box index is the operator number itself, with 0 for the "..." entry.
        if (operatorBox->selected >= 0)
            edit.set(item.logicOperator, operatorBox->selected);
        if (storeSource(item.switch1, sources[0].source->source))
            edit.markChanged();
        if (storeSource(item.switch2, sources[1].source->source))
            edit.markChanged();
        edit.set(item.upTime, upTimeBox->value);
        edit.set(item.downTime, downTimeBox->value);
    }
    // Called after the block above has ended the edit, since refreshVisibility() opens a ModelEdit
    // of its own and reads the values just stored.
    refreshVisibility();
}

void LogicalSwitchEditForm::refreshVisibility()
{
    const ModelEdit read(*model_);
    const LogicSwitch& item = *model_->logicSwitch(index_);
    const bool enabled = item.isEnabled();
    // Starts at 1 because child 0 is the head row: it must stay visible for a disabled item, or
    // the item could not be enabled again here.
    for (int i = 1; i < childCount(); ++i)
        childAt(i)->setVisible(enabled);
    head.showEnabled(enabled);
    upTypeBox->icon =
        &logicDelayIcon(item.upType() == LogicSwitch::ChangeDelay ? LogicDelayIcon::StepUp
                                                                  : LogicDelayIcon::RampUp);
    downTypeBox->icon =
        &logicDelayIcon(item.downType() == LogicSwitch::ChangeDelay ? LogicDelayIcon::StepDown
                                                                    : LogicDelayIcon::RampDown);
    const SwitchItem* items[2] = {&item.switch1, &item.switch2};
    const uint8_t conditions[2] = {item.conditionA(), item.conditionB()};
    for (int i = 0; i < 2; ++i) {
        // The condition and its percentage are offered only for an assigned proportional source.
        // Hidden boxes keep their contents and store() goes on reading them, so hiding them does
        // not reset the item's condition or value.
        const bool proportional =
            items[i]->isAssigned() && items[i]->hasFlag(SwitchItem::FlagProportional);
        sources[i].condition->setVisible(proportional);
        sources[i].percent->setVisible(proportional && conditions[i] != LogicSwitch::ConditionNone);
    }
}

bool LogicalSwitchEditForm::update(int)
{
    // Tested before the item is touched, because without widgets there was no item at index_ to
    // read.
    if (!head.enabledBox) {
        closeForm();
        return false;
    }
    const ModelEdit read(*model_);
    const LogicSwitch& item = *model_->logicSwitch(index_);
    // refreshVisibility() has hidden the live row of a disabled item, so there is no value to
    // bring up to date.
    if (!item.isEnabled())
        return false;
    live.show(model_->runtime.logicSwitches[index_].output, item.hasProportionalOutput(), true);
    return true;
}

bool LogicalSwitchEditForm::handleEvent(int event, int repeat)
{
    if (event == KEY_5 || event == KEY_ESC) {
        closeForm();
        return true;
    }
    return Form::handleEvent(event, repeat);
}
