/*
 * Reads the settings and the last model and turns failures into something the user can see.
 * Settings fall back to built-in defaults, after an unreadable file has been copied aside. A model
 * is loaded into a temporary object first and replaces the running one only on success, so a
 * failed load changes nothing. The remaining functions explain a failed model load and open a form
 * that the caller waits for.
 */
#include "mainmenu/system/SystemLoads.h"

#include "gui/Form.h"
#include "gui/FormFactory.h"
#include "gui/ScreenManager.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "model/files/ConfigFile.h"
#include "model/files/ModelFileReader.h"
#include "model/record/Model.h"
#include "model/record/ModelEdit.h"
#include "model/system/Config.h"
#include "model/system/UiNotifier.h"
#include "platform/FileLayer.h"
#include "platform/FileSave.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"

#include <QDebug>

#include <memory>
#include <new>

namespace {

constexpr int FailureToastSeconds = 3;
constexpr const char* ConfigBackupPath = "./Config.jsn.bak";

void toastResult(int code)
{
    showToast(&appLocale().text(resultTextId(code)), FailureToastSeconds);
}

// The model's RC switch is paired again once it is in place.
void connectRcSwitch(Model& model)
{
    if (model.globalOption(Model::OptRcSwitchEnabled) && model.rcSwitchId != 0)
        model.setGlobalOption(Model::OptRcSwitchPending, true);
}

// A settings file that exists but cannot be read is copied aside: true
// when it was kept or there was none, so the defaults may replace it.
bool keepUnreadableSettings(int result)
{
    // fileStat answers 0 when there is no such file, so there is nothing to keep.
    FileInfo info;
    if (fileStat(ConfigFilePath, &info) == 0)
        return true;
    if (saveCopy(ConfigFilePath, ConfigBackupPath) != ResultOk) {
        qDebug("%s could not be read (result %d) nor kept as %s: left as it is", ConfigFilePath,
               result, ConfigBackupPath);
        return false;
    }
    qDebug("%s could not be read (result %d): kept as %s", ConfigFilePath, result,
           ConfigBackupPath);
    return true;
}

// The built-in default settings take over and are written at once, so
// that the next start finds them.
void installDefaultSettings(bool mayReplaceFile)
{
    Config& config = appConfig();
    // Without defaults nothing is written, and a file on the card stays as it is.
    if (config.loadDefaults() != ResultOk) {
        qDebug("The built-in default settings could not be read");
        return;
    }
    if (!mayReplaceFile) {
        config.clearChanged(); // written only after a change of the user's
        return;
    }
    const int saved = config.save();
    if (saved == ResultOk)
        qDebug("%s written with the built-in default settings", ConfigFilePath);
    else
        qDebug("%s could not be written with the built-in default settings (result %d)",
               ConfigFilePath, saved);
}

} // namespace

int readSettings(int cardErrorSeconds)
{
    Config& config = appConfig();
    const int first = config.load();
    // The second attempt covers a passing read error. Its own code is dropped; if it fails too,
    // the first code decides the toast and the result.
    if (first == ResultOk || config.load() == ResultOk)
        return ResultOk;
    // The copy is made while the argument is evaluated, before the defaults can overwrite the
    // file.
    installDefaultSettings(keepUnreadableSettings(first));
    if (first == ResultOpenFailed)
        showToast(&appLocale().text(TextId::ErrorReadingSdCard), cardErrorSeconds);
    else
        toastResult(first);
    // Still an error code even when the defaults are now in use, so the caller can tell that the
    // user's settings were not read.
    return first;
}

int installLastModel(int32_t deferWarningsMs, ModelLoadFailure* failure)
{
    Config& config = appConfig();
    // nothrow turns a lack of memory into a result code. That case shows its toast even when the
    // caller passed failure.
    std::unique_ptr<Model> loaded(new (std::nothrow) Model(config.channelCount));
    if (!loaded) {
        toastResult(ResultLowMemory);
        return ResultLowMemory;
    }
    // The slow file read happens before the edit below begins, so the model lock is not held
    // during it.
    const int result = loaded->load(config.modelFile, false, failure);
    if (result != ResultOk) {
        if (!failure)
            toastResult(result);
        return result;
    }
    Model& running = config.model;
    // Lives until the function returns, so the replacement, the receiver check, the link reset and
    // the RC switch pairing form one step under the lock.
    const ModelEdit edit(running); // as read from its file: unchanged
    running.makeCurrentModel(*loaded);
    running.requestReceiverCheck();
    config.resetReceiverLink();
    connectRcSwitch(running);
    if (deferWarningsMs > 0)
        screenManager().deferWarnings(deferWarningsMs);
    return ResultOk;
}

void showModelLoadFailure(const char* fileName, const ModelLoadFailure& failure)
{
    String path;
    modelFilePath(fileName, &path);
    FileInfo info;
    if (fileStat(path.c_str(), &info) == 0) {
        toastResult(ResultModelOpenFailed); // no file: nothing more to tell
        return;
    }
    String where;
    where.assign(path);
    if (failure.line > 0) {
        where.append(':');
        where.appendFixed(failure.line, 0);
        where.append(':');
        where.appendFixed(failure.column, 0);
    }
    showMessage(appLocale().text(TextId::UnableToOpenModel), &where,
                &appLocale().text(resultTextId(modelLoadFailureMeaning(failure).result)));
}

void warnWhenControlsChanged()
{
    if (appConfig().model.preflightMask != 0)
        pushAndWait(FormTable::create(form_key::ControlsChanged));
}

bool pushAndWait(std::unique_ptr<Form> form)
{
    ScreenManager& manager = screenManager();
    const int pushed = manager.pushForm(std::move(form), true);
    // lastResult is read only after a completed push; otherwise it would not belong to this form.
    return pushed == ScreenManager::PushDone && manager.lastResult != 0;
}
