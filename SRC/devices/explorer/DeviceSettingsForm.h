#pragma once

#include "devices/desc/DeviceDescription.h"
#include "devices/explorer/DeviceParamTransfer.h"
#include "gui/Form.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class CommandListControl;
class DeviceRegistry;
class FormComponent;
class Model;

// The settings of one device on the serial bus, built from its
// description: one page at a time, one widget per page item, the values
// read from the device and changed ones written back. Links move between
// pages (with a back stack and wizard runs), commands send fixed values,
// and the device menu exports or imports the settings or opens the
// device's files.
class DeviceSettingsForm : public Form
{
public:
    static constexpr int UpdatePeriodMs = 20;
    static constexpr int MaxPages = 16;
    static constexpr int PeriodicCycles = 5; // the periodic part every 100 ms
    static constexpr int PassIntervalMs = 1000;
    static constexpr int RetryMs = 100;
    static constexpr int LiveRetryMs = 40;
    static constexpr uint8_t PageBack = 255;
    static constexpr int ExportNameMax = 8;

    struct PageStackEntry
    {
        int16_t focus = 0;
        uint8_t page = 0;
        char file[DevPageItem::FileNameMax + 2] = {};
    };

    // Closes at once for id 0, a null model or registry, or a device the
    // registry does not know.
    DeviceSettingsForm(Model* model, DeviceRegistry* registry, uint32_t deviceId);
    ~DeviceSettingsForm() override;

    int32_t updatePeriod() override { return UpdatePeriodMs; }
    bool update(int elapsedMs) override;
    bool handleEvent(int event, int repeat) override;
    // The page, or the loading screen while values are missing.
    void paintForm(Canvas& canvas) override;
    // A check box placed on the page itself (not in a row) acts on Enter
    // as a row's does.
    void selectInGroup(FormComponent* selected) override;

    // Page id p (255: one back) of file f (empty: the top's file).
    void pushPage(uint8_t page, const char* file);
    void popPage();

    // "./Export/<name>.jsn" for a name that keeps the file inside ./Export
    // (no folders, no way out); false otherwise.
    static bool exportPath(const String& name, String& path);
    // Applies a settings file; its values are written by the next passes.
    // 0 or the import's result code.
    int importFrom(const char* path);

    // --- Queries ---
    DeviceDescription& description() { return description_; }
    bool pageShown() const { return pageShown_; }
    int pageDepth() const { return pageCount_; }
    const PageStackEntry& topPage() const { return pages_[pageCount_ - 1]; }
    // Entry i of the page stack, 0 the oldest (i below pageDepth()).
    const PageStackEntry& pageAt(int i) const { return pages_[i]; }
    // The widget of item i of the page (null past the end).
    FormComponent* itemWidget(int item) const;
    bool navigationAllowed() const { return navigationAllowed_; }
    bool shortPackets() const { return transfer_.shortPackets; }
    uint8_t wizardOrigin() const { return wizardOrigin_; }

private:
    void updateSoftKeys();
    void buildPage(bool firstLoad);
    void showLoadError(int result, const DeviceInfo& device);
    FormComponent* createWidget(int index, DevPageItem& item);
    void refreshWidgets(bool rebuilding);
    // An "input" item: the model command matching the description's command
    // shows its source text and value; no description command, empty and 0.
    void refreshInput(CommandListControl& input);
    void refreshItem(DevPageItem& item, FormComponent* widget, bool rebuilding);
    void refreshChannel(DevPageItem& item, DevParam* param, bool stale, FormComponent* widget);
    void updateVisibility();
    void onValueChanged(int index);
    bool storeValue(DevPageItem& item, FormComponent* widget, DevParam& param);
    void onCheckToggled(int index);
    void onActivate(int index);
    void sendCommand(int index, DevPageItem& item);
    void applyWizard(uint8_t wizard);
    void fileAnswer(const uint8_t* data, uint8_t length, bool store);
    void commandFollowUp();
    void periodic();
    void openDeviceMenu();
    void exportSettings();
    void importSettings();
    bool deviceName(char* name);

    Model* model_;
    DeviceRegistry* registry_;
    uint32_t deviceId_;
    DeviceDescription description_;
    DeviceParamTransfer transfer_;
    String title_;
    PageStackEntry pages_[MaxPages];
    int pageCount_ = 0;
    Vector<FormComponent*> widgets_;
    Vector<String*> channelLabels_; // entry 0 "...", then channels 1..N
    Vector<uint16_t> channelValues_;
    bool building_ = false;
    bool rebuild_ = false;
    bool reload_ = false;
    bool navigationAllowed_ = true;
    bool pageShown_ = false;
    uint8_t wizardOrigin_ = 0;
    int requestTimer_ = 0;
    int pendingCommand_ = -1;
    bool livePreviewOn_ = false;
    bool livePreviewPossible_ = false;
    bool oldFirmware_ = false;
    int cycle_ = 0;
    int paintCount_ = 0;
};
