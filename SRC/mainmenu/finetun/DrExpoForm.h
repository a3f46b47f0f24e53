#pragma once

#include "gui/Form.h"
#include "platform/Vector.h"

#include <cstdint>

class Buttonbox;
class Frame;
class Intbox;
class Model;

// The Dual Rate/Exponential list: one row per function of the running
// model with its rates and exponentials (negative side first) of the
// dual-rate switch's current position in the active flight mode, and the
// function's scope. The list changes nothing; F4 or Enter opens the editor
// of the focused function. The values follow the flight mode and the switch
// every 100 ms.
class DrExpoForm : public Form
{
public:
    enum Cell : int
    {
        RateNegative = 0,
        RatePositive,
        ExpoNegative,
        ExpoPositive,
        CellCount,
    };
    static constexpr int32_t UpdateMs = 100;

    DrExpoForm();

    bool handleEvent(int event, int repeat) override;
    bool update(int elapsedMs) override;
    int32_t updatePeriod() override;

    // The cells from the shown flight mode.
    void refresh();

    Frame* list() const { return list_; }
    // Cell `cell` of function row `row`; null for a missing cell (the
    // single-direction throttle's negative exponential).
    Intbox* cell(int row, Cell cell) const;
    Buttonbox* scopeButton(int row) const;
    int16_t shownFlightMode() const { return shownFlightMode_; }

private:
    void buildHeader();
    void buildList();

    Model* model_;
    int16_t shownFlightMode_ = 0;
    Frame* list_ = nullptr;
    Vector<Intbox*> cells_[CellCount];
    Vector<Buttonbox*> scopes_;
};
