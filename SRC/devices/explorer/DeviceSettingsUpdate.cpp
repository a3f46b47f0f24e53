// The settings form's update: answers, request passes and the periodic
// part; its keys, the device menu and the loading screen.
#include "devices/explorer/DeviceFileNames.h"
#include "devices/explorer/DeviceMenuForm.h"
#include "devices/explorer/DeviceSettingsForm.h"

#include "devices/registry/DeviceRegistry.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/ColourScheme.h"
#include "gui/FormFactory.h"
#include "gui/FormHost.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "gui/dialogs/FileSelector.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/keyboards/TextKeyboardChoice.h"
#include "gui/widgets/CommandListControl.h"
#include "gui/widgets/IconPaint.h"
#include "model/record/ModelEdit.h"
#include "model/system/UiNotifier.h"
#include "platform/FileLayer.h"
#include "platform/Locale.h"
#include "platform/PathConfine.h"
#include "platform/ResultCode.h"

#include <algorithm>

namespace {

constexpr int DisconnectedSeconds = 1;
constexpr int FailureSeconds = 3;
constexpr int ResultSeconds = 2;
constexpr int WaitIconY = 80;
constexpr int LoadingTextY = 10;
constexpr int VersionLineY = 50;
constexpr int VersionToastPaint = 31;
constexpr const char* SettingsExtension = ".jsn";

enum Failure
{
    NoFailure,
    Disconnected,
    ReadFailed,
    WriteFailed,
};

// Indexed by Failure, like the seconds below, so a new failure needs an entry at the same position
// in both tables.
constexpr TextId FailureTexts[] = {TextId::Ok, TextId::DeviceDisconnected,
                                   TextId::UnableToReadParameters, TextId::UnableToWriteParameters};
constexpr int FailureToastSeconds[] = {0, DisconnectedSeconds, FailureSeconds, FailureSeconds};

} // namespace

// Files one answer through transfer_, then settles the command waiting for it. An address that
// applyAnswer reports as unknown counts as the reply to pendingCommand_, and that item decides
// what follows: a reload, a wizard step or a page change. update passes store as true for read
// answers and false for write answers.
void DeviceSettingsForm::fileAnswer(const uint8_t* data, uint8_t length, bool store)
{
    const DeviceParamTransfer::Filing filing = transfer_.applyAnswer(data, length, store);
    bool understood = filing.known;
    if (filing.unknownAddress && pendingCommand_ >= 0) {
        if (const DevPageItem* item = description_.item(pendingCommand_)) {
            // The flags are only raised here; the next update clears the description and rebuilds,
            // so the present widgets stay in place until this update has finished with them.
            if (item->meaning == DevPageItem::MeaningReset) {
                rebuild_ = true;
                reload_ = true;
                understood = true;
            }
            applyWizard(item->wizard);
            if (item->page != 0)
                pushPage(item->page, "");
        }
        // Cleared even when the item was not found, so a later unknown address is not taken for a
        // second reply to the same command.
        pendingCommand_ = -1;
    }
    if (!understood)
        transfer_.shortPackets = true;
}

// The order matters: a waiting rebuild comes first so that answers and the request pass meet the
// new page, then failures end the form before any widget is refreshed. Returns true when an answer
// was filed or the form is closing.
bool DeviceSettingsForm::update(int /*elapsedMs*/)
{
    if (rebuild_) {
        // Has to precede buildPage, which would otherwise work from the old contents. A plain
        // rebuild, as after an import, skips this and keeps the description.
        if (reload_)
            description_.clear();
        if (pageCount_ > 0)
            buildPage(false);
        refreshWidgets(true);
        // Zero makes the request pass below run in this same update. The pending command is
        // dropped because its index refers to the old page's items.
        requestTimer_ = 0;
        pendingCommand_ = -1;
        rebuild_ = false;
        reload_ = false;
    }
    Failure failure = NoFailure;
    bool filed = false;
    {
        const ModelEdit read(*model_);
        if (registry_->deviceState(deviceId_) != DEV_ACTIVE)
            failure = Disconnected;
        uint8_t data[RequestSlot::PacketSize] = {};
        uint8_t length = 0;
        uint8_t status = 0;
        // Both answers use the same buffer, so the read answer must be filed before the write
        // answer is taken. The failure is overwritten in the same way: if both fail in one update,
        // the write failure is the one reported.
        if (registry_->takeAnswer(PKT_READ, deviceId_, data, &length, &status)) {
            if (status != 0) {
                failure = ReadFailed;
            } else {
                fileAnswer(data, length, true);
                filed = true;
                requestTimer_ = 0;
            }
        }
        if (registry_->takeAnswer(PKT_WRITE, deviceId_, data, &length, &status)) {
            if (status != 0) {
                failure = WriteFailed;
            } else {
                fileAnswer(data, length, false);
                filed = true;
                requestTimer_ = 0;
            }
        }
        // refreshTick stands left of the || so that it runs on every update. After a pass sets
        // 1000 ms, 50 updates count down by 20 and the 51st makes the next pass, unless an answer
        // sets the timer to 0 earlier.
        if (description_.refreshTick(UpdatePeriodMs) || requestTimer_ < 1) {
            requestTimer_ = PassIntervalMs;
            const bool live = livePreviewOn_ && livePreviewPossible_;
            const DeviceParamTransfer::PassResult pass = transfer_.requestPass(live);
            if (pass.wrote)
                navigationAllowed_ = false;
            // Shortens the wait when the pass wrote and reports queued: 100 ms takes five updates
            // to count down, the live 40 ms takes two. The refusal is tested last, so it puts even
            // a live pass back to 100 ms.
            if (pass.wrote && pass.queued)
                requestTimer_ = live ? LiveRetryMs : RetryMs;
            if (pass.refused)
                requestTimer_ = RetryMs;
        } else {
            requestTimer_ -= UpdatePeriodMs;
        }
    }
    if (failure != NoFailure) {
        showToast(&appLocale().text(FailureTexts[failure]), FailureToastSeconds[failure]);
        {
            const ModelEdit read(*model_);
            registry_->reset(false);
        }
        closeForm();
        return true;
    }
    if (filed)
        refreshWidgets(false);
    if (cycle_ == 0)
        periodic();
    cycle_ = (cycle_ + 1) % PeriodicCycles;
    updateSoftKeys();
    return filed;
}

// Renews item visibility and works out afresh whether live preview is possible: the focused widget
// must belong to a List or Int item with MeaningFsVal and a known parameter. While the preview is
// on, that parameter's value is queued for writing at each run.
void DeviceSettingsForm::periodic()
{
    livePreviewPossible_ = false;
    FormComponent* focused = focusedLeaf();
    for (int i = 0; i < widgets_.count(); ++i) {
        DevPageItem* item = description_.item(i);
        if (!item)
            break;
        widgets_[i]->setVisible(description_.isItemVisible(*item, hostClockSeconds()));
        if (item->itemType == DevPageItem::Input)
            refreshInput(*static_cast<CommandListControl*>(widgets_[i]));
        const bool liveKind =
            item->itemType == DevPageItem::List || item->itemType == DevPageItem::Int;
        if (widgets_[i] != focused || !liveKind || item->meaning != DevPageItem::MeaningFsVal)
            continue;
        const DevParam* param = description_.findParam(item->paramId);
        if (!param)
            continue;
        livePreviewPossible_ = true;
        if (!livePreviewOn_)
            continue;
        // Address and value go low byte first. A 2-byte parameter at 0x0123 holding 1500 (0x05DC)
        // gives 23 01 02 DC 05, length 2 + 3 = 5. The cap at 4 keeps the length within these seven
        // bytes.
        const uint8_t group[] = {static_cast<uint8_t>(param->addr),
                                 static_cast<uint8_t>(param->addr >> 8),
                                 param->size,
                                 static_cast<uint8_t>(param->value),
                                 static_cast<uint8_t>(param->value >> 8),
                                 static_cast<uint8_t>(param->value >> 16),
                                 static_cast<uint8_t>(param->value >> 24)};
        const ModelEdit read(*model_);
        registry_->queueWrite(group, static_cast<uint8_t>(std::min<int>(param->size, 4) + 3),
                              deviceId_, 0, DeviceParamTransfer::WriteModeLive, false);
    }
    // Moving the focus off such an item ends the preview, so returning to it does not resume live
    // writes until the key is pressed again.
    if (!livePreviewPossible_)
        livePreviewOn_ = false;
}

void DeviceSettingsForm::updateSoftKeys()
{
    Locale& locale = appLocale();
    const bool ready = navigationAllowed_ && pageShown_;
    softKeys[0].setText(SoftKey::TextKey, &locale.text(TextId::Back));
    softKeys[1].setIcon(ready && wizardOrigin_ == 0 ? SoftKey::IconKey : SoftKey::IconDisabled,
                        &builtinIcon(BuiltinIcon::Tools));
    softKeys[2].setIcon(ready ? SoftKey::IconKey : SoftKey::IconDisabled,
                        &builtinIcon(BuiltinIcon::Refresh));
    if (livePreviewPossible_)
        softKeys[3].setText(livePreviewOn_ ? SoftKey::TextOn : SoftKey::TextKey,
                            &locale.text(TextId::Apply));
    else
        softKeys[3].setIcon(SoftKey::IconKey, &builtinIcon(BuiltinIcon::ListBig));
    softKeys[4].setText(wizardOrigin_ == 0 ? SoftKey::TextKey : SoftKey::TextDisabled,
                        &locale.text(TextId::Ok));
}

bool DeviceSettingsForm::handleEvent(int event, int repeat)
{
    if (Form::handleEvent(event, repeat))
        return true;
    const bool ready = navigationAllowed_ && pageShown_;
    switch (event) {
    case KEY_1:
    case KEY_ESC:
        popPage();
        return true;
    case KEY_2:
        if (ready && wizardOrigin_ == 0)
            openDeviceMenu();
        return true;
    case KEY_3:
        // A rebuild already waiting is left as it is: adding reload_ to one raised by an import
        // would clear the description that was just imported into.
        if (ready && !rebuild_) {
            rebuild_ = true;
            reload_ = true;
        }
        return true;
    case KEY_4:
        if (livePreviewPossible_)
            livePreviewOn_ = !livePreviewOn_;
        else
            screenManager().pushForm(FormTable::create(form_key::CommandOverview, nullptr), true);
        updateSoftKeys();
        return true;
    case KEY_5:
    case KEY_MENU:
        if (navigationAllowed_ && wizardOrigin_ == 0)
            closeForm();
        return true;
    default:
        return false;
    }
}

// --- Device menu ---

bool DeviceSettingsForm::deviceName(char* name)
{
    const ModelEdit read(*model_);
    const DeviceInfo* device = registry_->findDevice(deviceId_);
    if (!device)
        return false;
    // Copies NameSize characters whatever the name's length and terminates after them, so the
    // caller's buffer needs NameSize + 1 bytes.
    std::copy_n(device->name, DeviceInfo::NameSize, name);
    name[DeviceInfo::NameSize] = '\0';
    return true;
}

void DeviceSettingsForm::openDeviceMenu()
{
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::DeviceMenu, deviceId_), true);
    switch (manager.lastResult) {
    case DeviceMenuForm::ChoiceExport:
        exportSettings();
        break;
    case DeviceMenuForm::ChoiceImport:
        importSettings();
        break;
    case DeviceMenuForm::ChoiceFileBrowser:
        manager.pushForm(FormTable::create(form_key::DeviceFiles, deviceId_), true);
        break;
    default:
        break;
    }
}

bool DeviceSettingsForm::exportPath(const String& name, String& path)
{
    // The slash test refuses a name such as "a/b" even though its path would still lie inside the
    // export folder.
    if (name.isEmpty() || name.indexOf('/') >= 0)
        return false;
    String file(name);
    file.append(SettingsExtension);
    return confinePath(ExportFolder, file.c_str(), &path) == 0;
}

void DeviceSettingsForm::exportSettings()
{
    char name[DeviceInfo::NameSize + 1] = {};
    if (!deviceName(name))
        return;
    String fileName;
    // Proposes a file name from the device name: bytes from 0x80 up are dropped and the rest is
    // cut at eight, so "Receiver 12" becomes "Receiver".
    for (const char* c = name; *c && fileName.length() < ExportNameMax; ++c) {
        if (static_cast<unsigned char>(*c) < 0x80)
            fileName.append(*c);
    }
    Locale& locale = appLocale();
    String path;
    // Repeats only when the user declines to overwrite a file, with the typed name kept for the
    // next try. Cancelling, an empty name or a refused path ends the export.
    while (true) {
        showToast(&locale.text(TextId::SetFilename), FailureSeconds);
        if (!editTextWithKeyboard(&fileName, ExportNameMax, true, true)) {
            setToastText(nullptr, 0);
            return;
        }
        if (fileName.isEmpty()) {
            showToast(&locale.text(TextId::UnableToWriteParameters), FailureSeconds);
            return;
        }
        if (!exportPath(fileName, path)) {
            showToast(&locale.text(resultTextId(ResultOpenFailed)), ResultSeconds);
            return;
        }
        dirMake(ExportFolder);
        FileInfo info;
        if (fileStat(path.c_str(), &info) != 1 ||
            askYesNo(locale.text(TextId::FileExistsOverwrite)))
            break;
        setToastText(nullptr, 0);
    }
    const int result = description_.exportSettings(path.c_str(), name);
    if (result == 0)
        showToast(&path, ResultSeconds);
    else
        showToast(&locale.text(resultTextId(result)), ResultSeconds);
}

int DeviceSettingsForm::importFrom(const char* path)
{
    const int result = description_.importSettings(path);
    // Raises rebuild_ without reload_, so the next update builds the page from the description
    // with the imported values. A failed import schedules nothing.
    if (result == 0) {
        requestTimer_ = 0;
        rebuild_ = true;
    }
    return result;
}

void DeviceSettingsForm::importSettings()
{
    // Handed over by pointer as the starting folder and used afterwards as the chosen file, both
    // in the question and for the import.
    String path(ExportFolder);
    ScreenManager& manager = screenManager();
    manager.pushForm(FormTable::create(form_key::FileChoice, {&path, "jsn", 0}), true);
    if (manager.lastResult == 0)
        return;
    Locale& locale = appLocale();
    String detail(locale.text(TextId::ImportSettings));
    detail.append(' ');
    detail.append(path);
    if (!askYesNo(locale.text(TextId::ApplyChanges), &detail))
        return;
    const int result = importFrom(path.c_str());
    if (result != 0)
        showToast(&locale.text(resultTextId(result)), ResultSeconds);
}

// --- Painting ---

void DeviceSettingsForm::paintForm(Canvas& canvas)
{
    if (pageShown_) {
        Form::paintForm(canvas);
        return;
    }
    const Canvas::Point origin = canvas.getAbsolutePosition();
    const int32_t w = canvas.width();
    const ImageData& wait = builtinIcon(BuiltinIcon::Wait);
    drawColor = themeColor(ColourForeground);
    drawIcon(canvas, wait, (w - wait.width()) / 2, WaitIconY);
    const String& loading = appLocale().text(TextId::Loading);
    const int32_t font = fontForRole(0);
    canvas.drawText(origin.x + (w - textWidth(font, loading.c_str())) / 2, origin.y + LoadingTextY,
                    loading.c_str(), font);
    if (!oldFirmware_)
        return;
    String line(appLocale().text(TextId::RecommendedMinimumVersion));
    line.append(' ');
    line.appendHex(description_.minFwMajor);
    line.append('.');
    line.appendHex(description_.minFwMinor, 2, true);
    const int32_t small = fontForRole(1);
    canvas.drawText(origin.x + (w - textWidth(small, line.c_str())) / 2, origin.y + VersionLineY,
                    line.c_str(), small);
    // Only paints that show the version line are counted. Testing for equality brings the toast up
    // on the 31st of them and not on each one after it.
    if (++paintCount_ == VersionToastPaint)
        showToast(&line, FailureSeconds);
}
