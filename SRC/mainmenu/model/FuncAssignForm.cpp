#include "mainmenu/model/FuncAssignForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/keyboards/TextKeyboardChoice.h"
#include "gui/widgets/Inputbox.h"
#include "gui/widgets/Intbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/model/ControlsAssignForm.h"
#include "mainmenu/model/ModelFunctionRules.h"
#include "mainmenu/model/ModelMenuDialogs.h"
#include "mainmenu/WizardStep.h"
#include "model/Config.h"
#include "model/Model.h"
#include "platform/Locale.h"

namespace {

constexpr int HelpPage = 48;

constexpr int16_t ControlWidth = 101;
constexpr int16_t TrimWidth = 86;
constexpr int16_t TrimMaxWidth = 106;
constexpr uint8_t ListPadding = 5;
constexpr uint8_t HeaderPadding = 5;

bool isUserFunction(int16_t id)
{
    return id >= FunctionId::FirstUser && id <= FunctionId::LastUser;
}

Lbel* headerLabel(TextId caption)
{
    return new Lbel(appLocale().text(caption).c_str(), 0, HeaderPadding, fontForRole(1));
}

} // namespace

FuncAssignForm::FuncAssignForm(Model* model)
    : model_(model ? model : &appConfig().model),
      wizard_((model_->newModelFlags & Model::NewModelWizard) != 0)
{
    setWizardSoftKeys(*this, wizard_);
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
    list_->notifyCallback = onListFocusChanged;
    list_->notifyContext = this;
    addChild(list_);

    ensureModelFunctions(*model_);
    buildRows();
    if (list_->childCount() > 0)
        list_->childAt(0)->focus();
    updateSoftKeys();
}

FuncAssignForm::~FuncAssignForm() = default;

void FuncAssignForm::buildRows()
{
    const int remembered = list_->focusIndex;
    list_->clear();
    labels_.clear();
    controls_.clear();
    trims_.clear();
    ranges_.clear();

    const int32_t font = fontForRole(0);
    Model::lock();
    model_->sortLists();
    for (int i = 0; ModelFunction* function = model_->function(i); ++i) {
        auto* row = new Row;
        String number;
        number.appendFixed(i + 1, 0, 2);
        row->addChild(new Lbel(number.c_str(), 1, 0, font), -1);

        auto* label = new Textbox(function->label, LabelLength, font, false);
        label->flags |= FlagStretch;
        auto* control = new Inputbox(&function->control, font);
        auto* trim = new Inputbox(&function->trimControl, font);
        auto* range = new Intbox(-100, 100, function->trimMax, 1, 4, nullptr, font);
        range->setUnit(const_cast<String*>(&appLocale().text(TextId::Percent)));
        range->setVisible(function->trimControl.isAssigned());
        FormComponent* widgets[] = {label, control, trim, range};
        for (FormComponent* widget : widgets) {
            widget->notifyCallback = onRowChanged;
            widget->notifyContext = this;
        }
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
    model_->unlock(0);

    FormComponent* row = list_->childAt(remembered);
    if (!(row && row->focus()) && list_->childCount() > 0)
        list_->childAt(list_->childCount() - 1)->focus();
    updateSoftKeys();
}

void FuncAssignForm::onRowChanged(void* screen, FormComponent*)
{
    auto* form = static_cast<FuncAssignForm*>(screen);
    const int i = form->list_->focusIndex;
    if (i < 0)
        return;
    Model& model = *form->model_;
    Model::lock();
    ModelFunction* function = model.function(i);
    if (function && i < form->rowCount()) {
        function->control = form->controlBox(i)->source;
        function->trimControl = form->trimBox(i)->source;
        function->trimMax = static_cast<int8_t>(form->trimRangeBox(i)->value);
        function->label = form->labelBox(i)->text;
        form->trimRangeBox(i)->setVisible(function->trimControl.isAssigned());
    }
    model.unlock(1);
}

void FuncAssignForm::onListFocusChanged(void* screen, FormComponent*)
{
    static_cast<FuncAssignForm*>(screen)->updateSoftKeys();
}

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
            screenManager().pushForm(new ControlsAssignForm(nullptr), true);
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
    if (!askYesNo(&appLocale().text(TextId::AssignAutomatically),
                  &appLocale().text(TextId::DigitalTrims)))
        return;
    autoAssignFunctions(*model_);
    buildRows();
}

void FuncAssignForm::addUserFunction()
{
    Model::lock();
    const int id = model_->freeUserFunctionId();
    if (id <= 0 || model_->functions.count() >= ModelFunction::MaxFunctions) {
        model_->unlock(1);
        return;
    }
    ModelFunction record(static_cast<int16_t>(id));
    if (record.control.hasFlag(SwitchItem::FlagProportionalAllowed))
        record.control.flags |= SwitchItem::FlagProportional;
    if (model_->addFunction(record) != 0) {
        model_->unlock(1);
        return;
    }
    model_->unlock(1);

    // The keyboard edits a copy: the model is not locked while it is open.
    String label;
    editTextWithKeyboard(&label, LabelLength, false, false);
    Model::lock();
    if (ModelFunction* added = model_->findFunction(static_cast<int16_t>(id)))
        added->label = label;
    model_->unlock(1);
    buildRows();
    if (list_->childCount() > 0)
        list_->childAt(list_->childCount() - 1)->focus();
    updateSoftKeys();
}

void FuncAssignForm::deleteOrReset()
{
    const int i = list_->focusIndex;
    if (i < 0)
        return;
    Model::lock();
    const ModelFunction* function = model_->function(i);
    const int16_t id = function ? function->id : FunctionId::None;
    const String label = function ? String(function->label) : String();
    model_->unlock(0);
    if (!function)
        return;
    const TextId title = isUserFunction(id) ? TextId::ReallyDelete : TextId::AssignAutomatically;
    if (!askYesNo(&appLocale().text(title), &label))
        return;
    Model::lock();
    const ModelFunction* still = model_->function(i);
    if (still && isStoredFunctionId(still->id))
        model_->deleteFunction(still->id);
    model_->unlock(1);
    ensureModelFunctions(*model_);
    buildRows();
}
