/*
 * Shows the model's functions as rows of editable boxes, each bound to a record by its place in
 * the list. Adding, deleting, resetting and automatic assignment change the model first and then
 * call buildRows(), because the bindings hold positions, not records. Questions and the keyboard
 * run outside the edits, so adding and deleting look the record up again afterwards. Leaving sets
 * the flags from which result() derives the wizard's answer.
 */
#include "mainmenu/model/FuncAssignForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ModelFieldBinding.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/keyboards/TextKeyboardChoice.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/WizardStep.h"
#include "mainmenu/model/ModelFunctionRules.h"
#include "model/record/FunctionFields.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 48;

constexpr int16_t ControlWidth = 101;
constexpr int16_t TrimWidth = 86;
constexpr int16_t TrimMaxWidth = 106;
constexpr uint8_t ListPadding = 5;
constexpr uint8_t HeaderPadding = 5;
// The limits come from the field table by name, so the box and the stored field agree on the
// range.
constexpr FieldRange TrimMaxRange = fieldRange(FunctionFields, "Trim-Max");

bool isUserFunction(int16_t id)
{
    return id >= FunctionId::FirstUser && id <= FunctionId::LastUser;
}

Lbel* headerLabel(TextId caption)
{
    return new Lbel(appLocale().text(caption).c_str(), 0, HeaderPadding, fontForRole(1));
}

} // namespace

// model_ is declared before wizard_, so it is already set when the wizard flag is read through it.
FuncAssignForm::FuncAssignForm(Model* model)
    : model_(model ? model : &appConfig().model),
      wizard_((model_->newModelFlags & Model::NewModelWizard) != 0)
{
    setWizardSoftKeys(*this, wizard_);
    // Outside the wizard F1 opens the controls assignment instead of going back, so it gets its
    // own icon.
    if (!wizard_)
        softKeys[0].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Tools));
    softKeys[1].setText(SoftKey::TextKey, &appLocale().text(TextId::Auto));
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::FunctionsAssignment106));
    padding = 0;
    boxStyle = BoxRoundRect;
    backgroundColor = themeColor(ColourBox);
    borderColor = backgroundColor;

    auto* header = new Row;
    Lbel* function = headerLabel(TextId::Function);
    function->flags |= FlagStretch;
    header->addChild(function, -1);
    header->addChild(headerLabel(TextId::Control), ControlWidth);
    header->addChild(headerLabel(TextId::Trim), TrimWidth);
    header->addChild(headerLabel(TextId::TrimMax), TrimMaxWidth);
    header->setDisabled(true);
    addChild(header);

    list_ = new Frame(-1, ListPadding, 1, 0);
    list_->notifyHandler = [this] { updateSoftKeys(); };
    addChild(list_);

    // Missing fixed functions are added before the rows are built, else they would have no row on
    // opening.
    ensureModelFunctions(*model_);
    buildRows();
    // buildRows() can fall back to the last row, but a newly opened screen starts on the first.
    if (list_->childCount() > 0)
        list_->childAt(0)->focus();
    updateSoftKeys();
}

FuncAssignForm::~FuncAssignForm() = default;

void FuncAssignForm::buildRows()
{
    // Read before clear() takes the focused row away. The four vectors hold plain pointers to
    // boxes inside the rows, so they are emptied together with the list.
    const int remembered = list_->focusIndex;
    list_->clear();
    labels_.clear();
    controls_.clear();
    trims_.clear();
    ranges_.clear();

    const int32_t font = fontForRole(0);
    int count = 0;
    {
        const ModelEdit edit(*model_); // the order of the lists is no setting
        model_->sortLists();
        count = model_->functions.count();
    }
    for (int i = 0; i < count; ++i) {
        auto* row = new Row;
        String number;
        number.appendFixed(i + 1, 0, 2);
        row->addChild(new Lbel(number.c_str(), 1, 0, font), -1);

        // Finds the record anew by position at each access, so no pointer into the list is kept.
        // After a change in the order or number of functions a row would address another function
        // until buildRows() has run.
        const auto function = [i](auto& model) { return listRecord(model.functions, i); };
        auto* label = new Textbox(String(), LabelLength, font, false);
        label->flags |= FlagStretch;
        bindRecordField(*label, *model_, function, &ModelFunction::label);
        auto* control = new Inputbox(nullptr, font);
        bindRecordField(*control, *model_, function, &ModelFunction::control);
        auto* range = new Intbox(TrimMaxRange.low, TrimMaxRange.high, 0, 1, 4, nullptr, font);
        range->setUnit(const_cast<String*>(&appLocale().text(TextId::Percent)));
        bindRecordField(*range, *model_, function, &ModelFunction::trimMax);
        auto* trim = new Inputbox(nullptr, font);
        // Handed to the binding and also called once below, because the range box must start out
        // right as well.
        const auto showRange = [trim, range] { range->setVisible(trim->source.isAssigned()); };
        bindRecordField(*trim, *model_, function, &ModelFunction::trimControl, showRange);
        showRange();
        row->addChild(label, -1);
        row->addChild(control, ControlWidth);
        row->addChild(trim, TrimWidth);
        row->addChild(range, TrimMaxWidth);
        list_->addChild(row);
        labels_.append(label);
        controls_.append(control);
        trims_.append(trim);
        ranges_.append(range);
    }

    // After the last of five rows is deleted, position 4 no longer exists and the focus goes to
    // row 3. The same fallback serves a row that refuses the focus.
    FormComponent* row = list_->childAt(remembered);
    if (!(row && row->focus()) && list_->childCount() > 0)
        list_->childAt(list_->childCount() - 1)->focus();
    updateSoftKeys();
}

// Only the icons change here. handleEvent() does not look at them, so addUserFunction() and
// deleteOrReset() check the conditions themselves.
void FuncAssignForm::updateSoftKeys()
{
    const bool room =
        model_->functions.count() < ModelFunction::MaxFunctions && model_->freeUserFunctionId() > 0;
    softKeys[2].setIcon(room ? SoftKey::IconKey : SoftKey::IconDisabled,
                        &builtinIcon(BuiltinIcon::Add));
    softKeys[3].setIcon(list_->focusIndex >= 0 ? SoftKey::IconKey : SoftKey::IconDisabled,
                        &builtinIcon(BuiltinIcon::Delete));
}

bool FuncAssignForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
        if (wizard_) {
            back_ = true;
            closeForm();
        } else {
            screenManager().pushForm(FormTable::create(form_key::ControlsAssign, nullptr), true);
            // The controls screen may have rewritten the controls shown here.
            buildRows();
        }
        return true;
    case KEY_ESC:
        back_ = true;
        closeForm();
        return true;
    case KEY_2:
        assignAutomatically();
        return true;
    case KEY_3:
        addUserFunction();
        return true;
    case KEY_4:
        deleteOrReset();
        return true;
    case KEY_5:
        next_ = wizard_;
        closeForm();
        return true;
    default:
        return false;
    }
}

int64_t FuncAssignForm::result()
{
    return wizardResult(wizard_, back_, next_);
}

void FuncAssignForm::assignAutomatically()
{
    if (!askYesNo(TextId::AssignAutomatically, TextId::DigitalTrims))
        return;
    autoAssignFunctions(*model_);
    buildRows();
}

void FuncAssignForm::addUserFunction()
{
    int id = 0;
    {
        ModelEdit edit(*model_);
        edit.markChanged();
        id = model_->freeUserFunctionId();
        if (id <= 0 || model_->functions.count() >= ModelFunction::MaxFunctions)
            return;
        ModelFunction record(static_cast<int16_t>(id));
        if (record.control.hasFlag(SwitchItem::FlagProportionalAllowed))
            record.control.flags |= SwitchItem::FlagProportional;
        // Any result but 0 ends here, before the keyboard opens.
        if (model_->addFunction(record) != 0)
            return;
    }

    // The keyboard edits a copy: the model is not locked while it is open.
    String label;
    editTextWithKeyboard(&label, LabelLength, false, false);
    {
        ModelEdit edit(*model_);
        // Looked up by id, since the list may have changed while the keyboard was open. If the
        // function has gone, the label is dropped.
        if (ModelFunction* added = model_->findFunction(static_cast<int16_t>(id)))
            added->label = label;
        edit.markChanged();
    }
    buildRows();
    if (list_->childCount() > 0)
        list_->childAt(list_->childCount() - 1)->focus();
    updateSoftKeys();
}

// Deletes the focused function; a fixed one that the model still calls for is then created again
// with its default setup and label, which is the reset. The id and label are copied out so that no
// edit is open during the question.
void FuncAssignForm::deleteOrReset()
{
    const int i = list_->focusIndex;
    if (i < 0)
        return;
    int16_t id = FunctionId::None;
    String label;
    {
        const ModelEdit read(*model_);
        const ModelFunction* function = model_->function(i);
        if (!function)
            return;
        id = function->id;
        label.assign(function->label);
    }
    const TextId title = isUserFunction(id) ? TextId::ReallyDelete : TextId::AssignAutomatically;
    if (!askYesNo(appLocale().text(title), &label))
        return;
    {
        ModelEdit edit(*model_);
        const ModelFunction* still = model_->function(i);
        if (still && isStoredFunctionId(still->id))
            model_->deleteFunction(still->id);
        edit.markChanged();
    }
    // A user function is in none of the rules and stays deleted. A fixed one comes back only when
    // its condition holds: an aircraft's flaps are not created again with a wing type of 1.
    ensureModelFunctions(*model_);
    buildRows();
}
