#pragma once

#include "gui/Form.h"

#include <cstdint>

class FormComponent;
class Lbel;
class Model;

// The picture of digital trim 0..3: the two stick gimbals with an arrow
// marking the trim's stick and direction (disabled, 30 x 16).
FormComponent* newTrimPicture(int trim);

// The trim-memory actions of one digital trim: store the highlighted trim or
// all trims to trim memory, clear the highlighted trim or all trims, each in
// every flight mode after "Apply changes?". Closes after an action.
class DigiTrimDetailForm : public Form
{
public:
    // Rows (child indices).
    enum RowIndex : int
    {
        RowHeader = 0,
        RowStoreOne = 2,
        RowStoreAll = 3,
        RowClearOne = 4,
        RowClearAll = 5,
    };
    static constexpr int32_t UpdateMs = 100;

    // Trim `trim` (0..5) of `model`; another index closes the form at once.
    DigiTrimDetailForm(Model* model, int trim);

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    Lbel* functionLabel() const { return functionLabel_; }
    Lbel* trimLabel() const { return trimLabel_; }

private:
    void act(int row);

    Model* model_;
    int trim_;
    Lbel* trimLabel_ = nullptr;
    Lbel* functionLabel_ = nullptr;
};
