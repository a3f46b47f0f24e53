/*
 * Drives one DeviceFileSession from the form's periodic update. Key handlers only start or abort
 * an operation, and its result is picked up in a later update, which fills files_, reports a
 * stored file or lists again after a deletion. Rows are built in the order of files_, so the focus
 * index also selects the file. localPath_ is set only while a download is under way and marks the
 * local file that has to go if the download does not complete. Soft keys, row visibility and the
 * exit question are derived again from the session after each change.
 */
#include "devices/explorer/DeviceFileBrowserForm.h"

#include "devices/explorer/DeviceFileNames.h"
#include "devices/registry/DeviceRegistry.h"
#include "graphics/BuiltinIcons.h"
#include "graphics/Canvas.h"
#include "graphics/DisplayDriver.h"
#include "graphics/Font.h"
#include "graphics/ImageData.h"
#include "gui/CentredText.h"
#include "gui/ColourScheme.h"
#include "gui/FormHost.h"
#include "gui/Formatting.h"
#include "gui/Keys.h"
#include "gui/ScreenManager.h"
#include "gui/Toast.h"
#include "gui/dialogs/PagedListRows.h"
#include "gui/dialogs/YesNoQuestion.h"
#include "gui/keyboards/TextKeyboardChoice.h"
#include "gui/widgets/Buttonbox.h"
#include "gui/widgets/Lbel.h"
#include "gui/widgets/Row.h"
#include "model/files/UserFileChanges.h"
#include "model/record/ModelEdit.h"
#include "platform/DeviceText.h"
#include "platform/FileLayer.h"
#include "platform/Locale.h"
#include "platform/ResultCode.h"
#include "platform/SerialTrafficLog.h"

#include <algorithm>

namespace {

constexpr int32_t Left = 0; // Lbel alignments
constexpr int32_t Right = 1;
constexpr uint8_t NamePadding = 10;
constexpr int16_t IconColumn = 30;
constexpr int32_t SideMargin = 10;
// From top to bottom the progress view has the exit question at 30, the path at 55, the bar from
// 80 to 110 and the count at 125.
constexpr int32_t BarFrameY = 80;
constexpr int32_t BarFrameHeight = 30;
constexpr int32_t BarInset = 2;
constexpr int32_t BarWidthReduction = 32; // the frame's margins and insets, and a spare
constexpr int32_t CountY = 125;
constexpr int32_t PathY = 55;
constexpr int32_t QuestionY = 30;

// Converts the name for display only; requests to the device use entry.name unchanged.
void shownName(const DeviceFileInfo& entry, String& out)
{
    out.clear();
    appendDeviceText(out, entry.name.c_str());
}

} // namespace

// The session is initialised before the first listing is requested, and that listing runs on
// through update().
DeviceFileBrowserForm::DeviceFileBrowserForm(Model& model, DeviceRegistry& registry,
                                             uint32_t deviceId)
    : model_(&model), registry_(&registry), deviceId_(deviceId)
{
    transfer_.init(model_, registry_);
    tqLogOpen();
    Locale& locale = appLocale();
    title_ = locale.text(TextId::FileBrowser);
    {
        const ModelEdit read(model);
        if (const DeviceInfo* device = registry.findDevice(deviceId)) {
            // One byte longer than the field and zeroed, so the text is terminated even when the
            // name fills all NameSize bytes.
            char name[DeviceInfo::NameSize + 1] = {};
            std::copy_n(device->name, DeviceInfo::NameSize, name);
            title_.append(" (");
            appendDeviceText(title_, name);
            title_.append(')');
        }
    }
    // Takes the address of title_, which is why the text is a member and not a local.
    setTitle(&title_);
    // The icons are set once here; updateSoftKeys() later switches only the kind of these three
    // keys.
    softKeys[1].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Download));
    softKeys[2].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Refresh));
    softKeys[3].setIcon(SoftKey::IconDisabled, &builtinIcon(BuiltinIcon::Delete));
    // Set before the first update, which would otherwise measure its time from 0.
    lastTick_ = hostClockMs();
    startListing();
    updateSoftKeys();
}

DeviceFileBrowserForm::~DeviceFileBrowserForm()
{
    tqLogClose();
    // Returns early when no download is open, so the cancel below is still needed for a running
    // listing or deletion.
    removePartialDownload(); // the device left or the program closed during a download
    transfer_.cancel();
}

bool DeviceFileBrowserForm::isTransferFinished() const
{
    uint8_t op = 0;
    return transfer_.isFinished(&op);
}

void DeviceFileBrowserForm::startListing()
{
    const int result = transfer_.listFolder(deviceId_, "");
    if (result != ResultOk)
        showStartError(result);
}

void DeviceFileBrowserForm::showStartError(int result)
{
    setToastText(appLocale().text(resultTextId(result)).c_str(), ToastSeconds);
}

// Closes the form or advances the session, then either takes a finished result or checks that the
// running operation is still alive. Returns whether the session was finished on this pass.
bool DeviceFileBrowserForm::update(int /*elapsedMs*/)
{
    {
        const ModelEdit read(*model_);
        if (registry_->deviceState(deviceId_) != DEV_ACTIVE) {
            closeForm();
            return false;
        }
    }
    const int64_t now = hostClockMs();
    // A pass after 500 ms counts as 20, and a clock that was set back counts as 0, so the session
    // never sees a jump or a negative time.
    const int64_t passed = std::clamp<int64_t>(now - lastTick_, 0, UpdatePeriodMs);
    lastTick_ = now;
    transfer_.tick(static_cast<int32_t>(passed));

    uint8_t op = 0;
    const bool finished = transfer_.isFinished(&op);
    if (finished) {
        // The download is complete, so its path is forgotten first; otherwise closing the form
        // would delete the stored file.
        localPath_.clear();
        takeFinishedOperation(op);
    } else {
        uint32_t done = 0;
        uint32_t total = 0;
        // A false result is treated as failure: the partial file goes while its path is still
        // known, then the session is finished so that the list returns.
        if (!transfer_.progress(&done, &total)) {
            removePartialDownload();
            setToastText(appLocale().text(TextId::UnableToReadParameters).c_str(), ToastSeconds);
            transfer_.finish();
        }
    }
    updateSoftKeys();
    return finished;
}

void DeviceFileBrowserForm::takeFinishedOperation(uint8_t op)
{
    switch (op) {
    case FileOpList:
        // The list is copied out before finish() is called. Without a listing the previous files
        // stay.
        if (const DeviceFileList* listing = transfer_.folderList())
            files_ = *listing;
        files_.sort();
        transfer_.finish();
        buildRows();
        break;
    case FileOpDownload: {
        transfer_.finish();
        buildRows();
        Locale& locale = appLocale();
        String stored(locale.text(TextId::Stored));
        stored.append("  \"");
        stored.append(locale.text(TextId::Ok));
        stored.append('"');
        setToastText(stored.c_str(), ToastSeconds);
        break;
    }
    case FileOpDelete:
        // The deleted entry is not removed from files_ here; a new listing replaces the whole
        // list.
        transfer_.finish();
        startListing();
        break;
    default:
        break;
    }
}

void DeviceFileBrowserForm::buildRows()
{
    // Remembered because the rows are about to be removed. After a deletion the focus stays at the
    // same index, or goes to the first row if that index is gone: index 4 with four rows left
    // becomes 0.
    const int previousFocus = focusIndex;
    clear();
    for (uint16_t i = 0; i < files_.count(); ++i) {
        const DeviceFileInfo& entry = files_[i];
        String name;
        shownName(entry, name);
        auto* nameLabel = new Lbel(name.c_str(), Left, NamePadding, fontForRole(0));
        nameLabel->flags |= FlagStretch;
        String size;
        appendByteSize(size, entry.size);
        auto* row = new Row;
        row->addChild(
            paged_list::makeIconMark(entry.isFolder() ? BuiltinIcon::Folder : BuiltinIcon::File),
            IconColumn);
        row->addChild(nameLabel);
        row->addChild(new Lbel(size.c_str(), Right, NamePadding, fontForRole(0)));
        addChild(row);
    }
    if (childCount() > 0)
        focusChild(true, previousFocus >= 0 && previousFocus < childCount() ? previousFocus : 0);
    updateSoftKeys();
}

// Guards each use of focusIndex as an index into files_; an empty list or no focus gives false.
bool DeviceFileBrowserForm::hasFocusedFile() const
{
    return focusIndex >= 0 && focusIndex < static_cast<int>(files_.count());
}

void DeviceFileBrowserForm::updateSoftKeys()
{
    Locale& locale = appLocale();
    const bool finished = isTransferFinished();
    // An operation that ends while the question is showing leaves nothing to abort, so the
    // question is withdrawn.
    if (finished)
        exitQuestion_ = false;
    for (int i = 0; i < childCount(); ++i)
        childAt(i)->setVisible(finished);
    const int32_t fileKey = finished && hasFocusedFile() ? SoftKey::IconKey : SoftKey::IconDisabled;
    softKeys[1].kind = fileKey;
    softKeys[2].kind = finished ? SoftKey::IconKey : SoftKey::IconDisabled;
    softKeys[3].kind = fileKey;
    // Keys 0 and 4 are answered as KEY_1 and KEY_5 in handleEvent(), so these labels must match
    // the branches there.
    if (exitQuestion_) {
        softKeys[0].setText(SoftKey::TextKey, &locale.text(TextId::No));
        softKeys[4].setText(SoftKey::TextKey, &locale.text(TextId::Yes));
    } else {
        softKeys[0].clear();
        softKeys[4].setText(SoftKey::TextKey, &locale.text(finished ? TextId::Ok : TextId::Esc));
    }
}

// Call only when hasFocusedFile() holds: a focus of -1 would be cast to index 65535.
bool DeviceFileBrowserForm::confirmFocusedFile(TextId question, DeviceFileInfo& entry)
{
    entry = files_[static_cast<uint16_t>(focusIndex)];
    String name;
    shownName(entry, name);
    return askYesNo(appLocale().text(question), &name);
}

// Asks, lets the user edit the path, then starts the download; cancelling either dialog leaves
// everything unchanged.
void DeviceFileBrowserForm::saveFocusedFile()
{
    DeviceFileInfo entry;
    if (!confirmFocusedFile(TextId::SaveFile, entry))
        return;
    String base;
    // Only the last part of the device's name is proposed, so "logs/a.txt" is offered as "a.txt"
    // in the export folder.
    deviceFileBaseName(entry.name.c_str(), &base);
    String path(ExportFolder);
    path.append('/');
    path.append(base);
    if (!editLocalPath(path))
        return;
    makePath(path.c_str(), true);
    const int result = transfer_.download(entry.name.c_str(), path.c_str(), deviceId_,
                                          static_cast<int32_t>(entry.size));
    if (result != ResultOk) {
        showStartError(result);
        return;
    }
    // Set only after a successful start, since a path stored earlier would let a failed start
    // delete an existing file on closing.
    localPath_ = path;
    updateSoftKeys();
}

bool DeviceFileBrowserForm::editLocalPath(String& path)
{
    Locale& locale = appLocale();
    setToastText(locale.text(TextId::SetFilename).c_str(), ToastSeconds);
    // Repeats with the text as last edited after a rejected path or a refused overwrite; only
    // cancelling the keyboard gives up.
    for (;;) {
        if (!editTextWithKeyboard(&path, MaxPathLength, false, false))
            return false;
        if (!isExportFilePath(path.c_str())) {
            showStartError(ResultOpenFailed);
            continue;
        }
        FileInfo existing;
        // The question is asked only when fileStat() reports 1; otherwise the path is accepted at
        // once.
        if (fileStat(path.c_str(), &existing) != 1 ||
            askYesNo(locale.text(TextId::FileExistsOverwrite), &path))
            return true;
        setToastText(nullptr, 0);
    }
}

// Only starts the deletion; update() sees it finish and requests the new listing.
void DeviceFileBrowserForm::deleteFocusedFile()
{
    DeviceFileInfo entry;
    if (!confirmFocusedFile(TextId::ReallyDelete, entry))
        return;
    const int result = transfer_.deleteFile(entry.name.c_str(), deviceId_);
    if (result != ResultOk)
        showStartError(result);
    updateSoftKeys();
}

// Does nothing unless a download is open, and clears the path so that a second call has no effect.
void DeviceFileBrowserForm::removePartialDownload()
{
    if (localPath_.isEmpty())
        return;
    transfer_.cancel(); // closes the file
    deleteUserFile(localPath_.c_str());
    localPath_.clear();
}

bool DeviceFileBrowserForm::handleEvent(int event, int repeat)
{
    // The base form may have moved the focus, on which the file keys depend.
    if (Form::handleEvent(event, repeat)) {
        updateSoftKeys();
        return true;
    }
    const bool finished = isTransferFinished();
    switch (event) {
    case KEY_2:
    case KEY_ENTER:
        if (finished && hasFocusedFile())
            saveFocusedFile();
        return true;
    case KEY_3:
        if (finished)
            startListing();
        updateSoftKeys();
        return true;
    case KEY_4:
        if (finished && hasFocusedFile())
            deleteFocusedFile();
        return true;
    // F5 closes the form when idle. During an operation the first press asks and the second, now
    // labelled Yes, aborts.
    case KEY_5:
        if (finished) {
            closeForm();
        } else if (!exitQuestion_) {
            exitQuestion_ = true;
        } else {
            exitQuestion_ = false;
            transfer_.abort();
            // For a listing or deletion localPath_ is empty, so only the abort takes effect.
            removePartialDownload();
        }
        updateSoftKeys();
        return true;
    case KEY_1:
        if (exitQuestion_) {
            exitQuestion_ = false;
            updateSoftKeys();
        }
        return true;
    // Unlike F5, a second Esc takes the question back and does not abort.
    case KEY_ESC:
        if (finished)
            closeForm();
        else
            exitQuestion_ = !exitQuestion_;
        updateSoftKeys();
        return true;
    // Consumed in either state; while an operation runs they raise the exit question, otherwise
    // they do nothing.
    case KEY_MENU:
    case KEY_POWER:
        exitQuestion_ = !finished;
        updateSoftKeys();
        return true;
    default:
        return false;
    }
}

void DeviceFileBrowserForm::paintForm(Canvas& canvas)
{
    Form::paintForm(canvas);
    if (!isTransferFinished())
        paintProgress(canvas);
    if (exitQuestion_) {
        setDrawColor(0, ColourForeground);
        drawCentred(canvas, appLocale().text(TextId::ReallyExit).c_str(), QuestionY,
                    fontForRole(2));
    }
}

void DeviceFileBrowserForm::paintProgress(Canvas& canvas)
{
    uint32_t done = 0;
    uint32_t total = 0;
    // Nothing is drawn for a failed operation; update() reports it.
    if (!transfer_.progress(&done, &total))
        return;
    const int32_t width = canvas.clipWidth();
    String text;
    uint8_t op = 0;
    transfer_.isFinished(&op);
    // A listing shows its progress as a plain number, the other operations as a byte size.
    if (op == FileOpList)
        text.appendUFixed(done, 0);
    else
        appendByteSize(text, done);
    // A total of 0 means the size is unknown: the wait icon replaces the bar, and the division
    // below is avoided.
    if (total > 0) {
        text.append(" / ");
        appendByteSize(text, total);
        const Canvas::Point at = canvas.getAbsolutePosition();
        setDrawColor(0, ColourEdit);
        canvas.drawRect(at.x + SideMargin, at.y + BarFrameY, width - 2 * SideMargin,
                        BarFrameHeight);
        // With a width of 320 the full bar is 288, and 500 of 1000 bytes give 144. The product is
        // formed in 64 bits because large byte counts would overflow 32, and min() keeps the bar
        // inside its frame.
        const int64_t barWidth =
            static_cast<int64_t>(width - BarWidthReduction) * std::min(done, total) / total;
        canvas.fillRect(at.x + SideMargin + BarInset, at.y + BarFrameY + BarInset,
                        static_cast<int32_t>(barWidth), BarFrameHeight - 2 * BarInset);
    } else {
        const ImageData& wait = builtinIcon(BuiltinIcon::Wait);
        canvas.drawImage(wait.pixels(), (width - wait.width()) / 2,
                         (canvas.clipHeight() - wait.height()) / 2, wait.width(), wait.height(), 0,
                         wait.bitsPerPixel());
    }
    setDrawColor(0, ColourForeground);
    drawRightAligned(canvas, text.c_str(), width - SideMargin, CountY, fontForRole(0));
    if (!localPath_.isEmpty())
        drawRightAligned(canvas, localPath_.c_str(), width - SideMargin, PathY, fontForRole(1));
}
