/*
 * Builds the helicopter tuning menu and opens the screen behind each entry. A constant table gives
 * order, text and visibility of the entries; the constructor tests the model against it once and
 * records the item of each added row, and a press maps the focused row back to that item. Flight
 * modes and the two curves may ask a question and change the model before their screen opens.
 * Model access happens inside short ModelEdit scopes that end before a screen is pushed, and the
 * prompt flags keep a question from returning while the page lives.
 */
#include "mainmenu/finetun/HeliWizardForm.h"

#include "devices/registry/DeviceRegistry.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Frame.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/TextLabel.h"
#include "mainmenu/finetun/FineTuningWidgets.h"
#include "mainmenu/finetun/HeliTuningIcons.h"
#include "mainmenu/finetun/SpiritUnit.h"
#include "mainmenu/model/HeliSwash.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "platform/Locale.h"

#include <iterator>

namespace {

constexpr uint8_t LabelPadding = 10;
constexpr int LabelFontRole = 2;
constexpr const char* LinkMarker = " >>";
constexpr const char* SubItemPrefix = " - ";
constexpr const char* ListSeparator = ", ";
// More flight modes than this and the idle-up question is not asked.
constexpr int IdleUpQuestionLimit = 2;

using Item = HeliWizardForm::Item;

struct Entry
{
    Item item;
    TextId text;
    bool subItem;                      // one of the curves of the entry above
    bool (*shown)(const Model& model); // null: always
};

// The table order is the order on the page; the two sub-items follow the function curves they
// belong to. The lambdas capture nothing, which lets them convert to plain function pointers.
constexpr Entry Rows[] = {
    {Item::SwashMix, TextId::SwashMix, false, hasMixedSwash},
    {Item::FlybarlessUnit, TextId::Spirit, false,
     [](const Model& m) { return m.rotorDirection == HeliFlybarlessUnit; }},
    {Item::FlightModes, TextId::FlightModes, false, nullptr},
    {Item::FunctionCurves, TextId::FunctionCurves, false, nullptr},
    {Item::ThrottleCurve, TextId::ThrottleCurve, true, nullptr},
    {Item::PitchCurve, TextId::PitchCurve, true, nullptr},
    {Item::Gyro, TextId::GyroSettings, false, nullptr},
    {Item::Governor, TextId::GovernorSettings, false,
     [](const Model& m) { return m.globalOption(Model::OptGovernor); }},
};

const Entry* rowOf(Item item)
{
    for (const Entry& row : Rows) {
        if (row.item == item)
            return &row;
    }
    return nullptr;
}

void open(std::unique_ptr<Form> form)
{
    screenManager().pushForm(std::move(form), true);
}

} // namespace

HeliWizardForm::HeliWizardForm() : MenuPageForm(TextId::HeliTuning), model_(&appConfig().model)
{
    setButtonBarHidden(false);
    softKeys[0].setText(SoftKey::TextKey, &appLocale().text(TextId::Esc));
    softKeys[1].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Servo));
    softKeys[2].setIcon(SoftKey::IconKey, &antennaIcon());
    softKeys[4].setText(SoftKey::TextKey, &appLocale().text(TextId::Ok));

    // Visibility is decided in one ModelEdit scope and the labels are built after it, so a later
    // change of the model does not add or remove rows.
    bool shown[std::size(Rows)] = {};
    {
        const ModelEdit read(*model_);
        // The rest of the constructor still runs after closeForm(), so the remaining members are
        // set up even then.
        if (model_->modelType != Model::TypeHelicopter)
            closeForm();
        // With three or more flight modes the question counts as already answered.
        flightModePromptDone_ = model_->flightModeCount > IdleUpQuestionLimit;
        for (size_t i = 0; i < std::size(Rows); ++i)
            shown[i] = !Rows[i].shown || Rows[i].shown(*model_);
    }
    for (size_t i = 0; i < std::size(Rows); ++i) {
        if (shown[i])
            addItem(Rows[i].item);
    }
    focusRememberedEntry();
}

void HeliWizardForm::addItem(Item item)
{
    const Entry* row = rowOf(item);
    String text(row->subItem ? SubItemPrefix : "");
    text.append(appLocale().text(row->text));
    text.append(LinkMarker);
    auto* label = new TextLabel(text, false, LabelPadding, fontForRole(LabelFontRole));
    label->notifyHandler = [this] { openFocusedItem(); };
    // A refused label is not owned by the list and has to be deleted here. The item is recorded
    // only after success, which keeps items_ in step with the list rows.
    if (list()->addChild(label) != 0) {
        delete label;
        return;
    }
    items_.append(static_cast<uint8_t>(item));
}

uint8_t HeliWizardForm::itemAt(int row) const
{
    // 0 is no Item value, so a missing focus or a row out of range makes openFocusedItem() do
    // nothing.
    return row >= 0 && row < items_.count() ? items_[static_cast<uint16_t>(row)] : 0;
}

void HeliWizardForm::openFocusedItem()
{
    switch (static_cast<Item>(itemAt(list()->focusIndex))) {
    case Item::SwashMix:
        open(FormTable::create(form_key::SwashMix, nullptr));
        break;
    case Item::FlybarlessUnit:
        openFlybarlessUnit();
        break;
    case Item::FlightModes:
        openFlightModes();
        break;
    case Item::FunctionCurves:
        open(FormTable::create(form_key::FuncCurve));
        break;
    case Item::ThrottleCurve:
        openCurve(FunctionId::Throttle, TextId::ThrottleCurve, throttlePromptDone_);
        break;
    case Item::PitchCurve:
        openCurve(FunctionId::Collective, TextId::PitchCurve, pitchPromptDone_);
        break;
    case Item::Gyro:
        open(FormTable::create(form_key::Gyro));
        break;
    case Item::Governor:
        open(FormTable::create(form_key::Governor));
        break;
    }
}

void HeliWizardForm::openFlightModes()
{
    if (!flightModePromptDone_) {
        String idleUps;
        for (const char* label : IdleUpLabels) {
            if (!idleUps.isEmpty())
                idleUps.append(ListSeparator);
            idleUps.append(label);
        }
        String kept(appLocale().text(TextId::Autorot));
        kept.append(ListSeparator);
        kept.append(appLocale().text(TextId::Default));
        if (askYesNo(appLocale().text(TextId::CreateFlightModes), &idleUps, &kept)) {
            ModelEdit edit(*model_);
            // A copy by value, so the template stays the same whatever adding modes does to the
            // list.
            const FlightMode first = model_->flightModes[0];
            for (auto label = std::rbegin(IdleUpLabels); label != std::rend(IdleUpLabels);
                 ++label) {
                // A failed addition skips this label and the next one is still tried. After a
                // successful one the new mode is read back as the last, at count - 1.
                if (model_->addFlightMode(first) != 0)
                    continue;
                FlightMode* added = model_->flightModeAt(model_->flightModeCount - 1);
                added->label = *label;
                // The duplicate would otherwise keep the first mode's delay and switch.
                added->delay = 0;
                added->modeSwitch.clear();
                edit.markChanged();
            }
        }
        // Set for either answer, so a declined question is not repeated on this page.
        flightModePromptDone_ = true;
    }
    open(FormTable::create(form_key::FMode));
}

// Opens the editor of one function's curve, first offering to split a curve shared by the flight
// modes. promptDone is the caller's own flag, so throttle and pitch are asked independently. A
// model without the function opens nothing.
void HeliWizardForm::openCurve(int16_t functionId, TextId curveName, bool& promptDone)
{
    int index = -1;
    bool shared = false;
    {
        const ModelEdit read(*model_);
        const ModelFunction* function = model_->findFunction(functionId, &index);
        if (!function)
            return;
        shared = (function->flags & ModelFunction::FlagGlobalCurve) != 0;
    }
    if (shared && !promptDone &&
        askYesNo(appLocale().text(TextId::SetFlModeIndependent), &appLocale().text(curveName),
                 &appLocale().text(TextId::Separate))) {
        ModelEdit edit(*model_);
        // The first ModelEdit ended before the question, so the function is fetched again by its
        // index and tested for null.
        if (ModelFunction* function = model_->function(index)) {
            function->flags &= static_cast<uint8_t>(~ModelFunction::FlagGlobalCurve);
            edit.markChanged();
        }
    }
    promptDone = true;
    open(FormTable::create(form_key::CurveEdit, {model_, index}));
}

void HeliWizardForm::openFlybarlessUnit()
{
    String settingsFile;
    bool hasSettings = false;
    {
        const ModelEdit read(*model_);
        hasSettings = findSpiritSettingsFile(deviceRegistry(), settingsFile);
    }
    // A unit with its own settings file is set up on its device settings
    // screen, which this program does not offer yet: the entry then does
    // nothing.
    if (!hasSettings)
        open(FormTable::create(form_key::DevExplorer));
}

bool HeliWizardForm::handleEvent(int event, int repeat)
{
    // The base form sees the event first; the keys below act on what it leaves.
    if (Form::handleEvent(event, repeat))
        return true;
    switch (event) {
    case KEY_1:
    case KEY_5:
    case KEY_ESC:
        closeForm();
        return true;
    case KEY_2:
        openReceiverMonitor();
        return true;
    case KEY_3:
        open(FormTable::create(form_key::Trainer));
        return true;
    case KEY_MENU:
        return true; // neither help nor a return to the home screen here
    default:
        return false;
    }
}
