#pragma once

#include "gui/Form.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class Frame;
class Intbox;
class Model;

// The Flight Mode Trim screen: for the active flight mode, one row per
// function of the running model with its flight-mode trim per output (up
// to four) and its scope. Every change is stored at once, into every flight
// mode when the function's trims are global; with "Sym." all outputs of a
// function move together. F3 clears the focused function's trims. The
// values follow the active flight mode every 100 ms.
class FlightModeTrimForm : public Form
{
public:
    static constexpr int Outputs = 4;
    static constexpr int32_t UpdateMs = 100;

    FlightModeTrimForm();

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    void refresh();
    void updateSoftKeys();

    Frame* list() const { return list_; }
    // Box `output` of function row `row`; null past the function's outputs.
    Intbox* trimBox(int row, int output) const;
    Buttonbox* scopeButton(int row) const;

private:
    struct RowWidgets
    {
        Intbox* boxes[Outputs] = {};
        Buttonbox* scope = nullptr;
        uint8_t outputCount = 0;
    };

    void buildHeader();
    void buildRows();
    void onTrimChanged(int output);
    void onScopePressed(int row);
    void clearFocusedRow();
    // The function's flight-mode trims of every flight mode when its trims
    // are global, else of the shown one; inside the caller's edit.
    template <class Action> void forTrims(int row, Action action);

    Model* model_;
    int16_t shownFlightMode_ = 0;
    bool loading_ = true;
    Frame* list_ = nullptr;
    Vector<RowWidgets> rows_;
};
