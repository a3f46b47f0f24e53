#pragma once

#include "devices/transfer/DeviceFileSession.h"
#include "gui/Form.h"
#include "platform/String.h"
#include "platform/TextId.h"

#include <cstdint>

class DeviceRegistry;
class Model;

// The files of a device with a file service: lists the device's root, saves
// a device file into ./Export and deletes device files through a
// DeviceFileSession, showing the progress of each operation. The list is
// hidden while an operation runs; Esc or F5 then ask "Really exit?", whose
// Yes aborts the operation (a partly saved file is deleted). The form
// closes when the device stops answering. All bus traffic is logged while
// it is open.
class DeviceFileBrowserForm : public Form
{
public:
    static constexpr int32_t UpdatePeriodMs = 20;
    static constexpr int MaxPathLength = 32;
    static constexpr int ToastSeconds = 3;

    DeviceFileBrowserForm(Model& model, DeviceRegistry& registry, uint32_t deviceId);
    ~DeviceFileBrowserForm() override;

    // Closes the form when the device is no longer active, advances the
    // transfer by the host time passed (at most 20 ms) and takes its result.
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override { return UpdatePeriodMs; }
    bool handleEvent(int event, int repeat) override;
    // The rows, and while an operation runs its progress.
    void paintForm(Canvas& canvas) override;

    const DeviceFileList& files() const { return files_; }
    const DeviceFileSession& transfer() const { return transfer_; }
    bool exitQuestion() const { return exitQuestion_; }
    const String& localPath() const { return localPath_; }

private:
    bool isTransferFinished() const;
    void takeFinishedOperation(uint8_t op);
    void updateSoftKeys();
    void buildRows();
    void startListing();
    void showStartError(int result);
    bool hasFocusedFile() const;
    // Copies the focused entry and asks the question about it; true for Yes.
    bool confirmFocusedFile(TextId question, DeviceFileInfo& entry);
    void saveFocusedFile();
    // The local path edited on the keyboard until it names a file in
    // ./Export the user may write; false when the keyboard was cancelled.
    bool editLocalPath(String& path);
    void deleteFocusedFile();
    void removePartialDownload();
    void paintProgress(Canvas& canvas);

    Model* model_;
    DeviceRegistry* registry_;
    uint32_t deviceId_;
    DeviceFileSession transfer_;
    DeviceFileList files_;
    String title_;
    String localPath_;
    String f5Text_;
    bool exitQuestion_ = false;
    int64_t lastTick_ = 0;
};
