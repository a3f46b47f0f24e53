/*
 * Builds a pending model beside the running one and leads it through the set-up pages before it
 * takes over. The constructor lays out hidden controls, and the first update saves the running
 * model and creates pending_; keys count only after that. F5 passes through start, which puts the
 * name and type into pending_, to runSequence, which shows the pages and moves by their answers.
 * That ends in finish, which hands pending_ to Config and saves, or in leaveSequence, which keeps
 * pending_ and sets the running model's colours again.
 */
#include "mainmenu/model/NewModelForm.h"

#include "graphics/BuiltinIcons.h"
#include "graphics/Font.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/MenuPositions.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "gui/widgets/Spacer.h"
#include "gui/widgets/Textbox.h"
#include "mainmenu/WizardStep.h"
#include "mainmenu/model/HeliSwash.h"
#include "model/files/SaveAll.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <new>

namespace {

constexpr int HelpPage = 52;
constexpr int SavingToastSeconds = 1;
constexpr int FailureToastSeconds = 3;
constexpr uint8_t LabelPadding = 10;
constexpr int16_t TopGap = 4;
constexpr int16_t NameGap = 8;

struct TypeButton
{
    TextId label;
    BuiltinIcon picture;
    int32_t modelType;
};

// buildContent creates the buttons in this order and selectedType maps a button back by its index.
// Rows may change places, but adding or removing one means changing TypeCount too.
constexpr TypeButton typeTable[NewModelForm::TypeCount] = {
    {TextId::Aero, BuiltinIcon::ModelAir, Model::TypeAircraft},
    {TextId::Heli, BuiltinIcon::ModelHeli, Model::TypeHelicopter},
    {TextId::General, BuiltinIcon::ModelGKW, Model::TypeGeneral},
    {TextId::XCopter, BuiltinIcon::ModelCopter, Model::TypeMulticopter},
};

// The steps of the sequence, in order; 0 leaves it.
enum Step : int
{
    // The values index the pages table, so a new step needs its key at the same position there.
    // Stepping back from ImageStep gives 1 - 1 = 0, which ends the loop in runSequence.
    LeaveStep = 0,
    ImageStep,
    BasicsStep,
    FunctionsStep,
    ServosStep,
    SwashStep,
    ConfirmStep,
};

// The page of each step before the confirmation, by step number.
constexpr FormKey<EditedModel> pages[ConfirmStep] = {
    {},
    form_key::ModelImage,
    form_key::BasicProps,
    form_key::FuncAssign,
    form_key::ServoAssign,
    form_key::SwashMix,
};

// The step after (direction 1) or before (-1) `step`; Swash Mix only for a
// mixed swash.
int neighbour(int step, int direction, const Model& model)
{
    step += direction;
    // Without a mixed swash, going forward from ServosStep gives 5 and then 6, the confirmation;
    // going back from ConfirmStep gives 5 and then 4. The model is asked at each move, so a swash
    // changed on an earlier page counts at once.
    if (step == SwashStep && !hasMixedSwash(model)) {
        step += direction;
    }
    return step;
}

Lbel* label(TextId caption)
{
    return new Lbel(appLocale().text(caption).c_str(), 0, LabelPadding, fontForRole(2));
}

// Makes the running model's colour scheme current again.
void applyRunningColours()
{
    Config& config = appConfig();
    uint8_t scheme = 0;
    {
        // The scheme is copied out in a block of its own, so the guard has ended before setColor
        // runs.
        const ModelEdit read(config.model);
        scheme = config.model.colorScheme;
    }
    config.setColor(scheme);
}

} // namespace

NewModelForm::NewModelForm()
{
    softKeys[4].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::Forward));
    stopLuaApps();
    Config& config = appConfig();
    if (config.modelLocked()) {
        screenManager().pushForm(FormTable::create(form_key::ModelLock, ModelLockMode::Other),
                                 true);
        stopLuaApps();
    }
    // Asked a second time because the lock page may have cleared the lock by now.
    if (config.modelLocked()) {
        closeForm();
    } else {
        showToast(&appLocale().text(TextId::Saving), SavingToastSeconds);
    }
    helpPage = HelpPage;
    setTitle(&appLocale().text(TextId::NewModel));
    boxStyle = BoxRoundRect | BackgroundIsTheme;
    backgroundColor = ColourBox;
    // Runs even when the form is about to close, so nameBox and the type buttons exist for the
    // methods that use them.
    buildContent();

    Model& running = config.model;
    const ModelEdit edit(running); // run-time state only
    if (running.globalOption(Model::OptRcSwitchEnabled) && running.rcSwitchId != 0) {
        running.setGlobalOption(Model::OptRcSwitchPending, true);
    }
}

NewModelForm::~NewModelForm()
{
    // Frees the pending model before the Lua applications are loaded again, so the two do not need
    // memory at the same time.
    pending_.reset();
    reloadLuaApps(0);
}

void NewModelForm::buildContent()
{
    addChild(new Spacer(-1, TopGap));
    Row* nameRow = new Row();
    nameRow->addChild(label(TextId::Name), -1);
    nameBox = new Textbox(String(), NameLength, fontForRole(2), false);
    nameBox->flags |= FlagStretch;
    nameBox->notifyHandler = [this] { updateSoftKeys(); };
    nameRow->addChild(nameBox, -1);
    addChild(nameRow);
    addChild(new Spacer(-1, NameGap));
    addChild(label(TextId::ModelType));

    Row* types = new Row();
    for (int i = 0; i < TypeCount; ++i) {
        const TypeButton& entry = typeTable[i];
        Buttonbox* button = new Buttonbox(new String(appLocale().text(entry.label)),
                                          &builtinIcon(entry.picture), fontForRole(0));
        button->flags |= FlagStretch;
        button->notifyHandler = [this] { updateSoftKeys(); };
        button->actionHandler = [button] { button->isChecked = 1; };
        typeButtons[i] = button;
        types->addChild(button, -1);
    }
    addChild(types);

    setVisible(false);
    updateSoftKeys();
}

int32_t NewModelForm::selectedType() const
{
    // The first checked button in table order wins. Since 0 stands for no choice in updateSoftKeys
    // and start, no entry of typeTable may have 0 as its type.
    for (int i = 0; i < TypeCount; ++i) {
        if (typeButtons[i]->isChecked) {
            return typeTable[i].modelType;
        }
    }
    return 0;
}

void NewModelForm::updateSoftKeys()
{
    // This decides only how the key looks. start makes the same two tests when F5 arrives, so both
    // places must change together.
    const bool usable = nameBox->text.length() != 0 && selectedType() != 0;
    softKeys[4].kind = usable ? SoftKey::IconKey : SoftKey::IconDisabled;
}

int32_t NewModelForm::updatePeriod()
{
    return UpdatePeriodMs;
}

bool NewModelForm::update(int)
{
    if (ready_) {
        return false;
    }
    prepare();
    return true;
}

void NewModelForm::prepare()
{
    // Clears the "Saving" toast first; done later, it would wipe out a failure toast raised below.
    showToast(nullptr, 0);
    Config& config = appConfig();
    Model& running = config.model;
    {
        const ModelEdit edit(running); // run-time state only
        running.stopTelemetryLog();
    }

    // Without a loaded model there is nothing to keep; saving the cleared
    // model would overwrite the file that failed to load.
    bool loaded = false;
    {
        const ModelEdit read(running);
        loaded = running.runtime.runState != Model::RunNone;
    }
    Model* copy = loaded ? new (std::nothrow) Model(config.channelCount) : nullptr;
    if (copy) {
        {
            // The guard covers only the copying and the change mark; it ends with this block,
            // before the file is written.
            ModelEdit edit(*copy); // the copy counts as changed
            copy->copyFrom(running);
            edit.markChanged();
        }
        const int result = copy->save(true);
        delete copy;
        if (result != ResultOk) {
            showToast(&appLocale().text(resultTextId(result)), FailureToastSeconds);
        }
    }

    pending_.reset(new (std::nothrow) Model(config.channelCount));
    if (pending_) {
        // A new model starts with the colours in use, as a cleared model does.
        pending_->colorScheme = config.colorScheme;
        pending_->newModelFlags |= Model::NewModelWizard;
    }
    setVisible(true);
    focusNext();
    ready_ = true;
}

bool NewModelForm::handleEvent(int event, int repeat)
{
    if (!pending_ || !ready_) {
        return false;
    }
    // The base form gets the key first, so the focused widget can use it before Esc and F5 are
    // looked at here.
    if (Form::handleEvent(event, repeat)) {
        return true;
    }
    if (event == KEY_ESC) {
        closeForm();
        return true;
    }
    if (event != KEY_5 || !start()) {
        return false;
    }
    runSequence();
    return true;
}

bool NewModelForm::start()
{
    const int32_t type = selectedType();
    if (nameBox->text.length() == 0 || type == 0) {
        return false;
    }
    pending_->name = nameBox->text.c_str();
    // Functions are cleared only when the type differs from the one pending_ already has. A second
    // F5 with the same type keeps the assignments made on the pages, while a switch from Heli to
    // Aero drops them.
    if (pending_->modelType != type) {
        pending_->clearFunctions();
        pending_->modelType = type;
    }
    return true;
}

void NewModelForm::runSequence()
{
    ScreenManager& manager = screenManager();
    int step = ImageStep;
    int direction = 1;
    while (step != LeaveStep) {
        if (step == ConfirmStep) {
            if (askYesNo(TextId::CreateAndActivateModel)) {
                finish();
                return;
            }
            direction = -1;
        } else if (std::unique_ptr<Form> page = FormTable::create(pages[step], pending_.get())) {
            // The page edits the pending model directly, so nothing is copied back. The call
            // returns once the page has closed, which is why lastResult can be read straight after
            // it.
            manager.pushForm(std::move(page), true);
            const int64_t answer = manager.lastResult;
            if (answer != WizardNext && answer != WizardBack) {
                break;
            }
            direction = answer == WizardNext ? 1 : -1;
        }
        // Tested after a page and after a No alike, and before the next step is chosen, so that no
        // further page opens once everything is to close.
        if (manager.closeAllRequested || appConfig().shutdownRequested()) {
            break;
        }
        step = neighbour(step, direction, *pending_);
    }
    leaveSequence();
}

void NewModelForm::leaveSequence()
{
    updateSoftKeys();
    // A page may have put the pending model's colours on the display; that model is not the
    // running one, so its colours must not stay.
    applyRunningColours();
    updateSoftKeys();
}

void NewModelForm::finish()
{
    // Must come before setModel, while the additional flight mode can still become part of the
    // model handed over.
    if (pending_->modelType == Model::TypeHelicopter) {
        pending_->addAutorotationMode();
    }
    Config& config = appConfig();
    config.setModel(*pending_);
    // Freed only after setModel has taken the model over. From here on handleEvent ignores keys,
    // because pending_ is null.
    pending_.reset();
    // Saved before Servo Setup opens, so storing the new model does not depend on how that page is
    // left.
    saveModelAndConfig();
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::ServoSetup), true);
    resetMenuPositions();
    manager.closeAll();
    applyRunningColours();
}
