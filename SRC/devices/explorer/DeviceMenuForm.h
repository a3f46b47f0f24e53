#pragma once

#include "devices/registry/DeviceRegistry.h"
#include "gui/Form.h"
#include "platform/TextId.h"

#include <cstdint>

class Lbel;
class Model;

// The small menu of a device's settings: which device is configured, and
// the choice of exporting or importing its settings or browsing its files
// (only for a device with a file service). It only answers the choice; the
// opener carries it out.
class DeviceMenuForm : public Form
{
public:
    enum Choice : int64_t
    {
        ChoiceNone = 0,
        ChoiceExport = 1,
        ChoiceImport = 2,
        ChoiceFileBrowser = 3,
    };
    static constexpr uint8_t FeatureFileService = 0x01;
    static constexpr int RowCount = 7; // heading, gaps, three choices, version

    // Copies the device's record (an empty one when the registry does not
    // know it) under the model lock, then builds the rows.
    DeviceMenuForm(Model& model, uint32_t deviceId);

    // F5 or Enter close with the choice of the focused row; F1 or Esc close
    // with none.
    bool handleEvent(int event, int repeat) override;
    int64_t result() override { return choice_; }

    const DeviceInfo& device() const { return device_; }
    Lbel* heading = nullptr;
    Lbel* versionLine = nullptr;

private:
    void buildRows();
    void addChoice(TextId text, Choice choice);

    DeviceInfo device_;
    // The choice of each child; ChoiceNone for the others.
    Choice rowChoices_[RowCount] = {};
    int64_t choice_ = ChoiceNone;
};
