/*
 * Runs the whole start-up inside one update() call of the form that shows the logos. The sequence
 * repairs interrupted saves, reads the settings, asks whether to start and brings up a model,
 * waiting on other screens where something fails or needs a choice. Repairs come before the reads
 * that depend on them, and the answer to the question decides later whether the model selection
 * opens.
 */
#include "mainmenu/system/BootForm.h"

#include "devices/explorer/DeviceFileNames.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/LoopServices.h"
#include "gui/ScreenManager.h"
#include "mainmenu/system/StartupLogos.h"
#include "mainmenu/system/SystemLoads.h"
#include "model/files/ConfigFile.h"
#include "model/files/ModelFileMoves.h"
#include "model/files/SaveAll.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "platform/FileSave.h"
#include "platform/HostBridge.h"
#include "platform/Locale.h"
#include "platform/Numeric.h"
#include "platform/ResultCode.h"

namespace {

constexpr int CardErrorToastSeconds = 65535;
constexpr int FailureToastSeconds = 3;
constexpr uint32_t KeysButUpDownPower = 0xFFF8FF;
constexpr uint8_t PowerAsksStartQuestion = 0x40;

enum StartAnswer : int64_t
{
    AnswerSwitchOff = 0,
    AnswerStart = 1,
    AnswerSelectModel = 2,
};

// The folders the firmware saves files into.
constexpr const char* SaveFolders[] = {".", "./Model", ExportFolder};

// "Start transmitter?"; switches off on No.
int64_t askStartQuestion()
{
    ScreenManager& manager = screenManager();
    pushAndWait(FormTable::create(form_key::BootMessage));
    const int64_t answer = manager.lastResult;
    // powerOff() can return, so the answer is still handed to the caller.
    if (answer == AnswerSwitchOff)
        powerOff();
    return answer;
}

bool startQuestionWanted(const Config& config)
{
    return !config.fastStart() ||
           (buttonMask.load(std::memory_order_relaxed) & KeysButUpDownPower) != 0 ||
           (loopServices().powerFlags() & PowerAsksStartQuestion) != 0;
}

// A screen of another group, opened with warnings and the power key enabled.
void openScreen(const FormKey<void>& key)
{
    popupOpen = false;
    pushAndWait(FormTable::create(key));
}

} // namespace

BootForm::BootForm()
{
    popupOpen = true;
}

BootForm::~BootForm()
{
    popupOpen = false;
}

bool BootForm::update(int)
{
    // Blocks here until each screen the sequence opens has closed; closing the form afterwards
    // keeps the start-up from running twice.
    bootSequence();
    appConfig().armInactivityCheck();
    closeForm();
    return false;
}

int32_t BootForm::updatePeriod()
{
    return UpdatePeriodMs;
}

void BootForm::paintForm(Canvas& canvas)
{
    paintStartupLogos(canvas);
}

void bootSequence()
{
    randomSeed(hostClockSeconds());
    // Goes before the sweep of temporary files, which could delete the one needed here, and before
    // the settings are read.
    finishCutSave(ConfigFilePath, isWholeSettingsFile);
    for (const char* folder : SaveFolders)
        removeStaleTemporaries(folder);
    Config& config = appConfig();
    // Without a question this stays 0, which does no harm: only AnswerSelectModel is tested
    // further down.
    int64_t answer = AnswerSwitchOff;
    const int settings = readSettings(CardErrorToastSeconds);
    // Done before the settings result is acted on, so no screen opens while model files are still
    // half moved.
    finishModelFileMoves();
    if (settings != ResultOk) {
        answer = askStartQuestion();
        openScreen(form_key::Config);
    } else if (startQuestionWanted(config)) {
        answer = askStartQuestion();
    }

    const int calibration = config.controls.loadCalibration();
    if (calibration != ResultOk) {
        showToast(&appLocale().text(resultTextId(calibration)), FailureToastSeconds);
        openScreen(form_key::Inputs);
    }

    if (answer == AnswerSelectModel) {
        pushAndWait(FormTable::create(form_key::SelectModel, SelectModelCaller::Startup));
        // Leaving the selection without a choice falls through to the last model.
        if (config.model.runtime.runState != Model::RunNone)
            return; // a model was chosen; the selection started its applications
    }

    ModelLoadFailure failure;
    if (installLastModel(0, &failure) != ResultOk) {
        showModelLoadFailure(config.modelFile, failure);
        openScreen(form_key::NewModel);
        return;
    }
    warnWhenControlsChanged();
    reloadLuaApps(1);
}
