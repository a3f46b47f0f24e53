#pragma once

#include "gui/Form.h"
#include "mainmenu/model/ControlRemap.h"
#include "model/record/ControlUsageList.h"
#include "platform/String.h"
#include "platform/Vector.h"

#include <cstdint>

class Model;
class PhysicalControlTable;
class ValueSelectbox;

// The Controls assignment screen: every physical control the model uses (as
// a control source or with a required pre-flight position) in a left
// column, each with a choice of the control that shall take its place; on
// the right the settings that use the focused control. F5 rewrites the
// model's control sources, stick trims and pre-flight positions
// (ControlRemap.h); nothing changes before.
//
// Opened without a model (from Functions Assignment) it works on the running
// model, F1 and Esc leave without change and F5 asks first. Opened with a
// model (a model made for another control layout) it can only be left by
// applying, without a question unless a choice was changed.
class ControlsAssignForm : public Form
{
public:
    explicit ControlsAssignForm(Model* model);
    ~ControlsAssignForm() override;

    bool handleEvent(int event, int repeat) override;
    // The panel, the header, the rows and the usage of the focused control.
    void paintForm(Canvas& canvas) override;

    // Rewrites the model for the current choices (takes the model lock).
    void apply();

    int rowCount() const { return rows_.count(); }
    // The control row `row` stands for, and its choice box.
    int16_t rowControl(int row) const { return rows_[static_cast<uint16_t>(row)].controlId; }
    ValueSelectbox* rowBox(int row) const { return rows_[static_cast<uint16_t>(row)].box; }
    Frame* list() const { return list_; }

private:
    struct ControlRow
    {
        int16_t controlId;
        ValueSelectbox* box;
    };

    void buildOptions();
    void buildRows();
    bool isUsed(int16_t controlId) const;
    void paintUsage(Canvas& canvas, int32_t x, int32_t y, int32_t bottom);

    Model* model_;
    PhysicalControlTable& table_;
    Vector<String> optionNames_;
    Vector<const char*> optionTexts_;
    Vector<uint16_t> optionValues_;
    Vector<PreflightRequirement> requirements_;
    Vector<ControlUsage> usage_;
    Vector<ControlRow> rows_;
    FormComponent* header_;
    Frame* list_;
    bool mayLeave_;
    bool askBeforeApply_;
};
